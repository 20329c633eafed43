// A picture kept up to date by repainting only what changed is, pixel for
// pixel, the picture of the whole tree painted afresh.
#include "platform/render/RasterCache.h"
#include "platform/render/Renderer.h"
#include "platform/render/Repainter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "support/Create.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

using namespace ui;

// Kept and fresh pictures are both painted at this scale, matching blank()'s 640 x 1136 surface
// for the 320 x 568 window.
constexpr double kRepaintScale = 2;

// The views a change acts on.
struct RepaintScene {
    std::shared_ptr<Window> window;
    // Each pointer is a target of one or more changes below. Tests can then act on a view without
    // searching the tree.
    std::shared_ptr<View> box, shadowed, parent, child, under, over;
    std::shared_ptr<Label> label;
    std::shared_ptr<ImageView> poster;
    std::shared_ptr<ScrollView> list, strip;
    std::shared_ptr<View> backdrop;
    // Held as a counting image view, so tests can see whether it was asked to draw.
    std::shared_ptr<View> placeholder;
    // Set in SetUp to move the fixture's clock, since the change lambdas take only the scene.
    std::function<void(double)> advance;
};

// Views that count how often they are asked to draw.
template <typename Base>
class Counting : public Base {
public:
    // Counts each draw call before handing it on. A count that stays the same across a paint shows
    // that the repainter reused pixels instead of drawing the view.
    void draw(Canvas& canvas, const Rect& rect) override
    {
        ++draws;
        Base::draw(canvas, rect);
    }
    int draws { 0 };
};
using CountingView = Counting<View>;
using CountingImageView = Counting<ImageView>;
using CountingLabel = Counting<Label>;

// One named change, applied between the first full paint and a partial one. The name also labels
// the generated test.
struct RepaintCase {
    const char* name;
    std::function<void(RepaintScene&)> change;
};

// Lets googletest print a failing case by its name, not its raw bytes.
void PrintTo(const RepaintCase& change, std::ostream* out)
{
    *out << change.name;
}

class RepainterTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // Animations must play for the animationFrame and animationEnd cases to see values part
        // way or finished.
        Animation::setPlaysAnimations(true);
        auto& s = scene;
        // Captures this, so change lambdas can advance the fixture clock through the scene.
        s.advance = [this](double seconds) { advance(seconds); };
        s.window = Window::create({ 0, 0, 320, 568 });
        s.window->setBackgroundColor(Color::white());
        s.window->makeKeyAndVisible();

        s.box = View::create({ 20, 20, 80, 60 });
        s.box->setBackgroundColor(Color::rgb(0, 128, 255));
        s.box->setBorderWidth(2);
        s.box->setBorderColor(Color::rgb(40, 40, 40));
        s.window->addSubview(s.box);

        s.shadowed = View::create({ 150, 30, 100, 50 });
        s.shadowed->setBackgroundColor(Color::rgb(255, 129, 72));
        s.shadowed->setCornerRadius(8);
        s.shadowed->setShadowOpacity(0.6);
        s.shadowed->setShadowRadius(6);
        s.shadowed->setShadowOffset({ 3, 5 });
        s.window->addSubview(s.shadowed);

        // A parent whose child reaches outside it.
        s.parent = View::create({ 40, 120, 120, 80 });
        s.parent->setBackgroundColor(Color::rgb(201, 226, 245));
        // Placed at (80, 40) with size 90 x 70 inside a 120 x 80 parent, the child reaches 50
        // points past the parent's right edge and 30 past its bottom.
        s.child = View::create({ 80, 40, 90, 70 });
        s.child->setBackgroundColor(Color::rgb(42, 139, 232));
        s.parent->addSubview(s.child);
        s.window->addSubview(s.parent);

        // Two views lying partly on each other.
        s.under = View::create({ 230, 100, 50, 50 });
        s.under->setBackgroundColor(Color::rgb(226, 54, 54));
        s.window->addSubview(s.under);
        // over spans 255..305 x 125..175, and under spans 230..280 x 100..150, so they share
        // 255..280 x 125..150.
        s.over = View::create({ 255, 125, 50, 50 });
        s.over->setBackgroundColor(Color::rgb(54, 180, 54));
        s.window->addSubview(s.over);

        // The frame is 12 points tall for a 14-point font, shorter than the font size.
        s.label = Label::create({ 20, 230, 200, 12 });
        s.label->setText("直播 Live");
        s.label->setFont(Font::systemFont(14));
        s.window->addSubview(s.label);

        // A picture of two halves, shown filling past its view.
        auto source = View::create({ 0, 0, 40, 20 });
        source->setBackgroundColor(Color::rgb(255, 120, 30));
        auto half = View::create({ 20, 0, 20, 20 });
        half->setBackgroundColor(Color::rgb(54, 131, 180));
        source->addSubview(half);
        // The source is 40 x 20 points. Aspect fill into 40 x 40 scales it by 2 to 80 x 40,
        // centred, so it spans x 220..300 around a frame of 240..280.
        s.poster = ImageView::create(render::Renderer::snapshot(*source, 2));
        s.poster->setFrame({ 240, 230, 40, 40 });
        s.poster->setContentMode(ContentMode::ScaleAspectFill);
        s.window->addSubview(s.poster);

        s.list = ScrollView::create({ 0, 300, 320, 200 });
        s.list->setBackgroundColor(Color::rgb(245, 245, 245));
        s.list->setContentSize({ 320, 800 });
        // 16 rows 50 points apart fill the 800-point content, while the list shows only 200 points
        // of it at a time.
        for (int row = 0; row < 16; ++row) {
            auto cell = View::create({ 10, 10.0 + row * 50, 300, 40 });
            // Each row's colour differs: red runs 0..225 and green 200..50 in steps.
            cell->setBackgroundColor(Color::rgb(row * 15, 200 - row * 10, 100));
            auto title = Label::create({ 10, 10, 200, 20 });
            title->setText("第" + std::to_string(row) + "行");
            cell->addSubview(title);
            s.list->addSubview(cell);
        }
        s.window->addSubview(s.list);

        // A carousel: opaque pages sliding over an opaque placeholder picture,
        // all on a backdrop.
        s.backdrop = test::create<CountingView>();
        s.backdrop->setFrame({ 0, 505, 320, 60 });
        s.backdrop->setBackgroundColor(Color::rgb(230, 230, 230));
        s.window->addSubview(s.backdrop);
        auto placeholder = test::create<CountingImageView>();
        // 640 x 100 pixels at scale 2 is 320 x 50 points, exactly the frame, in an opaque grey.
        placeholder->setImage(Image::filled(640, 100, Color::rgb(200, 200, 200), 2));
        placeholder->setFrame({ 0, 510, 320, 50 });
        s.window->addSubview(placeholder);
        s.placeholder = placeholder;
        // The pages are pictures at their own pixel size, as banners are.
        auto look = View::create({ 0, 0, 320, 50 });
        look->setBackgroundColor(Color::rgb(120, 40, 160));
        // Edges at half points fall on whole pixels of the scale-2 page picture, giving it fine
        // detail one or three pixels from its edges.
        auto stripe = View::create({ 0.5, 0, 1, 50 });
        stripe->setBackgroundColor(Color::rgb(250, 220, 40));
        look->addSubview(stripe);
        auto tail = View::create({ 318.5, 0, 1.5, 50 });
        tail->setBackgroundColor(Color::rgb(20, 160, 90));
        look->addSubview(tail);
        const auto pagePicture = render::Renderer::snapshot(*look, 2);
        // Three 320-point pages fill 960 points of content, over the placeholder's exact frame.
        s.strip = ScrollView::create({ 0, 510, 320, 50 });
        s.strip->setContentSize({ 960, 50 });
        for (int page = 0; page < 3; ++page) {
            auto picture = ImageView::create(pagePicture);
            picture->setFrame({ 320.0 * page, 0, 320, 50 });
            picture->setContentMode(ContentMode::ScaleToFill);
            s.strip->addSubview(picture);
            auto caption = Label::create({ 320.0 * page + 10, 26, 200, 20 });
            caption->setFont(Font::systemFont(11));
            caption->setText("推荐 " + std::to_string(page));
            caption->setTextColor(Color::white());
            s.strip->addSubview(caption);
        }
        s.window->addSubview(s.strip);
    }

    void TearDown() override
    {
        Animation::setPlaysAnimations(false);
        // Resetting the scene drops the test's hold on every view before the base fixture tears
        // down.
        scene = {};
        CoreFixture::TearDown();
    }

    // The surface is white ARGB32 at the window's 320 x 568 points times kRepaintScale. The caller
    // must destroy it.
    static cairo_surface_t* blank()
    {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        return s;
    }

    // How many pixels of two pictures differ.
    static int differing(cairo_surface_t* a, cairo_surface_t* b)
    {
        // Flushing is required before reading raw bytes, so that all cairo drawing has reached
        // memory.
        cairo_surface_flush(a);
        cairo_surface_flush(b);
        // a's stride serves for both images, which holds for two blank() surfaces of the same size
        // and format. Any differing byte of a 4-byte pixel counts that pixel.
        const int stride = cairo_image_surface_get_stride(a);
        const unsigned char* pa = cairo_image_surface_get_data(a);
        const unsigned char* pb = cairo_image_surface_get_data(b);
        int count = 0;
        for (int y = 0; y < 1136; ++y) {
            for (int x = 0; x < 640; ++x)
                count += std::memcmp(pa + y * stride + x * 4, pb + y * stride + x * 4, 4) != 0;
        }
        return count;
    }

    // How many pixels of `kept` differ from the scene painted afresh.
    int differingFromAWholePaint(cairo_surface_t* kept)
    {
        // Paints the whole tree at the same scale and clock time onto fresh white. Any difference
        // from the kept picture must then come from what the repainter skipped or painted
        // differently.
        cairo_surface_t* fresh = blank();
        cairo_t* cr = cairo_create(fresh);
        cairo_scale(cr, kRepaintScale, kRepaintScale);
        render::Renderer::paintFrame(*scene.window, cr, clock().now());
        cairo_destroy(cr);
        const int count = differing(kept, fresh);
        cairo_surface_destroy(fresh);
        return count;
    }

    RepaintScene scene;
};

