/*
 * Tests ui::Image in several areas: named assets looked up under the resources folder given by the
 * SKARVO_RESOURCES setting, decoding by content, refusing pictures that declare too many pixels,
 * exact sizes after scaling and cropping, stretchable caps, whole-pixel drawing, opacity and
 * content placement. Every test runs in ImageTest. Its SetUp points the setting at a fresh folder
 * under the fixture's home, reloads core::Config and clears Image's named cache, so assets written
 * by one test never answer another test's lookups. Test pictures are made with Image::filled and
 * written as PNG bytes through writeFile, then read back through the same Image entry points the
 * program uses.
 */
#include "platform/core/Config.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Resources.h"

#include "support/CoreFixture.h"
#include "support/OversizedPicture.h"

#include <cairo.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace ui;
namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    // Missing parent folders are created first, because tests write into subfolders such as home/
    // that do not exist yet; the stream is binary so PNG and JPEG bytes land unchanged.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Compares each of the four channels on its own within tolerance; the default 0.02 is about 5 of
// 255 steps, enough for the small shifts scaling, JPEG compression and blending cause.
void expectColor(const Color& actual, const Color& expected, double tolerance = 0.02)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}


// Gives each test its own empty resources folder under the fixture's home and removes the setting
// afterwards.
class ImageTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        root = fs::path(home()) / "resources";
        fs::create_directories(root);
        // The last argument 1 overwrites any value already in the environment; Config::reload
        // follows so that the new folder is read rather than one read earlier.
        setenv("SKARVO_RESOURCES", root.c_str(), 1);
        core::Config::reload();
        // Cleared so that a name cached by an earlier test, which points into that test's folder,
        // is not handed back here.
        Image::clearNamedCache();
    }
    void TearDown() override
    {
        // The setting is removed before the cache is cleared, so nothing looked up afterwards can
        // land in this test's folder.
        unsetenv("SKARVO_RESOURCES");
        Image::clearNamedCache();
        CoreFixture::TearDown();
    }
    fs::path root;
    // These tests check the decoder itself, on the test's own thread.
    core::MainThreadAllowance decodeHere;
};

TEST_F(ImageTest, NamedAssetsWithOrWithoutExtensionPreferScaledVariant)
{
    // Both an @2x file and a plain file exist under the same name, and the lookup must choose the
    // @2x one and take its scale from the suffix: 40 x 20 pixels at scale 2 give a size of 20 x 10
    // points.
    writeFile(root / "home/icon_voice@2x.png", Image::filled(40, 20, Color::red())->pngData());
    writeFile(root / "home/icon_voice.png", Image::filled(20, 10, Color::blue())->pngData());
    writeFile(root / "loading.png", Image::filled(28, 28, Color::green())->pngData());
    auto voice = Image::named("home/icon_voice");
    ASSERT_TRUE(voice);
    EXPECT_EQ(voice->scale(), 2);
    EXPECT_EQ(voice->size(), Size(20, 10));
    EXPECT_EQ(voice->pixelSize(), Size(40, 20));
    EXPECT_EQ(Image::named("home/icon_voice.png"), voice); // cached, same asset
    auto loading = Image::named("loading.png");
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->scale(), 1);
    // Without the extension the name still resolves to the same cached object, compared here by
    // pointer.
    EXPECT_EQ(Image::named("loading"), loading);
    // A name with no file and an empty name both give null rather than an error.
    EXPECT_FALSE(Image::named("home/missing"));
    EXPECT_FALSE(Image::named(""));
}

