#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace core {

// A callback for an owner held weakly: calling it calls `fn(owner, args...)`
// (a member function or a callable taking the owner first) while the owner
// is still there, held for the call; once it is gone the call does nothing
// and answers a default value. What a part's event is wired to:
//
//     { .keywordSubmitted = core::weakCall(weakSelf(this), &LMQSearchViewController::keywordSubmitted) }
template <typename Owner, typename Fn>
auto weakCall(std::weak_ptr<Owner> owner, Fn fn)
{
    return [owner = std::move(owner), fn = std::move(fn)](auto&&... args) {
        using Result = std::invoke_result_t<Fn&, Owner&, decltype(args)...>;
        if (auto self = owner.lock())
            return std::invoke(fn, *self, std::forward<decltype(args)>(args)...);
        if constexpr (!std::is_void_v<Result>)
            return Result {};
    };
}

// The target of a control, a gesture or an alert button for an owner held
// weakly: whatever the sender passes (the control, the recognizer, the
// button's index) is not handed on; calling it calls `fn(owner)` while the
// owner is there, and does nothing once it is gone.
//
//     button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQDetailViewController::remoteTapped));
template <typename Owner, typename Fn>
auto weakTarget(std::weak_ptr<Owner> owner, Fn fn)
{
    return [owner = std::move(owner), fn = std::move(fn)](auto&&...) {
        if (auto self = owner.lock())
            std::invoke(fn, *self);
    };
}

} // namespace core