// Runs the same fixture once for each RepaintCase listed below.
class RepainterCases : public RepainterTest, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepainterCases, APartialRepaintShowsWhatAWholePaintShows)
{
    render::Repainter repainter;
    cairo_surface_t* kept = blank();
    Window& window = *scene.window;
    // With nothing kept yet, the first paint reports painting the whole window.
    const auto first = repainter.paint(window, kept, kRepaintScale, clock().now());
    EXPECT_TRUE(first.whole);

    GetParam().change(scene);
    const auto frame = repainter.paint(window, kept, kRepaintScale, clock().now());
    // After one change, the repainter must paint part of the window, not all of it, and at least
    // one rectangle.
    EXPECT_FALSE(frame.whole);
    ASSERT_FALSE(frame.painted.empty());

    // Zero differing pixels: the partial result must match a whole paint exactly.
    EXPECT_EQ(differingFromAWholePaint(kept), 0);
    cairo_surface_destroy(kept);
}

INSTANTIATE_TEST_SUITE_P(Changes, RepainterCases,
    ::testing::Values(RepaintCase { "colour", [](RepaintScene& s) { s.box->setBackgroundColor(Color::red()); } },
        RepaintCase { "move", [](RepaintScene& s) { s.box->setCenter({ 200, 180 }); } },
        RepaintCase { "hide", [](RepaintScene& s) { s.shadowed->setHidden(true); } },
        RepaintCase { "removal", [](RepaintScene& s) { s.parent->removeFromSuperview(); } },
        RepaintCase { "addition",
            [](RepaintScene& s) {
                auto added = View::create({ 60, 60, 50, 50 });
                added->setBackgroundColor(Color::rgb(0, 200, 0));
                added->setShadowOpacity(1);
                // Inserted at index 1, among the existing siblings rather than last. Its 60..110
                // square overlaps box's 20..100 x 20..80, and its full-opacity shadow reaches past
                // its frame.
                s.window->insertSubview(added, 1);
            } },
        RepaintCase { "scroll", [](RepaintScene& s) { s.list->setContentOffset({ 0, 137 }); } },
        RepaintCase { "animationFrame",
            [](RepaintScene& s) {
                // A one-second frame animation, with the clock moved 0.4 s on, so the second paint
                // catches shadowed part way between its old and new frames.
                Animation::animate(1, [&] { s.shadowed->setFrame({ 20, 400, 100, 50 }); });
                s.advance(0.4);
            } },
        RepaintCase { "childColour", [](RepaintScene& s) { s.child->setBackgroundColor(Color::rgb(131, 131, 131)); } },
        RepaintCase { "parentMove", [](RepaintScene& s) { s.parent->setCenter({ 120, 250 }); } },
        RepaintCase { "cellText",
            [](RepaintScene& s) {
                // The third cell's first subview is its title. The dynamic_cast leaves the cell
                // untouched if that view is not a Label.
                auto cell = s.list->subviews().at(2);
                if (auto* title = dynamic_cast<Label*>(cell->subviews().at(0).get()))
                    title->setText("第二行 changed");
            } },
        RepaintCase { "animationEnd",
            [](RepaintScene& s) {
                Animation::animate(1, [&] { s.box->setAlpha(0.2); });
                // Two seconds is past the one-second duration, so the second paint sees the
                // finished alpha with nothing moving.
                s.advance(2);
            } },
        RepaintCase { "shadowMove", [](RepaintScene& s) { s.shadowed->setCenter({ 100, 90 }); } },
        RepaintCase { "parentAlpha", [](RepaintScene& s) { s.parent->setAlpha(0.5); } },
        RepaintCase { "parentTransform", [](RepaintScene& s) { s.parent->setTransform(AffineTransform::rotation(0.3)); } },
        RepaintCase { "parentClips", [](RepaintScene& s) { s.parent->setClipsToBounds(true); } },
        RepaintCase { "parentCorners",
            [](RepaintScene& s) {
                s.parent->setClipsToBounds(true);
                s.parent->setCornerRadius(20);
            } },
        RepaintCase { "raise", [](RepaintScene& s) { s.window->bringSubviewToFront(s.under.get()); } },
        RepaintCase { "tallerText",
            [](RepaintScene& s) {
                // A larger bold font and longer text spread the ink further past the 12-point
                // frame, so both the old and new ink areas change.
                s.label->setFont(Font::boldSystemFont(26));
                s.label->setText("点播 On demand");
            } },
        RepaintCase { "overflowingPicture", [](RepaintScene& s) { s.poster->setCenter({ 250, 260 }); } },
        RepaintCase { "carouselBetweenPixels", [](RepaintScene& s) { s.strip->setContentOffset({ 137.3, 0 }); } },
        RepaintCase { "coveringPagesOverAChangedStrip",
            [](RepaintScene& s) {
                // The strip's own colour changes while its opaque pages lie over it.
                s.strip->setBackgroundColor(Color::rgb(10, 10, 10));
                s.strip->setContentOffset({ 50.5, 0 });
            } },
        RepaintCase { "changeUnderACover",
            [](RepaintScene& s) {
                // The backdrop changes under the placeholder and strip that cover it, while the
                // strip moves at the same time.
                s.backdrop->setBackgroundColor(Color::rgb(90, 90, 90));
                s.strip->setContentOffset({ 20.6, 0 });
            } }),
    [](const ::testing::TestParamInfo<RepaintCase>& info) { return std::string(info.param.name); });

