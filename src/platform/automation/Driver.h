#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/RefreshControl.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ui {
class ScrollView;
class TableView;
class View;
class ViewController;
class Window;
} // namespace ui

namespace automation {

// Drives the interface as a user would, for tests and scripted runs: finds
// what is on screen by its text, taps, types, drags, lets time pass, and
// records what the screen shows (an indented dump of the view tree, a PNG).
// Main thread only.
class Driver {
public:
    // Works on the key window at the time of each call.
    Driver() = default;
    explicit Driver(std::shared_ptr<ui::Window> window);

    // None once stopped.
    std::shared_ptr<ui::Window> window() const;

    // Ends the driving now (the window it drives has been closed): the wait
    // under way returns at once, and from then on every wait answers false
    // at once and nothing is found, tapped or typed. Main thread.
    void stop() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

    // The text a view shows: a label's text, a button's current title, a text
    // field's text (its placeholder while empty); none for other views.
    static std::optional<std::string> textOf(const ui::View& view);
    // Whether the user can see any of the view: it and every view above it
    // shown and not fully transparent, inside the window and the clipping of
    // its superviews, and not wholly covered by a solid view painted after it.
    bool isVisible(const ui::View& view) const;
    // The part of the view the user can see, in window coordinates.
    std::optional<ui::Rect> visibleRect(const ui::View& view) const;

    // Visible views showing exactly `text`, back to front.
    std::vector<std::shared_ptr<ui::View>> findViews(const std::string& text) const;
    // The frontmost visible view showing exactly `text`.
    std::shared_ptr<ui::View> findView(const std::string& text) const;
    // Every text on screen, back to front.
    std::vector<std::string> visibleTexts() const;

    // By identifier (ui::View::setIdentifier): the frontmost view of the
    // window carrying it, shown or not; none when no view does.
    std::shared_ptr<ui::View> find(const std::string& identifier) const;
    // The same as the view's own class; none when it is of another.
    template <typename T>
    std::shared_ptr<T> find(const std::string& identifier) const
    {
        return std::dynamic_pointer_cast<T>(find(identifier));
    }
    // The frontmost visible view carrying the identifier.
    std::shared_ptr<ui::View> findVisible(const std::string& identifier) const;

    // A tap (finger down and up at once) at the middle of what shows of the
    // view; false when no visible view shows the text. By text, the view is
    // looked for once what is due has run and the lists it lies in stand
    // still.
    bool tap(const std::string& text);
    bool tap(const std::shared_ptr<ui::View>& view);
    void tap(ui::Point point);
    // The same for the frontmost visible view carrying the identifier.
    bool tapId(const std::string& identifier);
    // Types into the text field being edited; false when none is.
    bool type(const std::string& text);
    // The keyboard's return key on the text field being edited; false when
    // none is edited or its return key is disabled.
    bool submit();
    // Finger down at `from`, moving in steps of at most 10 points a
    // sixtieth of a second apart (on whichever clock runs: a scripted drag
    // moves as fast as a finger does), up at `to`.
    void drag(ui::Point from, ui::Point to);

    // Lets `seconds` pass: a manual clock is advanced (running what falls
    // due); with the real clock the main loop runs for that long.
    void wait(double seconds);
    // Lets the clock run, as wait does, until a visible view shows exactly
    // `text`, for at most `limitSeconds`; answers whether it showed.
    bool waitForText(const std::string& text, double limitSeconds);
    // The same until no visible view shows exactly `text` any more.
    bool waitForTextGone(const std::string& text, double limitSeconds);
    // The same until a screen of that class (as dumps name it, e.g.
    // "ui::TabBarController") is among the screens the user sees.
    bool waitForScreen(const std::string& className, double limitSeconds);
    // The same until `done` answers true.
    bool waitUntil(const std::function<bool()>& done, double limitSeconds);
    // Whether nothing shown moves by itself: no animation or transition
    // plays and no list scrolls (a spinner that turns until it is stopped
    // does not count).
    bool isStill() const;
    // Whether a screen of that class is among the screens the user sees: the
    // window's root, what it presents, the top of each navigation stack and
    // each selected tab, down to the screen on top.
    bool isShowingScreen(const std::string& className) const;
    // Runs the work already due on the main loop.
    void settle();

    // Shows `controller` as the next screen, as a test's shortcut to it:
    // pushed onto the navigation container of the screen on top, else
    // presented over that screen, else made the window's root. False when
    // there is no window or the controller is already shown.
    bool show(const std::shared_ptr<ui::ViewController>& controller);