TEST_F(ImageTest, NamesNeverLeaveTheResourcesFolder)
{
    const fs::path outside = fs::path(home()) / "secret.png";
    writeFile(outside, Image::filled(4, 4, Color::red())->pngData());
    writeFile(root / "ok.png", Image::filled(4, 4, Color::red())->pngData());
    // A file link inside the folder that points outside, and at 89 a folder link leading back to
    // home, must both be refused even though their names look local.
    fs::create_symlink(outside, root / "link.png");
    fs::create_directories(root / "sub");
    fs::create_directory_symlink(fs::path(home()), root / "sub/up");
    // Each name tries a different way out: parent steps, an absolute path, the outside file's own
    // full path, the two links, a backslash form, and a name with an embedded NUL, built with an
    // explicit length of 7 so the bytes after the NUL stay in the string.
    for (const std::string& name : std::vector<std::string> { "../secret", "../secret.png", "sub/../../secret", "/etc/passwd", outside.string(),
                                    "link", "sub/up/secret", "..\\secret", std::string("ok\0.png", 7) }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Image::named(name));
    }
    // The same folder still answers ordinary names, including one with a leading ./, so the
    // refusals above are not a blanket failure.
    EXPECT_TRUE(Image::named("ok"));
    EXPECT_TRUE(Image::named("./ok.png"));
}

TEST_F(ImageTest, WithoutTheSettingThePicturesBesideTheProgramAreUsed)
{
    // With the setting removed and the config reloaded, Resources must find its folder from where
    // the program is.
    unsetenv("SKARVO_RESOURCES");
    core::Config::reload();
    // The test program lives in a build tree, whose top holds the link an
    // installed tree has as a folder.
    const std::string folder = Resources::directory();
    EXPECT_TRUE(folder.ends_with("/share/skarvo/resources")) << folder;
    auto found = Resources::find("loading.png");
    ASSERT_TRUE(found);
    // rfind with start position 0 returns 0 only when the path begins with folder, so the file
    // found lies inside that folder.
    EXPECT_EQ(found->path.rfind(folder, 0), 0u) << found->path;
}