TEST_F(RepainterTest, NothingChangedPaintsNothingAndAColourChangePaintsOnlyItsView)
{
    render::Repainter repainter;
    cairo_surface_t* kept = blank();
    Window& window = *scene.window;
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // With no change, the second paint paints no rectangle.
    EXPECT_TRUE(repainter.paint(window, kept, kRepaintScale, clock().now()).painted.empty());

    scene.box->setBackgroundColor(Color::red());
    const auto frame = repainter.paint(window, kept, kRepaintScale, clock().now());
    ASSERT_EQ(frame.painted.size(), 1u);
    // Box's 20, 20, 80 x 60 point frame appears as 40, 40, 160 x 120. The painted rectangle is in
    // pixels at scale 2 and covers exactly the frame.
    EXPECT_EQ(frame.painted[0], Rect(40, 40, 160, 120));
    cairo_surface_destroy(kept);
}

TEST_F(RepainterTest, WhatAnOpaqueViewCoversIsNotPaintedUnderIt)
{
    render::Repainter repainter;
    cairo_surface_t* kept = blank();
    Window& window = *scene.window;
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // The captions in view once: where their glyphs reach is known.
    scene.strip->setContentOffset({ 200.5, 0 });
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // The static_cast is valid because SetUp created the backdrop as a CountingView.
    auto& backdrop = static_cast<CountingView&>(*scene.backdrop);
    EXPECT_GT(backdrop.draws, 0);

    // The strip's pages move over the placeholder, which covers the backdrop.
    // Where they meet between pixels, each is placed on whole pixels and
    // the two still cover the placeholder.
    auto& placeholder = static_cast<CountingImageView&>(*scene.placeholder);
    // At scale 2 these offsets are 360.5, 361 and 363.5 pixels: two fall between pixels and one
    // falls on a pixel.
    for (double offset : { 180.25, 180.5, 181.75 }) {
        const int before = backdrop.draws + placeholder.draws;
        scene.strip->setContentOffset({ offset, 0 });
        repainter.paint(window, kept, kRepaintScale, clock().now());
        // The backdrop and placeholder are not drawn again, yet the picture still matches a whole
        // paint.
        EXPECT_EQ(backdrop.draws + placeholder.draws, before) << offset;
        EXPECT_EQ(differingFromAWholePaint(kept), 0) << offset;
    }
    const int draws = backdrop.draws;
    // Pulled past its start and moved up past the placeholder: where no page
    // is and the placeholder does not reach, the backdrop shows and is painted.
    scene.strip->setContentOffset({ -20.25, 0 });
    scene.strip->setFrame({ 0, 506, 320, 50 });
    repainter.paint(window, kept, kRepaintScale, clock().now());
    EXPECT_GT(backdrop.draws, draws);

    EXPECT_EQ(differingFromAWholePaint(kept), 0);
    cairo_surface_destroy(kept);
}