    // The view tree, one view a line, indented by depth; a view's identifier
    // ends its line.
    std::string dump() const;
    bool dumpToFile(const std::filesystem::path& path, std::string* error = nullptr) const;
    bool snapshot(const std::filesystem::path& path, std::string* error = nullptr) const;
    // What the window shows as PNG bytes at the screen's scale; empty
    // without a window.
    std::vector<std::uint8_t> snapshotPng() const;

    // Presses the button titled `title` of the alert now on top, or of the
    // action sheet when no alert shows: a tap on it when it shows in this
    // window, else a press by code. False when that dialog has no such button.
    bool pressAlertButton(const std::string& title);

    // Lists.
    // A quick swipe: down at the middle of what shows of the view, sliding by
    // (dx, dy) and lifting while still moving; returns once the lists it lies
    // in have come to rest. False when nothing visible shows the text.
    bool swipe(const std::string& text, double dx, double dy);
    bool swipe(const std::shared_ptr<ui::View>& view, double dx, double dy);
    // Drags the table (lifting without throwing it) until the row shows
    // whole; false when the table is not visible, has no such row or does
    // not move.
    bool scrollToRow(const std::shared_ptr<ui::TableView>& table, const ui::IndexPath& indexPath);
    // Drags the largest visible list that scrolls vertically, towards its
    // end and then back to its start, until a view showing `text` is visible.
    bool scrollToText(const std::string& text);
    // The same sideways, through each visible list that scrolls
    // horizontally, frontmost first, until a view showing `text` is visible.
    bool scrollSidewaysToText(const std::string& text);
    // Pulls the content down from the top edge of the scroll view far enough
    // to set off its refresh header, and lets go (a user's pull); without a
    // scroll view, the frontmost visible one that has a refresh header.
    // False when there is no such scroll view on screen.
    bool pullToRefresh(const std::shared_ptr<ui::ScrollView>& scrollView = nullptr);
    // The same at the other end: drags the content to its end and on up far
    // enough to set off its load-more footer, and lets go; without a scroll
    // view, the frontmost visible one whose footer shows. With untilLoaded it
    // returns once the footer has stopped loading (20 s at most). False when
    // there is no such scroll view on screen.
    bool pullUpToLoadMore(const std::shared_ptr<ui::ScrollView>& scrollView = nullptr, bool untilLoaded = false);

private:
    enum class Axis { Horizontal, Vertical };

    // The screens the user sees, from the window's root to the one on top.
    std::vector<std::shared_ptr<ui::ViewController>> visibleScreens() const;
    // What shows of the view, once no progress overlay covers its middle.
    std::optional<ui::Rect> visibleRectOnceUncovered(const ui::View& view);
    // Whether a touch at the window point would land on a progress overlay.
    bool coveredByProgressOverlay(ui::Point point) const;

    // Moves a finger just put down at `from` through each point of `path`
    // in turn, as drag does.
    void moveFinger(ui::Window& window, ui::Point from, const std::vector<ui::Point>& path);
    // A drag that rests before lifting; a short one goes a little past and
    // back so that it still counts as a drag.
    void dragWithoutThrow(ui::Point from, ui::Point to);
    void waitUntilStill(const ui::ScrollView& scrollView);
    // Waits until every list the view lies in stands still; answers whether
    // any had to be waited for.
    bool waitUntilListsStill(const ui::View& view);
    // Waits for the screens shown to end their transitions.
    void waitUntilScreensStill();
    // The scroll view given, else the frontmost visible one with a strip at
    // `edge` (a shown one, for the footer).
    std::shared_ptr<ui::ScrollView> pullTarget(const std::shared_ptr<ui::ScrollView>& scrollView,
                                               ui::RefreshControl::Edge edge) const;
    // Drags the list to that end and on past it, and lets go.
    bool pullAtEdge(const std::shared_ptr<ui::ScrollView>& scrollView, ui::RefreshControl::Edge edge);
    // Drags the content by `delta` points of offset along the axis (at most
    // 0.6 of what shows, never past its ends); answers whether it moved.
    bool dragContent(ui::ScrollView& scrollView, double delta, Axis axis);
    // The lists on screen that scroll along the axis, in paint order.
    std::vector<std::shared_ptr<ui::ScrollView>> visibleLists(Axis axis) const;
    // Drags the list towards its end, then back to its start, until a view
    // showing `text` is visible.
    bool scrollListToText(ui::ScrollView& list, const std::string& text, Axis axis);

    bool isVisibleIn(const ui::View& view, const std::vector<std::shared_ptr<ui::View>>& paintOrder) const;
    // Every visible view showing a text, in paint order, with that text.
    std::vector<std::pair<std::shared_ptr<ui::View>, std::string>> visibleTextViews() const;

    std::shared_ptr<ui::Window> m_window;
    bool m_stopped { false };
};

} // namespace automation
