/*
 * Checks that the renderer turns view trees into the expected pixels. It covers a still window
 * using colours, alpha, rounded borders, clipping, a transform, a hidden view and an aspect-fit
 * image, then a CJK label whose ink stays inside its measured width. RenderTest reads scale-2
 * snapshots by point coordinates. RenderFrameTest turns animations on and paints a 100 x 100
 * window into a cairo image surface at a chosen clock time, so fades and push transitions can be
 * sampled part way. Its teardown restores the animation settings.
 */
#include "platform/render/Renderer.h"

#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <numbers>

namespace {

using namespace ui;

// Its pixel helper doubles point coordinates and truncates them, so it is right only for images
// snapshotted at scale 2. For example, (60, 60) reads pixel (120, 120).
class RenderTest : public test::CoreFixture {
protected:
    // The colour at a point (in points) of a scale-2 snapshot.
    Color at(const Image& image, double x, double y) { return image.pixelAt(static_cast<int>(x * 2), static_cast<int>(y * 2)); }
    // Checks alpha as well as r, g and b, each within the tolerance (0.02 by default).
    void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02)
    {
        EXPECT_NEAR(actual.r, expected.r, tolerance);
        EXPECT_NEAR(actual.g, expected.g, tolerance);
        EXPECT_NEAR(actual.b, expected.b, tolerance);
        EXPECT_NEAR(actual.a, expected.a, tolerance);
    }
};

TEST_F(RenderTest, SampleWindowShowsTheExpectedColours)
{
    auto window = Window::create({ 0, 0, 320, 568 });
    window->setBackgroundColor(Color::white());

    auto red = View::create({ 10, 10, 100, 100 });
    red->setBackgroundColor(Color::red());
    window->addSubview(red);

    auto halfBlue = View::create({ 150, 10, 100, 100 });
    halfBlue->setBackgroundColor(Color::blue());
    halfBlue->setAlpha(0.5);
    window->addSubview(halfBlue);

    auto rounded = View::create({ 10, 150, 100, 100 });
    rounded->setBackgroundColor(Color::green());
    rounded->setCornerRadius(30);
    rounded->setBorderWidth(4);
    rounded->setBorderColor(Color::black());
    window->addSubview(rounded);

    auto clipper = View::create({ 150, 150, 50, 50 });
    clipper->setClipsToBounds(true);
    auto overflow = View::create({ 0, 0, 100, 100 });
    overflow->setBackgroundColor(Color::rgb(255, 129, 72));
    clipper->addSubview(overflow);
    window->addSubview(clipper);

    auto scaled = View::create({ 40, 300, 20, 20 });
    scaled->setBackgroundColor(Color::magenta());
    scaled->setTransform(AffineTransform::scale(3, 3)); // covers 20..80 x 280..340
    window->addSubview(scaled);

    auto hidden = View::create({ 150, 300, 50, 50 });
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    window->addSubview(hidden);

    auto picture = ImageView::create({ 220, 300, 80, 40 });
    picture->setImage(Image::filled(10, 10, Color::cyan()));
    picture->setContentMode(ContentMode::ScaleAspectFit); // a 40 x 40 square in the middle
    window->addSubview(picture);

    auto image = render::Renderer::snapshot(*window, 2);
    ASSERT_TRUE(image);
    // 640 x 1136 pixels is the 320 x 568 point window at scale 2.
    EXPECT_EQ(image->pixelSize(), Size(640, 1136));
    EXPECT_EQ(image->scale(), 2);

    expectColor(at(*image, 60, 60), Color::red());
    expectColor(at(*image, 5, 5), Color::white());
    // Blue at alpha 0.5 over white halves red and green and keeps blue at 1, giving (0.5, 0.5, 1,
    // 1).
    expectColor(at(*image, 200, 60), Color(0.5, 0.5, 1, 1), 0.02);
    expectColor(at(*image, 60, 200), Color::green());
    // (11, 151) is one point inside the corner of a view with radius 30, which lies outside the
    // rounded curve, so the white window shows there.
    expectColor(at(*image, 11, 151), Color::white()); // cut corner
    expectColor(at(*image, 60, 151), Color::black()); // border
    // The overflowing child is 100 points wide, but only the clipper's 150..200 box shows. At
    // (225, 225) the child's frame would still reach, so white there proves the clip.
    expectColor(at(*image, 175, 175), Color::rgb(255, 129, 72));
    expectColor(at(*image, 225, 225), Color::white()); // clipped away
    // (22, 282) and (78, 338) lie just inside the corners of the 60-point square centred on the
    // view's centre (50, 310). This shows that the scale works about the centre, not about the
    // origin.
    expectColor(at(*image, 22, 282), Color::magenta());
    expectColor(at(*image, 78, 338), Color::magenta());
    // The hidden black view spans 150..200 x 300..350, so white at (175, 325) shows it was not
    // drawn.
    expectColor(at(*image, 175, 325), Color::white());
    // Aspect fit puts a 40 x 40 square in the middle of 220..300, covering x 240..280. x 260 falls
    // inside it, and x 225 falls in the empty margin.
    expectColor(at(*image, 260, 320), Color::cyan());
    expectColor(at(*image, 225, 320), Color::white());

    // Writes the window as a scale-2 PNG and reads it back, checking that the size and a sampled
    // colour survive the round trip.
    const auto path = std::filesystem::path(home()) / "window.png";
    ASSERT_TRUE(render::Renderer::writePng(*window, path.string(), 2));
    core::MainThreadAllowance readBack; // the test reads what it wrote
    auto reread = Image::fromFile(path.string());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pixelSize(), Size(640, 1136));
    expectColor(at(*reread, 60, 60), Color::red());
}