// Banner pages drawn as one picture each: a picture at its own pixel size
// under a see-through strip with a caption, sliding in a clipping strip.
class RasterPagesTest : public RepainterTest {
protected:
    void SetUp() override
    {
        RepainterTest::SetUp();
        // The list spans y 300..500, under the carousel's 320..380. Hiding it leaves only the
        // window background there.
        scene.list->setHidden(true);
        carousel = ScrollView::create({ 0, 320, 320, 60 });
        carousel->setContentSize({ 960, 60 });
        auto look = View::create({ 0, 0, 320, 60 });
        look->setBackgroundColor(Color::rgb(30, 90, 160));
        // At scale 2 the band spans pixels 201..216, whole pixels inside the page picture.
        auto band = View::create({ 100.5, 0, 7.5, 60 });
        band->setBackgroundColor(Color::rgb(250, 220, 40));
        look->addSubview(band);
        const auto picture = render::Renderer::snapshot(*look, 2);
        auto stripLook = View::create({ 0, 0, 320, 24 });
        // A strip at 45% black, kept as a picture, lets the page show through under the caption.
        stripLook->setBackgroundColor(Color::rgb(0, 0, 0).withAlpha(0.45));
        const auto stripPicture = render::Renderer::snapshot(*stripLook, 2);
        for (int i = 0; i < 3; ++i) {
            auto page = ImageView::create(picture);
            page->setFrame({ 320.0 * i, 0, 320, 60 });
            // Each page clips and asks to be rasterized, which is the setup under which the tests
            // below expect slides to redraw no caption.
            page->setClipsToBounds(true);
            page->setShouldRasterize(true);
            // Strips and captions count their draws, so tests can see when a page was drawn
            // afresh.
            auto strip = test::create<CountingImageView>();
            strip->setImage(stripPicture);
            strip->setFrame({ 0, 36, 320, 24 });
            page->addSubview(strip);
            auto caption = test::create<CountingLabel>();
            caption->setFrame({ 10, 2, 300, 20 });
            caption->setText("热播推荐 " + std::to_string(i));
            caption->setTextColor(Color::white());
            caption->setFont(Font::systemFont(13.5));
            strip->addSubview(caption);
            carousel->addSubview(page);
            pages.push_back(page);
            captions.push_back(caption);
        }
        scene.window->addSubview(carousel);
    }

