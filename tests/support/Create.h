#pragma once

#include <memory>
#include <utility>

namespace test {

// Builds a test's own subclass of a view, controller or gesture recognizer
// the way the classes' create() does: owned at once, then its did-create
// hook. The subclass's constructor is public (it is the test's own).
//
//   struct Probe : ui::View { void layoutSubviews() override { ... } };
//   auto probe = test::create<Probe>();
template <typename T, typename... Args>
std::shared_ptr<T> create(Args&&... args)
{
    struct Maker : T {
        using T::adopt;
    };
    return Maker::adopt(new T(std::forward<Args>(args)...));
}

} // namespace test