TEST_F(RenderTest, CjkLabelInkLiesInItsMeasuredWidth)
{
    auto window = Window::create({ 0, 0, 320, 100 });
    window->setBackgroundColor(Color::white());
    const Font font = Font::systemFont(18);
    const std::string text = "重新加载";
    const Size measured = TextMeasure::singleLineSize(text, font);
    // CJK glyphs are about one em wide, so four characters at 18 points measure about 72 points,
    // within 2.
    EXPECT_NEAR(measured.width, 4 * 18, 2);

    auto label = Label::create({ 20, 20, 200, 40 });
    label->setText(text);
    label->setFont(font);
    window->addSubview(label);
    auto image = render::Renderer::snapshot(*window, 2);
    ASSERT_TRUE(image);

    // Dark pixels: their horizontal extent must fall inside the measured box
    // and cover most of it.
    int minX = 10000, maxX = -1, dark = 0;
    // Rows 40..119 at scale 2 are points 20..60, the label frame's full height. Every column of
    // the image is scanned.
    for (int y = 40; y < 120; ++y) {
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const Color c = image->pixelAt(x, y);
            // A pixel counts as ink when its channels sum below 1.5, darker than mid grey; white
            // sums to 3.
            if (c.r + c.g + c.b < 1.5) {
                ++dark;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
        }
    }
    ASSERT_GT(dark, 200);
    // The ink must start no further left than the label's origin (20 points, 40 pixels). It must
    // end within the origin plus the measured width, and span more than 85% of that width.
    EXPECT_GE(minX, 2 * 20);
    EXPECT_LE(maxX, 2 * (20 + measured.width));
    EXPECT_GT(maxX - minX, 2 * measured.width * 0.85);
}

// A window on a desktop paints the picture of a moment: what animates shows
// part way, and whether anything still moves decides the next frame.
class RenderFrameTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        // Animations stay on for each test so changes inside animate blocks interpolate over time.
        // Teardown turns them off again and clears the snapshot source, so later tests start from
        // the defaults.
        Animation::setPlaysAnimations(true);
        window = Window::create({ 0, 0, 100, 100 });
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        Animation::setPlaysAnimations(false);
        Animation::setTransitionSnapshotSource({});
        RenderTest::TearDown();
    }
    // Paints the frame of clock time `t` into a 100 x 100 picture at scale 1.
    std::shared_ptr<Image> frameAt(double t, bool* moving = nullptr)
    {
        // The target is a clear, scale-1 100 x 100 image. paintFrame draws the window for time t
        // into it and returns whether anything still moves.
        auto image = Image::filled(100, 100, Color::clear(), 1);
        cairo_t* cr = cairo_create(image->surface());
        const bool m = render::Renderer::paintFrame(*window, cr, t);
        cairo_destroy(cr);
        // Flushing is required before pixelAt reads the surface's memory directly, so that cairo's
        // drawing is visible.
        cairo_surface_flush(image->surface());
        if (moving)
            *moving = m;
        return image;
    }
    std::shared_ptr<Window> window;
};

