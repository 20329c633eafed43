/*
 * Drives scrollable views the way a finger would, through touches sent to the window. dragContent
 * turns a wanted change of content offset into one finger drag. It clamps that change to the
 * content's ends and to 0.6 of the visible extent, and reports whether the offset moved.
 * scrollToRow and scrollListToText repeat it until the target shows or the content stops moving.
 * visibleLists and pullTarget walk the window's view tree to choose which list to act on.
 * pullAtEdge first drags a list to its end, then drags past it so a top or bottom refresh strip is
 * pulled open.
 */
#include "platform/automation/Driver.h"

#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The driver's work on lists: swipes, drags that scroll a list to a row or a
// text, and pulls at a list's ends.

namespace automation {

namespace {

// Every view of the tree, back to front.
void forEachView(const std::shared_ptr<ui::View>& view, const std::function<void(const std::shared_ptr<ui::View>&)>& visit)
{
    // Pre-order: a view is visited before its subviews, so a visitor that keeps its last match
    // ends on the deepest, latest one.
    visit(view);
    // `auto` makes a copy of the list before recursing, so a visitor that changes the tree does
    // not disturb this loop.
    const auto subviews = view->subviews();
    for (const auto& sub : subviews)
        forEachView(sub, visit);
}

} // namespace

bool Driver::swipe(const std::string& text, double dx, double dy)
{
    // The lookup happens only after pending work and on-screen motion have stopped, so the view
    // found is the one the swipe lands on.
    settle();
    waitUntilScreensStill();
    return swipe(findView(text), dx, dy);
}

bool Driver::swipe(const std::shared_ptr<ui::View>& view, double dx, double dy)
{
    // A null view, such as text that findView did not find, sends no touch and fails.
    if (!view)
        return false;
    // When no visible rect comes back, nothing can be touched and the swipe fails without sending
    // a touch.
    auto shown = visibleRectOnceUncovered(*view);
    if (!shown)
        return false;
    // The drag starts at the centre of the shown part and moves by (dx, dy): from (160, 300) with
    // dx -100 it ends at (60, 300).
    const ui::Point from = shown->center();
    drag(from, { from.x + dx, from.y + dy });
    // As a user waits for a row's buttons to settle before tapping one.
    for (auto above = view->superview(); above; above = above->superview()) {
        if (auto scrollView = std::dynamic_pointer_cast<ui::ScrollView>(above))
            waitUntilStill(*scrollView);
    }
    // True means the drag was sent, not that anything moved.
    return true;
}

void Driver::dragWithoutThrow(ui::Point from, ui::Point to)
{
    waitUntilScreensStill();
    auto win = window();
    if (!win)
        return;
    constexpr double kShortest = 12; // a drag starts after 10 points
    const double distance = std::hypot(to.x - from.x, to.y - from.y);
    std::vector<ui::Point> path;
    // A drag under 12 points first goes out to 12 points along the same line, then comes back, so
    // it passes the start threshold: from (0,0) to (3,4), distance 5, f 2.4, via (7.2, 9.6). A
    // zero-length drag adds no point.
    if (distance > 0 && distance < kShortest) {
        const double f = kShortest / distance;
        path.push_back({ from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f });
    }
    path.push_back(to);
    // Began at the start, moves through the path, rests, then Ended at the last point.
    win->sendTouch(ui::TouchPhase::Began, from);
    moveFinger(*win, from, path);
    // Resting before lifting throws nothing.
    wait(0.15);
    win->sendTouch(ui::TouchPhase::Ended, to);
    // Settling after the lift lets callers read the new offset at once.
    settle();
}

void Driver::waitUntilStill(const ui::ScrollView& scrollView)
{
    // At most 50 waits of 0.1 s (5 s); it returns at once when the view is neither decelerating
    // nor animating.
    for (int i = 0; i < 50 && (scrollView.isDecelerating() || scrollView.isScrollAnimating()); ++i)
        wait(0.1);
}

bool Driver::dragContent(ui::ScrollView& scrollView, double delta, Axis axis)
{
    const bool across = axis == Axis::Horizontal;
    auto along = [across](ui::Point p) { return across ? p.x : p.y; };
    // Within the content: a drag past an end would be a pull (a refresh).
    const double offset = along(scrollView.contentOffset());
    // Keeps the offset within its range: at offset 100 with range 0..400, a delta of 500 becomes
    // 300 and -150 becomes -100. A list already at that end is left with a delta of 0.
    delta = std::clamp(delta, along(scrollView.minimumContentOffset()) - offset,
        along(scrollView.maximumContentOffset()) - offset);
    auto shown = visibleRect(scrollView);
    // A delta under half a point means the list is already at that end; the caller reads false as
    // "cannot go further".
    if (!shown || std::fabs(delta) < 0.5)
        return false;
    const double extent = across ? shown->width() : shown->height();
    // One drag moves at most 0.6 of the shown extent: a 500-point-high list moves at most 300 per
    // call.
    delta = std::clamp(delta, -extent * 0.6, extent * 0.6);
    // The finger moves against the offset: up (or left) to see what lies further on.
    const ui::Point from = across ? ui::Point { shown->midX() + delta / 2, shown->midY() }
                                  : ui::Point { shown->midX(), shown->midY() + delta / 2 };
    // The drag is centred on the middle: with midY 250 and delta 300, the finger goes from 400 to
    // 100.
    const ui::Point to = across ? ui::Point { from.x - delta, from.y } : ui::Point { from.x, from.y - delta };
    const ui::Point before = scrollView.contentOffset();
    dragWithoutThrow(from, to);
    waitUntilStill(scrollView);
    // A drag the list ignored returns false, which ends the callers' loops instead of spinning on.
    return scrollView.contentOffset() != before;
}

bool Driver::scrollToRow(const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& indexPath)
{
    if (!table || !window())
        return false;
    // At most 200 drags, each re-measured, since the table may reload or the row move between
    // them.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Checked on each attempt: the row may stop existing or the table leave the screen between
        // drags.
        if (!table->isValid(indexPath) || !visibleRect(*table))
            return false;
        const ui::Rect row = table->rectForRow(indexPath);
        const ui::Rect b = table->bounds();
        const ui::EdgeInsets inset = table->contentInset();
        // The band between the insets, in bounds coordinates, where the row must end up.
        const double top = b.minY() + inset.top;
        const double bottom = b.maxY() - inset.bottom;
        double delta = 0; // wanted change of the content offset
        // A row above the band, or taller than it, is aligned to the band's top; a row below is
        // aligned to its bottom. With a band of 64..568 and a row of 600..644, delta is 76.
        if (row.minY() < top || row.height() > bottom - top)
            delta = row.minY() - top;
        else if (row.maxY() > bottom)
            delta = row.maxY() - bottom;
        if (std::fabs(delta) < 0.5)
            return true;
        // The table would not move, so the row cannot be reached.
        if (!dragContent(*table, delta, Axis::Vertical))
            return false;
    }
    return false;
}

