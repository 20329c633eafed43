#pragma once

#include <utility>

namespace core {

// Raises an event a part tells its owner through (a `std::function` member
// of its `Events`): calls it with `args` when the owner set it, and does
// nothing when nobody did. It is called from a copy, so an event that ends
// what holds it (its part, or the events themselves) still returns safely.
//
//     core::raise(m_events.listArrived, std::move(list));
template <typename Event, typename... Args>
void raise(const Event& event, Args&&... args)
{
    if (auto call = event)
        call(std::forward<Args>(args)...);
}

} // namespace core