TEST_F(ImageTest, DecodesByContentNotByExtension)
{
    const auto png = Image::filled(3, 2, Color::green())->pngData();
    const fs::path lying = fs::path(home()) / "photo.jpg";
    // PNG bytes under a .jpg name: the result must come from the bytes, not from the extension.
    writeFile(lying, png);
    auto image = Image::fromFile(lying.string());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelSize(), Size(3, 2));
    expectColor(image->pixelAt(1, 1), Color::green());

    // Quality 95 keeps the flat colour close enough for the 0.04 tolerance used below.
    const auto jpeg = Image::filled(16, 8, Color::rgb(200, 100, 50))->jpegData(95);
    ASSERT_GT(jpeg.size(), 2u);
    // The encoder's output starts with the JPEG start-of-image marker.
    EXPECT_EQ(jpeg[0], 0xff);
    EXPECT_EQ(jpeg[1], 0xd8);
    // Scale 2 halves the point size: 16 x 8 pixels become 8 x 4 points.
    auto decoded = Image::fromData(std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()), 2);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), Size(8, 4));
    // pixelAt takes pixel coordinates, so (8, 4) is the middle of the 16 x 8 bitmap.
    expectColor(decoded->pixelAt(8, 4), Color::rgb(200, 100, 50), 0.04);

    // The other kinds a phone shows: a GIF and a BMP (bottom row first, blue, green, red).
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00"
                          "\x21\xf9\x04\x01\x00\x00\x00\x00\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                          "\x02\x02\x44\x01\x00\x3b", 43);
    auto gifImage = Image::fromData(gif);
    ASSERT_TRUE(gifImage);
    // Only the pixel size is checked for the GIF.
    EXPECT_EQ(gifImage->pixelSize(), Size(1, 1));
    const std::string bmp = std::string("BM\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14)
        + std::string("\x28\x00\x00\x00\x02\x00\x00\x00\x01\x00\x00\x00\x01\x00\x18\x00", 16)
        + std::string(24, '\0') + std::string("\x00\x00\xff\xff\x00\x00\x00\x00", 8);
    auto bmpImage = Image::fromData(bmp);
    ASSERT_TRUE(bmpImage);
    EXPECT_EQ(bmpImage->pixelSize(), Size(2, 1));
    expectColor(bmpImage->pixelAt(0, 0), Color::red());
    expectColor(bmpImage->pixelAt(1, 0), Color::blue());

    std::string failure;
    // The WEBP header is named in the failure text, which comes back through the optional
    // out-parameter when decoding is refused.
    EXPECT_FALSE(Image::fromData(std::string_view("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), 1, {}, &failure));
    EXPECT_EQ(failure, "no decoder for WEBP here");
    EXPECT_FALSE(Image::fromData("not an image at all"));
    // Half of a valid PNG is a cut-off stream and must give null, not a partial image.
    EXPECT_FALSE(Image::fromData(std::string_view(reinterpret_cast<const char*>(png.data()), png.size() / 2)));
    // Empty input and a path with no file behind it both give null.
    EXPECT_FALSE(Image::fromData(""));
    EXPECT_FALSE(Image::fromFile((fs::path(home()) / "nothing.png").string()));
}

TEST_F(ImageTest, APictureIsDecodedNoLargerThanNeededAndOneDeclaringTooManyPixelsIsRefused)
{
    // cover is the size the decoded picture must cover, and an empty cover asks for the picture's
    // own size; decoded is the pixel size expected after decoding.
    struct Case {
        const char* what;
        std::string bytes;
        Size cover;
        Size decoded; // zero: refused
    };
    const std::string bomb = test::declaredPng(50000, 50000);
    // A cover is met by scaling down until the shorter side fits: 3000 x 1000 over 150 x 150
    // scales by 150/1000 to 450 x 150, and 16320 x 12240 likewise gives 200 x 150. The interlaced
    // 6000 x 6000 PNG is refused while the plain one of the same size decodes to 150 x 150, so the
    // limit depends on how the picture is stored, not only on its size.
    const Case cases[] {
        { "a small PNG claiming 50,000 x 50,000", bomb, {}, {} },
        { "an interlaced PNG too large to decode whole", test::declaredPng(6000, 6000, true), { 150, 150 }, {} },
        { "a PNG of rows as large, as a thumbnail", test::declaredPng(6000, 6000), { 150, 150 }, { 150, 150 } },
        { "a JPEG beyond any phone's photo", test::flatGreyJpeg(16384, 16385), { 150, 150 }, {} },
        { "a 200-megapixel phone photo as a thumbnail", test::flatGreyJpeg(16320, 12240), { 150, 150 }, { 200, 150 } },
        { "a long PNG as a thumbnail", test::declaredPng(3000, 1000), { 150, 150 }, { 450, 150 } },
        { "a PNG at its own size", test::declaredPng(3000, 1000), {}, { 3000, 1000 } },
        { "a picture smaller than the cover", test::declaredPng(100, 50), { 150, 150 }, { 100, 50 } },
    };
    for (const auto& c : cases) {
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, c.cover, &failure);
        // A zero decoded width marks a case that must be refused, and its failure text must name
        // the pixel limit.
        if (c.decoded.width == 0) {
            EXPECT_FALSE(image) << c.what;
            EXPECT_NE(failure.find("pixels, more than"), std::string::npos) << c.what << ": " << failure;
            continue;
        }
        ASSERT_TRUE(image) << c.what << ": " << failure;
        EXPECT_EQ(image->pixelSize(), c.decoded) << c.what;
    }
    // A file is read the same way.
    const fs::path file = fs::path(home()) / "bomb.png";
    // The same declared-size bytes read from a file must be refused too, with the declared size in
    // the failure text.
    writeFile(file, std::vector<std::uint8_t>(bomb.begin(), bomb.end()));
    std::string failure;
    EXPECT_FALSE(Image::fromFile(file.string(), 1, {}, &failure));
    EXPECT_NE(failure.find("50000 x 50000"), std::string::npos) << failure;
}

TEST_F(ImageTest, ScaleCropAndCoverProduceExactPixelSizes)
{
    // 100 x 50: left half red, right half blue, drawn with the canvas.
    auto base = Image::filled(100, 50, Color::red());
    auto blue = Image::filled(50, 50, Color::blue());
    // The background is clear, so any part left undrawn would show as transparent.
    auto composed = Image::filled(100, 50, Color::clear());
    {
        // The Canvas draws into a cairo context on the composed image's surface, and the context
        // is destroyed before any pixels are read.
        cairo_t* cr = cairo_create(composed->surface());
        Canvas canvas(cr);
        canvas.drawImage(*base, { 0, 0, 100, 50 });
        canvas.drawImage(*blue, { 50, 0, 50, 50 });
        cairo_destroy(cr);
    }
    // 33 x 7 does not divide 100 x 50 evenly, so this checks that the size is exact. The samples
    // at x 2 and x 30 lie well inside the two halves of the 33-pixel width.
    auto scaled = composed->scaledTo(33, 7);
    EXPECT_EQ(scaled->pixelSize(), Size(33, 7));
    expectColor(scaled->pixelAt(2, 3), Color::red());
    expectColor(scaled->pixelAt(30, 3), Color::blue());
    // Zero and negative sizes are raised to 1 x 1 rather than refused.
    EXPECT_EQ(composed->scaledTo(0, -5)->pixelSize(), Size(1, 1));

    // The crop spans source x 40 to 60, across the boundary at 50, so local x 5 is red and local x
    // 15 is blue.
    auto crop = composed->cropped({ 40, 10, 20, 20 });
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelSize(), Size(20, 20));
    expectColor(crop->pixelAt(5, 5), Color::red());
    expectColor(crop->pixelAt(15, 5), Color::blue());
    // Clamped to the bitmap; nothing left is no image.
    EXPECT_EQ(composed->cropped({ 90, -10, 50, 30 })->pixelSize(), Size(10, 20));
    // Fractional edges round outward: 10.2 to 14.7 covers pixels 10 through 14, which is five
    // columns.
    EXPECT_EQ(composed->cropped({ 10.2, 0, 4.5, 1 })->pixelSize(), Size(5, 1));
    EXPECT_FALSE(composed->cropped({ 200, 0, 10, 10 }));
    EXPECT_FALSE(composed->cropped({ 10, 10, 0, 10 }));

    // Cover 50 x 50 from 100 x 50: the middle square, half red half blue.
    auto cover = composed->coverCropped(50, 50);
    EXPECT_EQ(cover->pixelSize(), Size(50, 50));
    // The 100 x 50 source keeps its scale and gives columns 25 to 75, so x 10 here is source x 35
    // (red) and x 40 is source x 65 (blue).
    expectColor(cover->pixelAt(10, 25), Color::red());
    expectColor(cover->pixelAt(40, 25), Color::blue());
    // Cover a wide strip: scaled up to 200 wide, rows from the middle.
    EXPECT_EQ(composed->coverCropped(200, 20)->pixelSize(), Size(200, 20));
}

TEST_F(ImageTest, StretchableImageKeepsItsCaps)
{
    // 10 x 10 at scale 1: a 3-pixel black frame around white.
    auto frame = Image::filled(10, 10, Color::black());
    {
        cairo_t* cr = cairo_create(frame->surface());
        cairo_set_source_rgba(cr, 1, 1, 1, 1);
        cairo_rectangle(cr, 3, 3, 4, 4);
        cairo_fill(cr);
        cairo_destroy(cr);
    }
    // Insets of 3 on every side keep the three-pixel black border fixed and stretch only the 4 x 4
    // white middle.
    auto stretch = frame->resizable({ 3, 3, 3, 3 });
    EXPECT_TRUE(stretch->isStretchable());
    // resizable returns a new image; the frame it came from stays plain.
    EXPECT_FALSE(frame->isStretchable());
    // With 60 x 20 the middle must stretch both ways, to 54 wide and 14 high.
    auto target = Image::filled(60, 20, Color::clear());
    cairo_t* cr = cairo_create(target->surface());
    Canvas canvas(cr);
    canvas.drawImage(*stretch, { 0, 0, 60, 20 });
    cairo_destroy(cr);
    expectColor(target->pixelAt(1, 10), Color::black());  // left cap stays 3 wide
    expectColor(target->pixelAt(5, 10), Color::white());
    expectColor(target->pixelAt(30, 10), Color::white()); // middle stretched
    expectColor(target->pixelAt(58, 10), Color::black());
    // The top cap stays black in the middle columns as well.
    expectColor(target->pixelAt(30, 1), Color::black());

    // stretchable gives left and top caps of 4, and right and bottom take what is left after one
    // stretch pixel: 10 - 4 - 1 = 5.
    auto old = frame->stretchable(4, 4);
    EXPECT_EQ(old->capInsets(), EdgeInsets(4, 4, 5, 5));
    // Caps that would overlap are cut down: left and top of 8 leave 10 - 8 = 2 for right and
    // bottom.
    EXPECT_EQ(frame->resizable({ 8, 8, 8, 8 })->capInsets(), EdgeInsets(8, 8, 2, 2));
}

// A picture shown at its own pixel size between device pixels (a banner on
// its way across a carousel) lands on the nearest whole pixels as an exact
// copy, translucent or not, and a square clip between pixels cuts on whole
// pixels: no column comes out blended.
TEST_F(ImageTest, APictureAtItsOwnSizeBetweenPixelsIsCopiedOnWholePixels)
{
    // 4 x 2 pixels at scale 2: red, green, blue, and a half-transparent white.
    auto picture = Image::filled(4, 2, Color::clear(), 2);
    {
        cairo_t* cr = cairo_create(picture->surface());
        const double colours[4][4] = { { 1, 0, 0, 1 }, { 0, 1, 0, 1 }, { 0, 0, 1, 1 }, { 1, 1, 1, 0.5 } };
        // SOURCE replaces the clear pixels outright, so the last column keeps alpha 0.5 instead of
        // being blended over what was there.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        for (int x = 0; x < 4; ++x) {
            cairo_set_source_rgba(cr, colours[x][0], colours[x][1], colours[x][2], colours[x][3]);
            // This context has no scale, so each rectangle is one pixel column, the full two
            // pixels high.
            cairo_rectangle(cr, x, 0, 1, 2);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
    }
    struct Case {
        double x; // points, at scale 2
        int firstPixel;
    };
    // Each case is the x of the draw in points and the device pixel the copy must start at: 3.2
    // points is 6.4 pixels and goes to 6, 3.3 is 6.6 and goes to 7, the tie 3.25 is 6.5 and goes
    // up to 7, and -0.75 is -1.5 and goes to -1, which puts the first column off the left edge.
    for (const Case& c : { Case { 3.2, 6 }, Case { 3.3, 7 }, Case { 3.25, 7 }, Case { -0.75, -1 } }) {
        SCOPED_TRACE(c.x);
        auto target = Image::filled(20, 4, Color::black(), 2);
        cairo_t* cr = cairo_create(target->surface());
        // Scaling by 2 lets the drawing calls work in points on the scale-2 target.
        cairo_scale(cr, 2, 2);
        Canvas canvas(cr);
        // 2 x 1 points is the picture's own 4 x 2 pixels at scale 2, so nothing is resampled and
        // only the position is fractional; y 0.5 lands on pixel row 1.
        canvas.drawImage(*picture, { c.x, 0.5, 2, 1 });
        cairo_destroy(cr);
        // The last colour is half-transparent white over black, which must come out as opaque mid
        // grey.
        const Color expected[] = { Color::rgb(255, 0, 0), Color::rgb(0, 255, 0), Color::rgb(0, 0, 255),
            Color(0.5, 0.5, 0.5, 1) };
        // Going from -1 to 4 also checks one column on each side of the copy, and these must stay
        // black.
        for (int i = -1; i <= 4; ++i) {
            const int x = c.firstPixel + i;
            if (x < 0 || x >= 20)
                continue;
            expectColor(target->pixelAt(x, 1), i < 0 || i > 3 ? Color::black() : expected[i], 0.01);
        }
    }

    // A clip from 2.3 to 5.7 points is 5 to 11 pixels at scale 2.
    auto target = Image::filled(20, 2, Color::black(), 2);
    cairo_t* cr = cairo_create(target->surface());
    cairo_scale(cr, 2, 2);
    Canvas canvas(cr);
    canvas.clip({ 2.3, 0, 3.4, 1 });
    canvas.fillRect({ 0, 0, 10, 1 }, Color::white());
    cairo_destroy(cr);
    // Columns 3 to 13 include two columns on each side of the clip, and these must stay black.
    for (int x = 3; x < 14; ++x)
        expectColor(target->pixelAt(x, 0), x >= 5 && x < 11 ? Color::white() : Color::black(), 0.01);
}

TEST_F(ImageTest, OpaqueOnlyWhenEveryPixelIs)
{
    EXPECT_TRUE(Image::filled(8, 8, Color::rgb(10, 20, 30))->isOpaque());
    // Alpha 0.99 on every pixel is already enough for the image not to count as opaque.
    EXPECT_FALSE(Image::filled(8, 8, Color::white().withAlpha(0.99))->isOpaque());
    auto mostly = Image::filled(8, 8, Color::white());
    cairo_t* cr = cairo_create(mostly->surface());
    // CLEAR sets the single pixel at (7, 7) to fully transparent.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 7, 7, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The surface is flagged as changed after the drawing done straight through cairo, and only
    // then is the opacity checked.
    cairo_surface_mark_dirty(mostly->surface());
    EXPECT_FALSE(mostly->isOpaque()) << "one clear pixel in the last corner";
}

TEST_F(ImageTest, ContentModesPlaceTheImage)
{
    const Rect bounds { 0, 0, 100, 50 };
    const Size content { 20, 20 };
    // Fit scales 20 x 20 by the smaller ratio, 50/20, to 50 x 50 and centres it at x (100 - 50) /
    // 2 = 25. Fill uses the larger ratio, 100/20, giving 100 x 100 at y (50 - 100) / 2 = -25.
    // Center keeps 20 x 20 at ((100 - 20) / 2, (50 - 20) / 2) = (40, 15).
    EXPECT_EQ(Canvas::placeContent(content, bounds, ContentMode::ScaleToFill), bounds);
    EXPECT_EQ(Canvas::placeContent(content, bounds, ContentMode::ScaleAspectFit), Rect(25, 0, 50, 50));
    EXPECT_EQ(Canvas::placeContent(content, bounds, ContentMode::ScaleAspectFill), Rect(0, -25, 100, 100));
    EXPECT_EQ(Canvas::placeContent(content, bounds, ContentMode::Center), Rect(40, 15, 20, 20));
}

} // namespace