std::vector<std::shared_ptr<ui::ScrollView>> Driver::visibleLists(Axis axis) const
{
    std::vector<std::shared_ptr<ui::ScrollView>> lists;
    auto win = window();
    if (!win)
        return lists;
    forEachView(win, [&](const std::shared_ptr<ui::View>& v) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(v);
        if (!scroll || !scroll->isScrollEnabled())
            return;
        const ui::Point low = scroll->minimumContentOffset();
        const ui::Point high = scroll->maximumContentOffset();
        // Only lists that are scroll-enabled and can actually move along the axis are kept, and
        // only those on screen; the result is in tree pre-order.
        const bool scrolls = axis == Axis::Horizontal ? high.x > low.x : high.y > low.y;
        if (scrolls && isVisible(*scroll))
            lists.push_back(scroll);
    });
    return lists;
}

bool Driver::scrollToText(const std::string& text)
{
    if (findView(text))
        return true;
    std::shared_ptr<ui::ScrollView> list;
    double largest = 0;
    for (const auto& scroll : visibleLists(Axis::Vertical)) {
        auto shown = visibleRect(*scroll);
        // The list with the largest shown area is chosen; on a tie (>=), the later one in
        // traversal wins.
        if (shown && shown->width() * shown->height() >= largest) {
            largest = shown->width() * shown->height();
            list = scroll;
        }
    }
    return list && scrollListToText(*list, text, Axis::Vertical);
}

bool Driver::scrollSidewaysToText(const std::string& text)
{
    if (findView(text))
        return true;
    // Frontmost first: the strip painted last is the one on top.
    const auto lists = visibleLists(Axis::Horizontal);
    // Each strip is searched fully, both ways, before the next one.
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) {
        if (scrollListToText(**it, text, Axis::Horizontal))
            return true;
    }
    return false;
}

