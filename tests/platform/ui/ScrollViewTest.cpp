/*
 * Tests the scroll view's dragging, deceleration, rubber-band bouncing, paging, animated offsets,
 * indicators, and the passing of touches to content and to nested scroll views. Each test builds a
 * view with makeScroll, which sets the content size, attaches a delegate that records callback
 * names, scroll count and last velocity, and adds the view to the fixture's window. Fingers come
 * from the fixture's down, slide, up, flick, placeDrag and tapAt, and advance steps the simulated
 * clock so throws, bounces and touch delays run step by step. Small subclasses count layouts, log
 * content touches or gate touchesShouldBegin.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ScrollViewPanGestureRecognizer.h"

#include "ListFixture.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;
using Log = std::vector<std::string>;

// Counts its layout passes, so that a test can see one on every scroll step.
struct CountingScrollView : ScrollView {
    static std::shared_ptr<CountingScrollView> create(const Rect& frame) { return adopt(new CountingScrollView(frame)); }
    explicit CountingScrollView(const Rect& frame) : ScrollView(frame) {}
    // The base layout runs first, so each recorded offset is the one the pass saw. The layouts
    // counter is compared with the delegate's scroll count to show one pass per scroll step.
    void layoutSubviews() override
    {
        ScrollView::layoutSubviews();
        ++layouts;
        layoutOffsets.push_back(contentOffset());
    }
    int layouts { 0 };
    std::vector<Point> layoutOffsets;
};

// Content that records the touches it gets.
struct TouchedView : View {
    explicit TouchedView(const Rect& frame) : View(frame) {}
    // Each phase appends its name, so a test can compare exact sequences such as began followed by
    // cancelled.
    void touchesBegan(const Touches&, const Event&) override { log.push_back("began"); }
    void touchesMoved(const Touches&, const Event&) override { log.push_back("moved"); }
    void touchesEnded(const Touches&, const Event&) override { log.push_back("ended"); }
    void touchesCancelled(const Touches&, const Event&) override { log.push_back("cancelled"); }
    Log log;
};

// A scroll view whose touchesShouldBegin answers as told and records the asks.
struct GatedScrollView : ScrollView {
    static std::shared_ptr<GatedScrollView> create(const Rect& frame) { return adopt(new GatedScrollView(frame)); }
    explicit GatedScrollView(const Rect& frame) : ScrollView(frame) {}
    // Records every view it is asked about, even when allow is false, and then combines the answer
    // with the base one, so it can only refuse touches the base would accept.
    bool touchesShouldBegin(const Touches& t, const Event& e, View& view) override
    {
        asked.push_back(&view);
        return allow && ScrollView::touchesShouldBegin(t, e, view);
    }
    std::vector<View*> asked;
    bool allow { true };
};

// The furthest the content went on each axis while it moved.
struct FurthestOffset : ScrollViewDelegate {
    // Keeps the maximum on each axis across every didScroll, so an overshoot past an edge stays
    // visible after the content settles back.
    void scrollViewDidScroll(ScrollView& s) override
    {
        furthest.x = std::max(furthest.x, s.contentOffset().x);
        furthest.y = std::max(furthest.y, s.contentOffset().y);
    }
    Point furthest;
};

class ScrollViewTest : public test::ListFixture {
protected:
    // T defaults to ScrollView and must offer a static create taking a Rect.
    template <typename T = ScrollView>
    std::shared_ptr<T> makeScroll(const Rect& frame, Size content)
    {
        auto scroll = T::create(frame);
        scroll->setContentSize(content);
        scroll->setDelegate(delegate);
        window->addSubview(scroll);
        return scroll;
    }

    // One recording delegate is shared by every view makeScroll builds in a test, which is why
    // looping tests clear its log for each case.
    std::shared_ptr<test::RecordingScrollDelegate> delegate = std::make_shared<test::RecordingScrollDelegate>();
};

TEST_F(ScrollViewTest, ThrownDragCallsTheDelegateInPlatformOrderAndLaysOutEveryStep)
{
    auto scroll = makeScroll<CountingScrollView>({ 0, 0, 320, 480 }, { 320, 4000 });
    // advance(0) lets the first layout pass run, and the counter is reset after it, so only passes
    // caused by the throw are counted.
    advance(0);
    scroll->layouts = 0;

    flick({ 160, 400 }, { 160, 200 });
    EXPECT_TRUE(scroll->isDecelerating());
    const double atRelease = scroll->contentOffset().y;
    EXPECT_DOUBLE_EQ(atRelease, 200); // the content follows the finger exactly
    advance(5);

    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)",
                                    "willBeginDecelerating", "didScroll", "didEndDecelerating" }));
    EXPECT_GT(scroll->contentOffset().y, atRelease + 100); // momentum carried it on
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_FALSE(scroll->isDragging());
    // A layout pass after each step, at that step's offset.
    EXPECT_EQ(scroll->layouts, delegate->scrolls);
    ASSERT_FALSE(scroll->layoutOffsets.empty());
    EXPECT_EQ(scroll->layoutOffsets.back(), scroll->contentOffset());
    // The finger moved up at 600 points a second: the content moves down the list.
    EXPECT_NEAR(delegate->lastVelocity.y, 600, 1);
}

TEST_F(ScrollViewTest, ADragThatRestsBeforeLiftingDoesNotDecelerate)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    // The finger moves 100 points up and rests before lifting: the offset ends at 100, and the log
    // has didEndDragging without the decelerate mark.
    placeDrag({ 160, 400 }, { 160, 300 });
    EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "didScroll", "willEndDragging", "didEndDragging" }));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);
    advance(2);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);
}

TEST_F(ScrollViewTest, ADragPastTheEndStretchesAndBouncesBack)
{
    struct Case {
        const char* name;
        Point from, to;
        Point rest;
    };
    const Case cases[] = {
        { "past the top", { 160, 100 }, { 160, 300 }, { 0, 0 } },
        { "past the bottom", { 160, 400 }, { 160, 100 }, { 0, 520 } }, // 1000 - 480
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 1000 });
        // The bottom case starts near the end at 420, so the 300-point drag upwards carries it
        // past the 520 limit.
        if (c.rest.y > 0)
            scroll->setContentOffset({ 0, 420 });
        delegate->log.clear();
        down(c.from);
        slide(c.from, c.to);
        // Pulled is negative for an upward drag, so both sides are compared as magnitudes.
        const double pulled = c.to.y - c.from.y;
        // Rubber band: it moves against the pull, but less than the finger.
        EXPECT_LT(std::fabs(scroll->contentOffset().y - c.rest.y), std::fabs(pulled));
        EXPECT_NE(scroll->contentOffset(), c.rest);
        advance(0.2);
        up(c.to);
        // A release beyond the edge always reports deceleration, even after a slow drag, because
        // the spring back runs as a deceleration that ends with didEndDecelerating.
        EXPECT_EQ(delegate->log, (Log { "willBeginDragging", "didScroll", "willEndDragging", "didEndDragging(decelerate)",
                                        "willBeginDecelerating" }));
        advance(1.5);
        EXPECT_EQ(scroll->contentOffset(), c.rest);
        EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
        // Removing each case's view keeps the next case's touches on its own view.
        scroll->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, WithoutBouncesADragStopsAtTheEdge)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 1000 });
    // Without bounces, a downward drag at the top leaves the offset at 0, and a hard throw stops
    // exactly at 520 (1000 - 480).
    scroll->setBounces(false);
    down({ 160, 100 });
    slide({ 160, 100 }, { 160, 300 });
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    up({ 160, 300 });
    flick({ 160, 400 }, { 160, 100 }, 30); // a hard throw towards the bottom
    advance(5);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 520));
}

TEST_F(ScrollViewTest, ThrownContentThatHitsTheEndBouncesAndRestsAtTheEdge)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 1000 });
    scroll->setContentOffset({ 0, 400 });
    auto watch = std::make_shared<FurthestOffset>();
    // An observer added next to the delegate, so the furthest offset is recorded while the
    // delegate still logs.
    scroll->addScrollObserver(watch);
    flick({ 160, 400 }, { 160, 200 }, 30);
    advance(5);
    EXPECT_GT(watch->furthest.y, 520); // went past the end...
    EXPECT_EQ(scroll->contentOffset(), Point(0, 520)); // ...and came back
}

TEST_F(ScrollViewTest, PagingLandsOnAPageBoundary)
{
    struct Case {
        const char* name;
        double moveBy; // finger movement, leftwards positive
        bool thrown;
        double page;
    };
    // Pages are 320 wide and there are three of them. A slow 100-point drag is under half a page
    // and returns, 200 is over half and goes on, a 40-point throw goes on by its speed, and a
    // backwards throw cannot leave the first page.
    const Case cases[] = {
        { "short slow drag returns", 100, false, 0 },
        { "long slow drag goes on", 200, false, 1 },
        { "short fast throw goes on", 40, true, 1 },
        { "backwards throw from the first page stays", -60, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = makeScroll({ 0, 0, 320, 200 }, { 960, 200 });
        scroll->setPagingEnabled(true);
        delegate->log.clear();
        // A positive moveBy moves the finger left, which scrolls the content towards the next
        // page.
        const Point from { 250, 100 }, to { 250 - c.moveBy, 100 };
        if (c.thrown)
            flick(from, to);
        else
            placeDrag(from, to);
        advance(1);
        EXPECT_EQ(scroll->contentOffset(), Point(c.page * 320, 0));
        EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
        scroll->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, AHardFlickLandsOnTheNextPageQuicklyWithoutOvershooting)
{
    struct Case {
        const char* name;
        double pointsPerStep; // a sixtieth of a second apart
        double moveBy;
    };
    // 5000 / 60 is about 83.3 points per sixtieth of a second. The 2000-point burst checks that an
    // extreme speed still lands on page one.
    const Case cases[] = {
        { "a realistic 5,000 points a second", 5000.0 / 60, 250 },
        { "a short flick at 5,000 points a second", 5000.0 / 60, 84 },
        { "a burst far over any finger's speed", 2000, 250 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scroll = makeScroll({ 0, 0, 320, 568 }, { 960, 568 });
        scroll->setPagingEnabled(true);
        auto watch = std::make_shared<FurthestOffset>();
        scroll->addScrollObserver(watch);

        flick({ 300, 300 }, { 300 - c.moveBy, 300 }, c.pointsPerStep);
        double settled = 0;
        // The clock is stepped one kStepTime at a time while decelerating, capped at 2 seconds, so
        // settled measures how long the landing took.
        while (scroll->isDecelerating() && settled < 2) {
            advance(kStepTime);
            settled += kStepTime;
        }
        EXPECT_EQ(scroll->contentOffset(), Point(320, 0));
        // The furthest x may pass 320 by at most 3 points.
        EXPECT_LE(watch->furthest.x, 320 + 3) << "overshoot";
        EXPECT_LE(settled, 0.4) << "a tap just after the swipe must find the page at rest";
        EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
        scroll->removeFromSuperview();
    }
}

TEST_F(ScrollViewTest, PagingMovesOnePageAtATimeAndStopsAtTheLast)
{
    auto scroll = makeScroll({ 0, 0, 320, 200 }, { 960, 200 });
    scroll->setPagingEnabled(true);
    // Four throws left move one page each, but the 960-wide content has only three pages, so the
    // offset stops at 640 (960 - 320).
    for (int i = 0; i < 4; ++i) {
        flick({ 250, 100 }, { 200, 100 });
        advance(1);
    }
    EXPECT_EQ(scroll->contentOffset(), Point(640, 0));
}

TEST_F(ScrollViewTest, ATapThatStopsAPageHalfWayLetsItLandOnAPage)
{
    auto scroll = makeScroll({ 0, 0, 320, 200 }, { 960, 200 });
    scroll->setPagingEnabled(true);
    flick({ 250, 100 }, { 200, 100 });
    advance(0.05);
    ASSERT_TRUE(scroll->isDecelerating());
    // The tap stops the page between boundaries, so the x offset is not a multiple of 320.
    // Advancing afterwards lets it settle on one.
    tapAt({ 100, 100 });
    EXPECT_NE(std::fmod(scroll->contentOffset().x, 320), 0);
    delegate->log.clear();
    advance(1);
    EXPECT_EQ(std::fmod(scroll->contentOffset().x, 320), 0);
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, TheDelegateMayChooseWhereADragComesToRest)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    // With changeTarget set on the delegate, the throw ends at y 37 instead of where momentum
    // would carry it.
    delegate->changeTarget = Point { 0, 37 };
    flick({ 160, 400 }, { 160, 200 });
    advance(2);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 37));
    EXPECT_EQ(delegate->log.back(), "didEndDecelerating");
}

TEST_F(ScrollViewTest, AnimatedOffsetStepsOnTheClockAndEndsWithScrollingAnimation)
{
    auto scroll = makeScroll<CountingScrollView>({ 0, 0, 320, 480 }, { 320, 4000 });
    advance(0);
    scroll->layouts = 0;
    scroll->setContentOffset({ 0, 300 }, true);
    // The animated change moves nothing until the clock runs. It is partway at half the duration
    // and at 300 after a further full duration.
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    advance(ScrollView::kAnimationDuration / 2);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 300);
    advance(ScrollView::kAnimationDuration);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 300));
    EXPECT_EQ(delegate->log, (Log { "didScroll", "didEndScrollingAnimation" }));
    EXPECT_EQ(scroll->layouts, delegate->scrolls);

    // Without animation: at once, one didScroll, and a layout on the next turn.
    delegate->log.clear();
    scroll->setContentOffset({ 0, 10 });
    EXPECT_EQ(scroll->contentOffset(), Point(0, 10));
    EXPECT_EQ(delegate->log, (Log { "didScroll" }));
    // An unanimated change moves the offset at once but only marks a layout as needed, and
    // advance(0) runs it.
    EXPECT_TRUE(scroll->needsLayout());
    advance(0);
    EXPECT_FALSE(scroll->needsLayout());
}

TEST_F(ScrollViewTest, IndicatorsShowOnlyWhileTheContentMoves)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    // The indicator views are added while the content moves and removed once it rests, so the
    // subview count returns to this value.
    const auto restingSubviews = scroll->subviews().size();
    down({ 160, 400 });
    slide({ 160, 400 }, { 160, 300 });
    EXPECT_TRUE(scroll->isShowingVerticalScrollIndicator());
    EXPECT_FALSE(scroll->isShowingHorizontalScrollIndicator()); // nothing to scroll sideways
    up({ 160, 300 });
    advance(5);
    EXPECT_FALSE(scroll->isShowingVerticalScrollIndicator());
    EXPECT_EQ(scroll->subviews().size(), restingSubviews);

    // With the vertical indicator turned off, none shows even during a drag.
    scroll->setShowsVerticalScrollIndicator(false);
    down({ 160, 400 });
    slide({ 160, 400 }, { 160, 300 });
    EXPECT_FALSE(scroll->isShowingVerticalScrollIndicator());
    up({ 160, 300 });
}

TEST_F(ScrollViewTest, ContentThatFitsDoesNotScrollUnlessAskedToBounce)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 300 });
    // Content 300 high fits in the 480-high view, so the drag moves nothing and calls no delegate
    // method.
    placeDrag({ 160, 100 }, { 160, 300 });
    EXPECT_TRUE(delegate->log.empty());
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    // alwaysBounceVertical lets fitting content be pulled below 0, and it springs back to 0 after
    // the release.
    scroll->setAlwaysBounceVertical(true);
    down({ 160, 100 });
    slide({ 160, 100 }, { 160, 300 });
    EXPECT_LT(scroll->contentOffset().y, 0);
    up({ 160, 300 });
    advance(1);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    // With scrolling disabled, a drag produces no delegate calls.
    scroll->setScrollEnabled(false);
    delegate->log.clear();
    placeDrag({ 160, 100 }, { 160, 300 });
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(ScrollViewTest, ContentGetsATapButNotAQuickDrag)
{
    auto scroll = makeScroll<GatedScrollView>({ 0, 0, 320, 480 }, { 320, 4000 });
    auto content = test::create<TouchedView>(Rect { 0, 0, 320, 200 });
    scroll->addSubview(content);

    // With the default touch delay, a tap reaches the content as began and ended, and
    // touchesShouldBegin is asked exactly once, about the content.
    tapAt({ 100, 100 });
    EXPECT_EQ(content->log, (Log { "began", "ended" }));
    EXPECT_EQ(scroll->asked, (std::vector<View*> { content.get() }));

    // The drag starts within the delay: the content never hears of it.
    content->log.clear();
    flick({ 100, 150 }, { 100, 50 });
    EXPECT_TRUE(content->log.empty());
    advance(5);

    // A finger that rests first reaches the content, which loses it to the drag.
    scroll->setContentOffset({ 0, 0 });
    down({ 100, 100 });
    // Holding for kContentTouchDelay delivers began. The 60-point drag that follows cancels the
    // content's touch and scrolls to 60 (100 - 40).
    advance(ScrollView::kContentTouchDelay);
    EXPECT_EQ(content->log, (Log { "began" }));
    slide({ 100, 100 }, { 100, 40 });
    up({ 100, 40 });
    EXPECT_EQ(content->log, (Log { "began", "cancelled" }));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 60);

    // touchesShouldBegin answering false keeps every touch from the content.
    content->log.clear();
    scroll->allow = false;
    tapAt({ 100, 100 });
    EXPECT_TRUE(content->log.empty());
}

TEST_F(ScrollViewTest, WithoutDelayTheContentGetsTheTouchAtOnce)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    // With the delay off, began reaches the content on the finger's first contact, and the drag
    // still cancels it.
    scroll->setDelaysContentTouches(false);
    auto content = test::create<TouchedView>(Rect { 0, 0, 320, 200 });
    scroll->addSubview(content);
    down({ 100, 150 });
    EXPECT_EQ(content->log, (Log { "began" }));
    slide({ 100, 150 }, { 100, 50 });
    up({ 100, 50 });
    EXPECT_EQ(content->log, (Log { "began", "cancelled" }));
}

TEST_F(ScrollViewTest, AControlThatHasTheTouchKeepsItFromTheDrag)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    auto button = Button::create(ButtonType::Custom, { 0, 0, 320, 200 });
    int pressed = 0;
    button->onTouchUpInside([&](Control&) { ++pressed; });
    scroll->addSubview(button);

    tapAt({ 100, 100 });
    EXPECT_EQ(pressed, 1);

    // Held past the delay, the button has the touch and the scroll view stays put.
    down({ 100, 150 });
    // A 0.3-second hold passes the delay, so the button is highlighted and keeps the 30-point
    // slide: the content stays at 0 and the press counts.
    advance(0.3);
    EXPECT_TRUE(button->isHighlighted());
    slide({ 100, 150 }, { 100, 120 });
    up({ 100, 120 });
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    EXPECT_EQ(pressed, 2);

    // A quick drag over the button scrolls and presses nothing.
    flick({ 100, 150 }, { 100, 50 });
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_EQ(pressed, 2);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(ScrollViewTest, ATouchOnMovingContentStopsItAndIsNoTap)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 8000 });
    auto content = test::create<TouchedView>(Rect { 0, 0, 320, 8000 });
    scroll->addSubview(content);
    // The throw is a fast one of 30 points per step, so the content is still moving when the tap
    // lands.
    flick({ 160, 400 }, { 160, 200 }, 30);
    advance(0.1);
    ASSERT_TRUE(scroll->isDecelerating());
    content->log.clear();
    // The tap only stops the deceleration: the offset holds afterwards, and the content logs no
    // touch.
    tapAt({ 160, 300 });
    EXPECT_FALSE(scroll->isDecelerating());
    const Point stopped = scroll->contentOffset();
    advance(2);
    EXPECT_EQ(scroll->contentOffset(), stopped);
    EXPECT_TRUE(content->log.empty());
}

TEST_F(ScrollViewTest, NestedScrollViewsShareDragsByAxis)
{
    auto outer = makeScroll({ 0, 0, 320, 480 }, { 320, 2000 });
    auto outerDelegate = delegate;
    // The strip spans y 100 to 200 inside the outer view and scrolls sideways over 1000 points.
    auto strip = ScrollView::create({ 0, 100, 320, 100 });
    strip->setContentSize({ 1000, 100 });
    auto stripDelegate = std::make_shared<test::RecordingScrollDelegate>();
    strip->setDelegate(stripDelegate);
    outer->addSubview(strip);

    placeDrag({ 250, 150 }, { 100, 150 }); // sideways on the strip
    EXPECT_EQ(strip->contentOffset(), Point(150, 0));
    EXPECT_EQ(outer->contentOffset(), Point(0, 0));

    // A vertical drag starting on the strip moves the outer list by 100 and leaves the strip at
    // 150. The strip's log shows it began dragging once, on the sideways drag only.
    placeDrag({ 200, 180 }, { 200, 80 }); // up and down on the strip: the list moves
    EXPECT_EQ(strip->contentOffset(), Point(150, 0));
    EXPECT_EQ(outer->contentOffset(), Point(0, 100));
    EXPECT_EQ(stripDelegate->log.front(), "willBeginDragging");
    EXPECT_EQ(std::count(stripDelegate->log.begin(), stripDelegate->log.end(), "willBeginDragging"), 1);
}

TEST_F(ScrollViewTest, GoneDelegateOrGoneViewDuringDecelerationIsHarmless)
{
    auto scroll = makeScroll({ 0, 0, 320, 480 }, { 320, 4000 });
    flick({ 160, 400 }, { 160, 200 });
    // The fixture drops its delegate while the content is still decelerating. Then the view itself
    // is removed and released with a step still pending.
    delegate.reset();
    advance(0.5);
    EXPECT_TRUE(scroll->isDecelerating());
    scroll->removeFromSuperview();
    scroll.reset();
    advance(5); // the pending step finds nothing
}

} // namespace