TEST_F(ImageTest, AGreyPictureKeepsItsLumaAndRefusesImpossibleSizes)
{
    // Each row starts 4 bytes after the last but holds only 3 pixels, so the fourth byte of each
    // row, 9, must never appear in the image.
    const std::uint8_t luma[] = { 0, 128, 255, 9, /* row padding */ 64, 32, 16, 9 };
    // The arguments are width 3, height 2, row stride 4 and scale 2, which gives a width of 1.5
    // points.
    auto image = Image::fromGrey(luma, 3, 2, 4, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelHeight(), 2);
    EXPECT_DOUBLE_EQ(image->size().width, 1.5);
    expectColor(image->pixelAt(1, 0), Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
    expectColor(image->pixelAt(2, 0), Color::white());
    expectColor(image->pixelAt(0, 1), Color(64 / 255.0, 64 / 255.0, 64 / 255.0, 1));

    // A null buffer, a zero width and a negative height are each refused.
    EXPECT_FALSE(Image::fromGrey(nullptr, 3, 2, 4));
    EXPECT_FALSE(Image::fromGrey(luma, 0, 2, 4));
    EXPECT_FALSE(Image::fromGrey(luma, 3, -1, 4));
    EXPECT_FALSE(Image::fromGrey(luma, 5, 1, 4)) << "rows shorter than the width";
}
