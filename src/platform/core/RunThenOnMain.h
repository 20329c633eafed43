#pragma once

#include "platform/core/DispatchQueue.h"
#include "platform/core/MainLoop.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <type_traits>
#include <utility>

namespace core {

// Hands work to the main loop for an owner held weakly: `fn(owner)` (a
// callable taking the owner, or a member function) runs on the main loop only
// while the owner is still there (held for the call). Any thread.
template <typename Owner, typename Fn>
void postToOwner(std::weak_ptr<Owner> owner, Fn fn)
{
    MainLoop::main().post([owner = std::move(owner), fn = std::move(fn)]() mutable {
        if (auto self = owner.lock())
            std::invoke(fn, *self);
    });
}

// The same, `seconds` of the clock from now: a timer, a delay before a strip
// or an overlay goes. The handle cancels it.
//
//     m_hintClose = core::postToOwnerAfter(weakSelf(this), kHintDelay, &LMQLiveTVSwitch::closeHint);
template <typename Owner, typename Fn>
DelayedCall postToOwnerAfter(std::weak_ptr<Owner> owner, double seconds, Fn fn)
{
    return MainLoop::main().after(seconds, [owner = std::move(owner), fn = std::move(fn)]() mutable {
        if (auto self = owner.lock())
            std::invoke(fn, *self);
    });
}

// The worker-then-main hand-off: runs `work()` on `queue` (a worker), then
// `done(owner, result)` (or `done(owner)` when the work answers nothing) on
// the main loop, only while the owner is still there and the handle
// answered is kept: once it is cancelled or dropped the done never runs, and
// work not started yet does not start. Work that may stop early takes a
// `std::stop_token`, which turns on then. The work must not touch the
// owner's views; what it needs it captures by value.
//
//     m_groupsRead = core::runThenOnMain(weakSelf(this), [library] { return library->albums(); },
//         [](LMQPhotoListViewController& self, Albums albums) { self.showGroups(std::move(albums)); });
template <typename Owner, typename Work, typename Done>
DelayedCall runThenOnMain(std::weak_ptr<Owner> owner, Work work, Done done, DispatchQueue& queue = DispatchQueue::global())
{
    auto call = DelayedCall::unscheduled();
    queue.async([ticket = call.ticket(), owner = std::move(owner), work = std::move(work),
                    done = std::move(done)]() mutable {
        if (!ticket.isPending())
            return;
        const auto run = [&] {
            if constexpr (std::is_invocable_v<Work&, std::stop_token>)
                return work(ticket.stopToken());
            else
                return work();
        };
        if constexpr (std::is_void_v<decltype(run())>) {
            run();
            postToOwner(std::move(owner), [ticket, done = std::move(done)](Owner& self) mutable {
                if (ticket.claim())
                    std::invoke(done, self);
            });
        } else {
            postToOwner(std::move(owner), [ticket, done = std::move(done), result = run()](Owner& self) mutable {
                if (ticket.claim())
                    std::invoke(done, self, std::move(result));
            });
        }
    });
    return call;
}

} // namespace core
