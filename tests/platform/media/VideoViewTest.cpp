#include "platform/media/VideoView.h"

#include "platform/media/VideoFrameSlot.h"
#include "platform/render/Renderer.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

using media::VideoFillMode;
using media::VideoFrameSlot;

TEST(VideoFrameSlotTest, FramesAreDrawnAtThePicturesSizeButNeverLargerThanTheView)
{
    struct Case {
        VideoFrameSlot::Size view, video, expected;
    };
    const std::vector<Case> cases {
        { { 1136, 640 }, { 640, 360 }, { 640, 360 } },    // small picture: its own size
        { { 1136, 640 }, { 1920, 1080 }, { 1136, 639 } }, // large picture: shrunk to the view
        { { 1136, 640 }, { 480, 640 }, { 480, 640 } },    // portrait picture that fits
        { { 1136, 640 }, { 960, 1280 }, { 480, 640 } },   // portrait picture too tall
        { { 1136, 640 }, { 0, 0 }, { 1136, 640 } },       // not known yet: the view's size
        { { 0, 0 }, { 640, 360 }, { 0, 0 } },             // a view of no size
    };
    for (const auto& c : cases) {
        VideoFrameSlot slot;
        slot.setViewPixels(c.view, 2);
        slot.setVideoSize(c.video);
        const auto size = slot.renderSize();
        EXPECT_EQ(size.width, c.expected.width) << c.video.width << "x" << c.video.height;
        EXPECT_EQ(size.height, c.expected.height) << c.video.width << "x" << c.video.height;
    }
}

// The renderer draws the shown frame again when told; only a change of the
// size frames are drawn at tells it.
TEST(VideoFrameSlotTest, TheListenerHearsEachChangeOfTheSizeFramesAreDrawnAt)
{
    VideoFrameSlot slot;
    int heard = 0;
    slot.setRenderSizeListener([&] { ++heard; });
    struct Step {
        const char* what;
        std::function<void()> change;
        bool told;
    };
    const std::vector<Step> steps {
        { "the view laid out", [&] { slot.setViewPixels({ 1136, 640 }, 2); }, true },
        { "the picture's size known", [&] { slot.setVideoSize({ 640, 360 }); }, true },
        { "the same size again", [&] { slot.setVideoSize({ 640, 360 }); }, false },
        { "a larger view the picture fits either way", [&] { slot.setViewPixels({ 1280, 720 }, 2); }, false },
        { "a view smaller than the picture", [&] { slot.setViewPixels({ 320, 180 }, 1); }, true },
        { "the stream ended", [&] { slot.clear(); }, false },
        { "the next stream's picture", [&] { slot.setVideoSize({ 160, 90 }); }, true },
        { "the stream ended with the picture smaller than the view", [&] { slot.clear(); }, true },
    };
    for (const auto& step : steps) {
        const int before = heard;
        step.change();
        EXPECT_EQ(heard - before, step.told ? 1 : 0) << step.what;
    }
    const int told = heard;
    slot.setRenderSizeListener({});
    slot.setVideoSize({ 640, 360 });
    EXPECT_EQ(heard, told) << "an empty listener stops the calls";
}

TEST(VideoFrameSlotTest, FramesOfAnEndedStreamAreDroppedUntilTheNextOneIsAccepted)
{
    VideoFrameSlot slot;
    slot.publish(ui::Image::filled(4, 3, ui::Color::white()));
    ASSERT_TRUE(slot.frame());
    slot.clear();
    EXPECT_FALSE(slot.frame());
    slot.publish(ui::Image::filled(4, 3, ui::Color::white()));
    EXPECT_FALSE(slot.frame()) << "a late frame of the old stream";
    slot.acceptFrames();
    slot.publish(ui::Image::filled(4, 3, ui::Color::white()));
    EXPECT_TRUE(slot.frame());
    EXPECT_EQ(slot.frameCount(), 2u);
}

class VideoViewTest : public test::CoreFixture {};

// A 4:3 red picture in a 16:9 view that lies inside a white parent with
// room above and below it.
TEST_F(VideoViewTest, TheFillModePlacesThePictureAndNothingSpillsOutOfTheView)
{
    struct Case {
        VideoFillMode mode;
        bool barsAtTheSides;
    };
    for (const Case& c : { Case { VideoFillMode::Fit, true }, Case { VideoFillMode::Stretch, false },
                           Case { VideoFillMode::Crop, false } }) {
        auto parent = ui::View::create({ 0, 0, 160, 150 });
        parent->setBackgroundColor(ui::Color::white());
        auto video = media::VideoView::create({ 0, 30, 160, 90 });
        parent->addSubview(video);
        video->setFillMode(c.mode);
        EXPECT_TRUE(render::Renderer::snapshot(*parent, 1)->pixelAt(80, 75) == ui::Color::black())
            << "black before the first frame";
        video->frameSlot()->publish(ui::Image::filled(400, 300, ui::Color::red()));

        auto shot = render::Renderer::snapshot(*parent, 1);
        const int mode = static_cast<int>(c.mode);
        EXPECT_TRUE(shot->pixelAt(80, 75) == ui::Color::red()) << mode;
        EXPECT_EQ(shot->pixelAt(5, 75) == ui::Color::black(), c.barsAtTheSides) << mode;
        EXPECT_TRUE(shot->pixelAt(80, 25) == ui::Color::white()) << mode << ": drawn above the view";
        EXPECT_TRUE(shot->pixelAt(80, 125) == ui::Color::white()) << mode << ": drawn below the view";
    }
}

// Frames come on the renderer's thread; the window learns of them on the main
// loop, through one repaint request at a time.
TEST_F(VideoViewTest, EachNewFrameRepaintsTheWindowThroughOneRequestAtATime)
{
    auto& loop = core::MainLoop::main();
    auto window = ui::Window::create({ 0, 0, 160, 90 });
    auto video = media::VideoView::create({ 0, 0, 160, 90 });
    window->addSubview(video);
    const auto slot = video->frameSlot();
    loop.runPending();
    window->didDisplay();

    std::thread renderer([&] {
        for (int i = 0; i < 20; ++i)
            slot->publish(ui::Image::filled(16, 9, ui::Color::red()));
    });
    renderer.join();
    EXPECT_FALSE(window->needsDisplay()) << "only the main loop touches the views";
    // A frame that comes while a request waits asks for no second one: after
    // the request has run and the window has painted, nothing else is due.
    loop.post([&] { window->didDisplay(); });
    slot->publish(ui::Image::filled(16, 9, ui::Color::red()));
    loop.runPending();
    EXPECT_FALSE(window->needsDisplay());

    // Once it has run, the next frame asks again.
    slot->publish(ui::Image::filled(16, 9, ui::Color::red()));
    loop.runPending();
    EXPECT_TRUE(window->needsDisplay());

    // A fill mode changes the picture too, and so does the end of a stream
    // (the view goes black).
    window->didDisplay();
    video->setFillMode(VideoFillMode::Crop);
    EXPECT_TRUE(window->needsDisplay());
    window->didDisplay();
    slot->clear();
    loop.runPending();
    EXPECT_TRUE(window->needsDisplay());
    slot->acceptFrames();

    // A request on its way when the view goes, and frames after it, touch
    // nothing.
    slot->publish(ui::Image::filled(16, 9, ui::Color::red()));
    video->removeFromSuperview();
    video.reset();
    loop.runPending();
    slot->publish(ui::Image::filled(16, 9, ui::Color::red()));
    EXPECT_FALSE(loop.hasPending());
}

} // namespace
