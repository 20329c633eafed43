/*
 * Tests DisplayLink's one-shot next-frame calls. While a source is set and reports itself on
 * screen, queued calls run only when runFrame is called, one frame at a time. When the source is
 * dropped, off screen or destroyed, waiting calls run from a timer after kFrameInterval instead.
 * HandFrames is a source driven by hand: it counts frame requests and lets the test flip onScreen.
 */
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ScrollView.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ui::DisplayLink;

// A window's frames, run by hand.
class HandFrames : public DisplayLink::Source {
public:
    // Each request is counted; returning false tells DisplayLink that the source cannot paint now.
    bool requestFrame() override
    {
        ++requests;
        return onScreen;
    }
    bool onScreen { true };
    int requests { 0 };
};

class DisplayLinkTest : public test::CoreFixture {
protected:
    void TearDown() override
    {
        // The source is process-wide, so it is cleared to keep this test's HandFrames out of the
        // next test.
        DisplayLink::setSource({});
        test::CoreFixture::TearDown();
    }
};

TEST_F(DisplayLinkTest, CallsWaitForTheNextFrameOfTheSourceOrForATimerWithoutOne)
{
    auto frames = std::make_shared<HandFrames>();
    DisplayLink::setSource(frames);
    std::vector<std::string> ran;
    core::DelayedCall again;
    auto a = DisplayLink::nextFrame([&] {
        ran.push_back("a");
        // Queued from inside a frame, so it waits for the following runFrame rather than running
        // in the same one.
        again = DisplayLink::nextFrame([&] { ran.push_back("again"); });
    });
    // Cancelled at once, so "cancelled" never appears in ran.
    DisplayLink::nextFrame([&] { ran.push_back("cancelled"); }).cancel();
    EXPECT_GE(frames->requests, 1);

    // Time alone runs nothing: the source's frames do, one call each.
    advance(1);
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(DisplayLink::hasWaiting());
    DisplayLink::runFrame();
    EXPECT_EQ(ran, (std::vector<std::string> { "a" })) << "asked during a frame: the next one";
    DisplayLink::runFrame();
    EXPECT_EQ(ran, (std::vector<std::string> { "a", "again" }));
    EXPECT_FALSE(DisplayLink::hasWaiting());

    // The window leaves the screen: what waits goes to a frame's timer.
    auto dropped = DisplayLink::nextFrame([&] { ran.push_back("dropped"); });
    DisplayLink::dropSource(frames.get());
    advance(DisplayLink::kFrameInterval);
    EXPECT_EQ(ran.back(), "dropped");
    // A source that cannot paint now, or one that is gone, hands calls to
    // timers too.
    frames->onScreen = false;
    DisplayLink::setSource(frames);
    auto hidden = DisplayLink::nextFrame([&] { ran.push_back("hidden"); });
    advance(DisplayLink::kFrameInterval);
    EXPECT_EQ(ran.back(), "hidden");
    // This drops the test's only reference to the source; the call queued after it still runs by
    // timer.
    frames.reset();
    auto gone = DisplayLink::nextFrame([&] { ran.push_back("gone"); });
    advance(DisplayLink::kFrameInterval);
    EXPECT_EQ(ran.back(), "gone");
    EXPECT_FALSE(DisplayLink::hasWaiting());
}

TEST_F(DisplayLinkTest, AnAnimatedScrollStepsOncePerFrameAtTheFramesTime)
{
    auto frames = std::make_shared<HandFrames>();
    DisplayLink::setSource(frames);
    auto strip = ui::ScrollView::create({ 0, 0, 100, 50 });
    strip->setContentSize({ 500, 50 });
    // Animated, so with a source set the offset moves only when a frame runs, using the clock's
    // time at that frame.
    strip->setContentOffset({ 100, 0 }, true);

    advance(ui::ScrollView::kAnimationDuration / 2);
    EXPECT_EQ(strip->contentOffset().x, 0) << "no frame yet";
    DisplayLink::runFrame();
    // Half the duration has passed at the first frame, so the eased offset is near 50 of the 100.
    EXPECT_NEAR(strip->contentOffset().x, 50, 1) << "half-way, eased";
    advance(ui::ScrollView::kAnimationDuration);
    DisplayLink::runFrame();
    EXPECT_EQ(strip->contentOffset().x, 100);
    // The frame after the one that reached 100 leaves nothing queued.
    DisplayLink::runFrame();
    EXPECT_FALSE(DisplayLink::hasWaiting()) << "the animation has ended";
}

} // namespace
