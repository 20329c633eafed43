#pragma once

#include "platform/core/DelayedCall.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/ui/RefreshControl.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace ui {
class ScrollView;
class TableView;
}

// The application's pull-to-refresh strip above a list and load-more strip
// under it: the platform's RefreshControl with this application's words.
// Each answers the strip the scroll view has already, if any.
std::shared_ptr<ui::RefreshControl> attachRefreshHeader(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                        std::function<void()> action);
std::shared_ptr<ui::RefreshControl> attachLoadMoreFooter(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                         std::function<void()> action);

// How a list's strip ends once its request has: `after` seconds later (on
// the next turn of the main loop for 0), the table reloads unless `reload`
// is false, then its strip at `edge` stops turning.
struct StripEnd {
    double after { 0 };
    ui::RefreshControl::Edge edge { ui::RefreshControl::Edge::Top };
    bool reload { true };
};

// The end itself, at once.
void endStrip(ui::TableView& table, const StripEnd& end);

// Ends the strip of `table` as `end` says, while `owner` (the screen or view
// that keeps the table) is still there, and nothing once it is gone;
// `first(owner)` (a member or a callable taking the owner), when given, runs
// just before. The handle cancels it.
//
//     endStripLater(weakSelf(this), m_tableView, { .after = kVodRefreshDelay });
template <typename Owner, typename First = std::nullptr_t>
core::DelayedCall endStripLater(std::weak_ptr<Owner> owner, std::weak_ptr<ui::TableView> table, StripEnd end,
                                First first = nullptr)
{
    auto strip = [table = std::move(table), end, first = std::move(first)](Owner& self) mutable {
        if constexpr (!std::is_null_pointer_v<First>)
            std::invoke(first, self);
        if (auto list = table.lock())
            endStrip(*list, end);
    };
    if (end.after > 0)
        return core::postToOwnerAfter(std::move(owner), end.after, std::move(strip));
    auto call = core::DelayedCall::unscheduled();
    core::postToOwner(std::move(owner), [ticket = call.ticket(), strip = std::move(strip)](Owner& self) mutable {
        if (ticket.claim())
            strip(self);
    });
    return call;
}