    // Sums the draw counts of all captions across the pages.
    int captionDraws() const
    {
        int draws = 0;
        for (const auto& caption : captions)
            draws += caption->draws;
        return draws;
    }

    std::shared_ptr<ScrollView> carousel;
    std::vector<std::shared_ptr<ImageView>> pages;
    std::vector<std::shared_ptr<CountingLabel>> captions;
};

TEST_F(RasterPagesTest, PagesSlideOnWholePixelsFromTheirKeptPicturesAndShowWhatAWholePaintShows)
{
    render::Repainter repainter;
    cairo_surface_t* kept = blank();
    Window& window = *scene.window;
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // Every page in view once: each is kept as a picture.
    for (double offset : { 320.0, 640.0, 0.0 }) {
        carousel->setContentOffset({ offset, 0 });
        repainter.paint(window, kept, kRepaintScale, clock().now());
    }
    EXPECT_GT(captionDraws(), 0);

    // A slide between pixels (and on halves, which go up) only copies the kept
    // pictures, and shows what painting everything afresh shows.
    for (double offset : { 137.3, 50.25, 181.75, 250.5, 319.9, 640.0 }) {
        const int draws = captionDraws();
        carousel->setContentOffset({ offset, 0 });
        const auto frame = repainter.paint(window, kept, kRepaintScale, clock().now());
        EXPECT_FALSE(frame.whole) << offset;
        // No caption draws during a slide. Offsets such as 137.3 (274.6 pixels) or 319.9 (639.8)
        // still match a whole paint.
        EXPECT_EQ(captionDraws(), draws) << offset;
        EXPECT_EQ(differingFromAWholePaint(kept), 0) << offset;
    }

    // A caption changed while its page is out of view shows when the page
    // comes back; the others stay as kept.
    captions[0]->setText("新片上线");
    const int draws = captionDraws();
    carousel->setContentOffset({ 5.25, 0 });
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // Only the changed caption draws again, exactly once, when its page returns at offset 5.25.
    EXPECT_EQ(captionDraws(), draws + 1);
    EXPECT_EQ(differingFromAWholePaint(kept), 0);

    // A page added, one gone, and a new picture on a page in view.
    auto added = ImageView::create(pages[1]->image());
    added->setFrame({ 40, 0, 100, 60 });
    pages[1]->addSubview(added);
    pages[2]->removeFromSuperview();
    // 640 x 120 pixels at scale 2 is 320 x 60 points, the page's size.
    pages[0]->setImage(Image::filled(640, 120, Color::rgb(160, 40, 60), 2));
    carousel->setContentOffset({ 310.25, 0 });
    repainter.paint(window, kept, kRepaintScale, clock().now());
    EXPECT_EQ(differingFromAWholePaint(kept), 0);
    cairo_surface_destroy(kept);
}