TEST_F(RenderFrameTest, AFadeShowsPartWayAndOnlyMovingPicturesAskForAnotherFrame)
{
    auto box = View::create({ 0, 0, 100, 100 });
    box->setBackgroundColor(Color::black());
    window->addSubview(box);
    bool moving = true;
    // With nothing animating, a frame reports no motion.
    frameAt(clock().now(), &moving);
    EXPECT_FALSE(moving);

    Animation::animate(1.0, [&] { box->setAlpha(0); });
    const double start = clock().now();
    auto mid = frameAt(start + 0.5, &moving);
    EXPECT_TRUE(moving);
    // Half way through the one-second fade, the black box reads as 0.5 grey over white.
    expectColor(mid->pixelAt(50, 50), Color(0.5, 0.5, 0.5, 1));
    auto end = frameAt(start + 1.0, &moving);
    // At the fade's end time nothing moves, and the box has fully vanished.
    EXPECT_FALSE(moving);
    expectColor(end->pixelAt(50, 50), Color::white());

    // A snapshot taken half way shows the half way picture; headless, the
    // end state at once.
    advance(0.5);
    expectColor(render::Renderer::snapshot(*window, 1)->pixelAt(50, 50), Color(0.5, 0.5, 0.5, 1));
    Animation::setPlaysAnimations(false);
    expectColor(render::Renderer::snapshot(*window, 1)->pixelAt(50, 50), Color::white());
}

TEST_F(RenderFrameTest, APushSlidesTheOldPictureOutAsTheNewContentComesIn)
{
    auto pane = View::create({ 0, 0, 100, 100 });
    pane->setBackgroundColor(Color::blue());
    window->addSubview(pane);
    auto old = Image::filled(100, 100, Color::red(), 1);
    // The transition takes its outgoing picture from this source. A red image keeps the old
    // content apart from the blue pane.
    Animation::setTransitionSnapshotSource([&](const View&) { return old; });
    Transition push;
    push.type = Transition::kPush;
    push.subtype = Transition::kFromRight;
    push.duration = 1.0;
    push.timing = TimingFunction::Linear;
    Animation::addTransition(pane, push);
    const double start = clock().now();

    bool moving = false;
    auto quarter = frameAt(start + 0.25, &moving);
    EXPECT_TRUE(moving);
    // A quarter of the way through a linear one-second push from the right, the old picture has
    // moved 25 points left and covers 0..75, while the pane covers 75..100. So x 10 and x 70 read
    // red, and x 80 and x 95 read blue.
    expectColor(quarter->pixelAt(10, 50), Color::red());  // the old picture, moved a quarter left
    expectColor(quarter->pixelAt(70, 50), Color::red());
    expectColor(quarter->pixelAt(80, 50), Color::blue()); // the new content entering from the right
    expectColor(quarter->pixelAt(95, 50), Color::blue());

    Transition fade;
    fade.duration = 1.0;
    fade.timing = TimingFunction::Linear;
    // Only duration and timing are set on this Transition. Half way through, the red old picture
    // and the blue pane mix to (0.5, 0, 0.5).
    Animation::addTransition(pane, fade);
    const auto half = frameAt(clock().now() + 0.5)->pixelAt(50, 50);
    expectColor(half, Color(0.5, 0, 0.5, 1));
    // At its end the transition shows only the pane and reports no motion.
    expectColor(frameAt(clock().now() + 1.0, &moving)->pixelAt(50, 50), Color::blue());
    EXPECT_FALSE(moving);
}

} // namespace