bool Driver::scrollListToText(ui::ScrollView& list, const std::string& text, Axis axis)
{
    // First towards larger offsets (further content), then back the other way, so text on either
    // side of the start is reached.
    for (double direction : { 1.0, -1.0 }) {
        for (int attempt = 0; attempt < 200; ++attempt) {
            auto shown = visibleRect(list);
            if (!shown)
                return false;
            const double extent = axis == Axis::Horizontal ? shown->width() : shown->height();
            // Each drag is 0.6 of the shown extent; a false result means that end is reached, and
            // the other direction is tried.
            if (!dragContent(list, direction * extent * 0.6, axis))
                break; // at that end
            if (findView(text))
                return true;
        }
    }
    return false;
}

bool Driver::pullToRefresh(const std::shared_ptr<ui::ScrollView>& scrollView)
{
    return pullAtEdge(scrollView, ui::RefreshControl::Edge::Top);
}

bool Driver::pullUpToLoadMore(const std::shared_ptr<ui::ScrollView>& scrollView, bool untilLoaded)
{
    // The target is resolved here so that the footer waited on belongs to the same list that was
    // pulled.
    auto target = pullTarget(scrollView, ui::RefreshControl::Edge::Bottom);
    if (!pullAtEdge(target, ui::RefreshControl::Edge::Bottom))
        return false;
    // The next page is in (or failed) once the footer has stopped turning.
    if (!untilLoaded)
        return true;
    // Waits up to 200 × 0.1 s = 20 s while the footer spins. It still returns true on timeout, or
    // at once when no footer is attached.
    if (auto footer = ui::RefreshControl::attachedTo(*target, ui::RefreshControl::Edge::Bottom)) {
        for (int i = 0; i < 200 && footer->isRefreshing(); ++i)
            wait(0.1);
    }
    return true;
}

std::shared_ptr<ui::ScrollView> Driver::pullTarget(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                   ui::RefreshControl::Edge edge) const
{
    auto win = window();
    // An explicit scroll view is returned as given, and a null one stays null without a window.
    if (scrollView || !win)
        return scrollView;
    std::shared_ptr<ui::ScrollView> target;
    // The last visible match in pre-order wins. A top strip counts even when hidden; a bottom
    // strip counts only when shown.
    forEachView(win, [&](const std::shared_ptr<ui::View>& v) {
        auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(v);
        if (!scroll || !isVisible(*scroll))
            return;
        auto strip = ui::RefreshControl::attachedTo(*scroll, edge);
        // A footer hidden after the last page cannot be pulled.
        if (strip && (edge == ui::RefreshControl::Edge::Top || !strip->isHidden()))
            target = scroll;
    });
    return target;
}

bool Driver::pullAtEdge(const std::shared_ptr<ui::ScrollView>& scrollView, ui::RefreshControl::Edge edge)
{
    auto win = window();
    if (!win)
        return false;
    auto target = pullTarget(scrollView, edge);
    if (!target || !visibleRect(*target))
        return false;
    const bool top = edge == ui::RefreshControl::Edge::Top;
    // A user pulls at that end of the list: get there first.
    for (int attempt = 0; attempt < 200; ++attempt) {
        // Drags towards the chosen end until dragContent reports no movement, at most 200 times.
        const double end = top ? target->minimumContentOffset().y : target->maximumContentOffset().y;
        if (!dragContent(*target, end - target->contentOffset().y, Axis::Vertical))
            break;
    }
    auto shown = visibleRect(*target);
    if (!shown)
        return false;
    // Far enough for the stretched pull to uncover the whole strip.
    const ui::Point from { shown->midX(), top ? shown->minY() + 10 : shown->maxY() - 10 };
    // The pull starts 10 points inside that edge and runs 300 points past it, capped 1 point
    // inside the window. With a top at 64, it goes from 74 to min(374, window max Y - 1).
    const ui::Point to { from.x, top ? std::min(from.y + 300, win->bounds().maxY() - 1)
                                     : std::max(from.y - 300, win->bounds().minY() + 1) };
    // Sent directly rather than through dragContent, whose clamp would stop a drag past the end.
    // True only means the pull was made, not that a refresh began.
    dragWithoutThrow(from, to);
    return true;
}

} // namespace automation
