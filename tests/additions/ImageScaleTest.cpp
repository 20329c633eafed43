#include "additions/Global.h"
#include "additions/UIImageScale.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/core/Paths.h"
#include "platform/ui/Image.h"
#include "support/CoreFixture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct Band {
    ui::Rect rect;
    ui::Color color;
};

class ImageScaleTest : public test::CoreFixture {
protected:
    // A blue bitmap with the given rectangles painted over it.
    static std::shared_ptr<ui::Image> painted(int width, int height, std::initializer_list<Band> bands, double scale = 1)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 0, 0, 1);
        cairo_paint(cr);
        for (const Band& band : bands) {
            cairo_set_source_rgb(cr, band.color.r, band.color.g, band.color.b);
            cairo_rectangle(cr, band.rect.x(), band.rect.y(), band.rect.width(), band.rect.height());
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        return ui::Image::adoptSurface(surface, scale);
    }

    std::string writeFile(const std::shared_ptr<ui::Image>& image, const std::string& name)
    {
        const std::string path = core::Paths::join(home(), name);
        EXPECT_TRUE(image->writePng(path));
        return path;
    }

    static bool isBlue(const ui::Color& c) { return c.b > 0.9 && c.r < 0.1 && c.g < 0.1; }
    static bool isRed(const ui::Color& c) { return c.r > 0.9 && c.b < 0.1 && c.g < 0.1; }

    // Thumbnails are made on workers in the application; here they are
    // checked on the test's own thread.
    core::MainThreadAllowance decodeHere;
};

} // namespace

TEST_F(ImageScaleTest, ScaleToSizeDistortsToExactlyTheSizeAtScaleOne)
{
    // Left half red, right half blue; 40 x 20 pixels at scale 2.
    auto image = painted(40, 20, { { { 0, 0, 20, 20 }, ui::Color::red() } }, 2);
    auto tall = scaleToSize(image, { 30, 60 });
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->pixelWidth(), 30);
    EXPECT_EQ(tall->pixelHeight(), 60);
    EXPECT_DOUBLE_EQ(tall->scale(), 1);
    EXPECT_TRUE(isRed(tall->pixelAt(5, 30)));
    EXPECT_TRUE(isBlue(tall->pixelAt(25, 30)));

    // Fractions round to whole pixels.
    auto rounded = scaleToSize(image, { 29.6, 0.4 });
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->pixelWidth(), 30);
    EXPECT_EQ(rounded->pixelHeight(), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (ui::Size bad : { ui::Size(0, 10), ui::Size(10, -1), ui::Size(nan, 10), ui::Size(10, 1e9) })
        EXPECT_FALSE(scaleToSize(image, bad)) << bad.width << "x" << bad.height;
    EXPECT_FALSE(scaleToSize(nullptr, { 10, 10 }));
}

TEST_F(ImageScaleTest, CutToRectTakesBitmapPixelsNotPoints)
{
    // 200 x 200 pixels at scale 2 (100 x 100 points), its top-left quarter red.
    auto image = painted(200, 200, { { { 0, 0, 100, 100 }, ui::Color::red() } }, 2);
    auto cut = cutToRect(image, { 0, 0, 100, 100 });
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->pixelWidth(), 100);
    EXPECT_EQ(cut->pixelHeight(), 100);
    EXPECT_DOUBLE_EQ(cut->scale(), 1);
    EXPECT_TRUE(isRed(cut->pixelAt(0, 0)));
    EXPECT_TRUE(isRed(cut->pixelAt(99, 99)));

    // Past the edge: clamped to the bitmap; wholly outside: nothing.
    auto corner = cutToRect(image, { 150, 150, 100, 100 });
    ASSERT_TRUE(corner);
    EXPECT_EQ(corner->pixelWidth(), 50);
    EXPECT_EQ(corner->pixelHeight(), 50);
    EXPECT_FALSE(cutToRect(image, { 300, 0, 10, 10 }));
    EXPECT_FALSE(cutToRect(nullptr, { 0, 0, 10, 10 }));
}

TEST_F(ImageScaleTest, GetImageSizeCoversTheTargetAndCutsItsCentre)
{
    // 400 x 300 with red bands 40 pixels wide at the left and right edges:
    // covering 100 x 100 keeps the middle 300 columns, so no red is left.
    const std::string wide = writeFile(painted(400, 300, {
        { { 0, 0, 40, 300 }, ui::Color::red() }, { { 360, 0, 40, 300 }, ui::Color::red() } }), "wide.png");
    auto thumb = Global::getImageSize(wide, "", { 100, 100 });
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->pixelWidth(), 100);
    EXPECT_EQ(thumb->pixelHeight(), 100);
    EXPECT_DOUBLE_EQ(thumb->scale(), 1);
    for (int x : { 0, 50, 99 })
        EXPECT_TRUE(isBlue(thumb->pixelAt(x, 50))) << x;

    // Portrait source, bands at top and bottom; a non-integer target size.
    const std::string tall = writeFile(painted(300, 400, {
        { { 0, 0, 300, 40 }, ui::Color::red() }, { { 0, 360, 300, 40 }, ui::Color::red() } }), "tall.jpg.png");
    auto fitted = Global::getImageSize(tall, "jpg", { 234.375, 234.375 });
    ASSERT_TRUE(fitted);
    EXPECT_EQ(fitted->pixelWidth(), 234);
    EXPECT_EQ(fitted->pixelHeight(), 234);
    EXPECT_TRUE(isBlue(fitted->pixelAt(117, 0)));
    EXPECT_TRUE(isBlue(fitted->pixelAt(117, 233)));
}

TEST_F(ImageScaleTest, GetImageSizeAnswersNullForWhatCannotBeShown)
{
    const std::string good = writeFile(painted(10, 10, {}), "good.png");
    const std::string junk = core::Paths::join(home(), "junk.jpg");
    ASSERT_TRUE(core::Paths::writeFileAtomically(junk, "not a picture"));

    EXPECT_FALSE(Global::getImageSize(core::Paths::join(home(), "missing.jpg"), "", { 100, 100 }));
    EXPECT_FALSE(Global::getImageSize(junk, "", { 100, 100 }));
    EXPECT_FALSE(Global::getImageSize(home(), "", { 100, 100 })); // a folder
    EXPECT_FALSE(Global::getImageSize(good, "", { 0, 0 }));
    EXPECT_FALSE(Global::getImageSize(good, "", { -5, 10 }));

    // A 1-pixel source blown up to a large thumbnail still has exactly its size.
    auto big = Global::getImageSize(writeFile(painted(1, 1, {}), "dot.png"), "", { 640, 480 });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->pixelWidth(), 640);
    EXPECT_EQ(big->pixelHeight(), 480);
}
