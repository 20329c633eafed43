// In the window animations play frame by frame on the clock: what the X
// server shows half way through is the half way picture.
#include "DesktopFixture.h"

#include "platform/ui/Animation.h"

namespace {

using namespace ui;

class DesktopAnimationTest : public test::DesktopFixture {
protected:
    // The clock moves; the window paints the frame of that moment (nothing
    // is painted between the count and the move).
    void frameAfter(double seconds)
    {
        const auto frames = shown->frameStats().frames;
        advance(seconds);
        ASSERT_TRUE(pumpUntil([&] { return shown->frameStats().frames > frames; }, 60));
        syncX();
    }
};

TEST_F(DesktopAnimationTest, AFadeShowsHalfWayHalfWayThrough)
{
    auto cover = View::create({ 0, 0, 320, 568 });
    cover->setBackgroundColor(Color::black());
    window->addSubview(cover);
    show();
    EXPECT_EQ(colourAt({ 160, 284 }), 0x000000u);

    bool finished = false;
    Animation::animate(1.0, [&] { cover->setAlpha(0); }, [&](bool) { finished = true; });
    frameAfter(0.5);
    const std::uint32_t half = colourAt({ 160, 284 });
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 128, 3);
    EXPECT_FALSE(finished);
    frameAfter(0.5);
    EXPECT_TRUE(finished);
    settle();
    EXPECT_EQ(colourAt({ 160, 284 }), 0xFFFFFFu);
}

TEST_F(DesktopAnimationTest, APushTransitionSlidesTheOldPictureOutAndTheNewOneIn)
{
    auto pane = View::create({ 0, 0, 320, 568 });
    pane->setBackgroundColor(Color::rgb(255, 0, 0));
    window->addSubview(pane);
    show();

    // What the screen showed (red) leaves to the left as blue comes in.
    Transition push;
    push.type = Transition::kPush;
    push.subtype = Transition::kFromRight;
    push.duration = 1.0;
    push.timing = TimingFunction::Linear;
    Animation::addTransition(pane, push);
    pane->setBackgroundColor(Color::rgb(0, 0, 255));
    frameAfter(0.5);
    EXPECT_EQ(colourAt({ 80, 284 }), 0xFF0000u);
    EXPECT_EQ(colourAt({ 240, 284 }), 0x0000FFu);
    frameAfter(0.5);
    settle();
    EXPECT_EQ(colourAt({ 80, 284 }), 0x0000FFu);
}

} // namespace