TEST_F(RasterPagesTest, APageThatCannotBeOnePictureIsPaintedAsUsual)
{
    render::Repainter repainter;
    cairo_surface_t* kept = blank();
    Window& window = *scene.window;
    // One moves inside (a caption fading), one shows through (no picture yet),
    // one draws past its bounds.
    pages[1]->setImage(nullptr);
    // With clipping off, the green child at x 300..340 reaches 20 points past the page's 320-point
    // width.
    pages[2]->setClipsToBounds(false);
    auto sticking = View::create({ 300, 40, 40, 30 });
    sticking->setBackgroundColor(Color::rgb(0, 160, 0));
    pages[2]->addSubview(sticking);
    repainter.paint(window, kept, kRepaintScale, clock().now());
    // The caption on page 0 fades over one second, so that page changes inside while it animates.
    Animation::animate(1, [&] { captions[0]->setAlpha(0.3); });
    for (double offset : { 20.5, 333.3, 601.75 }) {
        // Each pass moves the clock 0.2 s, so the fade is still running at all three offsets.
        advance(0.2);
        const int draws = captions[1]->draws + captions[2]->draws;
        carousel->setContentOffset({ offset, 0 });
        repainter.paint(window, kept, kRepaintScale, clock().now());
        // Pages 1 and 2 are not kept as pictures, so their captions draw on every slide.
        EXPECT_GT(captions[1]->draws + captions[2]->draws, draws) << offset;
        EXPECT_EQ(differingFromAWholePaint(kept), 0) << offset;
    }
    cairo_surface_destroy(kept);
}

TEST(RasterCacheTest, KeepsAPictureForItsViewAndKeyWithinABudget)
{
    const auto picture = Image::filled(100, 100, Color::white()); // 40 000 bytes
    // The budget of 100 000 bytes holds two 40 000-byte pictures but not three.
    render::RasterCache cache(100'000);
    auto a = View::create({ 0, 0, 100, 100 });
    auto b = View::create({ 0, 0, 100, 100 });
    auto c = View::create({ 0, 0, 100, 100 });
    // A lookup matches only when both the view and every key field match.
    const render::RasterCache::Key key { { 0, 0, 100, 100 }, 1, Color::white(), a->treeLookVersion() };
    EXPECT_FALSE(cache.find(*a, key).known);
    cache.store(*a, key, picture);
    EXPECT_EQ(cache.find(*a, key).picture, picture);
    auto other = key;
    // Changing a single field of the key turns a hit into a miss.
    other.look += 1;
    EXPECT_FALSE(cache.find(*a, other).known);
    // The same key stored for a does not match for b.
    EXPECT_FALSE(cache.find(*b, key).known);

    // Known as not one picture.
    cache.store(*b, key, nullptr);
    // An entry stored without a picture still reports known, so a lookup can tell it apart from a
    // miss.
    EXPECT_TRUE(cache.find(*b, key).known);
    EXPECT_FALSE(cache.find(*b, key).picture);

    // Past the budget the least recently used picture goes: a was used
    // again after c came.
    cache.store(*c, key, picture);
    cache.find(*a, key);
    auto d = View::create({ 0, 0, 100, 100 });
    cache.store(*d, key, picture);
    EXPECT_TRUE(cache.find(*a, key).known);
    EXPECT_FALSE(cache.find(*c, key).known);
    EXPECT_TRUE(cache.find(*d, key).known);
    EXPECT_LE(cache.bytes(), 100'000u);

    // A view gone takes its picture with it, even if another view comes to
    // its place in memory.
    d.reset();
    cache.store(*b, key, nullptr);
    EXPECT_EQ(cache.bytes(), 40'000u);
}

} // namespace
