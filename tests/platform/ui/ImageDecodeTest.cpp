#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/EncodedJpeg.h"
#include "support/OversizedPicture.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ui;

constexpr std::uint32_t kDecodeRed = 0xdc1e1e;
constexpr std::uint32_t kDecodeBlue = 0x1e3cdc;

bool looksLike(const Color& actual, std::uint32_t rgb)
{
    auto near = [](double channel, std::uint32_t expected) { return std::abs(channel * 255 - static_cast<double>(expected)) < 24; };
    return near(actual.r, (rgb >> 16) & 0xff) && near(actual.g, (rgb >> 8) & 0xff) && near(actual.b, rgb & 0xff) && actual.a > 0.99;
}

class ImageDecodeTest : public test::CoreFixture {
protected:
    // These tests check the decoder itself, on the test's own thread.
    core::MainThreadAllowance decodeHere;
};

// A 519-byte progressive JPEG declaring 13,000 x 13,000 would have libjpeg
// keep a coefficient for every pixel of its three components (about 1 GB)
// and go over all of them (seconds of processor time): it is refused from
// its header.
TEST_F(ImageDecodeTest, AProgressiveJpegLyingAboutItsSizeIsRefusedFromItsHeader)
{
    const std::string lying = test::lyingProgressiveJpeg(13000, 13000);
    ASSERT_LT(lying.size(), 600u);
    std::string failure;
    const double before = test::threadCpuSeconds();
    auto image = Image::fromData(lying, 1, { 300, 300 }, &failure);
    const double spent = test::threadCpuSeconds() - before;
    EXPECT_FALSE(image);
    EXPECT_EQ(failure, "decoding the picture would take 970 MB, more than the 160 MB one picture may take");
    EXPECT_LT(spent, 1.0) << "processor seconds on a refusal";
}

// Each scan of a progressive JPEG goes over the whole frame: a small file of
// thousands of scans would cost minutes of processor time.
TEST_F(ImageDecodeTest, AJpegOfTooManyScansIsRefused)
{
    test::JpegPicture picture { 64, 64, 3, test::cornerSamples(64, 64, kDecodeRed, kDecodeBlue) };
    picture.scanPerCoefficient = true;
    std::string failure;
    EXPECT_FALSE(Image::fromData(test::encodeJpeg(picture), 1, {}, &failure));
    EXPECT_EQ(failure, "the picture has more than 100 scans");
    picture.components = 1; // 64 scans
    picture.samples.resize(64 * 64);
    EXPECT_TRUE(Image::fromData(test::encodeJpeg(picture), 1, {}, &failure)) << failure;
}

TEST_F(ImageDecodeTest, RealJpegsOfEveryLayoutDecodeUprightAtTheSizeAsked)
{
    auto rgb = [](bool progressive, int orientation = 1) {
        test::JpegPicture picture { 640, 480, 3, test::cornerSamples(640, 480, kDecodeRed, kDecodeBlue) };
        picture.progressive = progressive;
        picture.orientation = orientation;
        return test::encodeJpeg(picture);
    };
    test::JpegPicture grey { 320, 200, 1, std::vector<std::uint8_t>(320 * 200, 0x80) };
    grey.progressive = true;
    // Inverted CMYK (255 is no ink): no cyan or black, much magenta and
    // yellow, is red.
    std::vector<std::uint8_t> cmyk;
    for (int i = 0; i < 160 * 120; ++i)
        cmyk.insert(cmyk.end(), { 0xdc, 0x1e, 0x1e, 0xff });
    struct Case {
        const char* what;
        std::string bytes;
        Size cover;
        Size decoded;
        Point red; // a pixel of the red quarter, and one of the blue rest
        Point blue;
    };
    const Case cases[] {
        { "a progressive photo at its own size", rgb(true), {}, { 640, 480 }, { 100, 100 }, { 600, 400 } },
        { "a progressive photo as a thumbnail", rgb(true), { 100, 100 }, { 134, 100 }, { 20, 20 }, { 120, 90 } },
        { "a baseline photo shrunk by a third", rgb(false), { 320, 320 }, { 427, 320 }, { 50, 50 }, { 400, 300 } },
        // Turned a quarter clockwise: shown 480 x 640, so a portrait tile of
        // 100 x 200 is covered at 150 x 200, the red quarter top right.
        { "a photo turned by EXIF, for a portrait tile", rgb(true, 6), { 100, 200 }, { 150, 200 }, { 130, 20 }, { 20, 180 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, c.cover, &failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), c.decoded);
        EXPECT_TRUE(looksLike(image->pixelAt(static_cast<int>(c.red.x), static_cast<int>(c.red.y)), kDecodeRed));
        EXPECT_TRUE(looksLike(image->pixelAt(static_cast<int>(c.blue.x), static_cast<int>(c.blue.y)), kDecodeBlue));
    }

    auto greyImage = Image::fromData(test::encodeJpeg(grey), 1, { 100, 100 });
    ASSERT_TRUE(greyImage);
    EXPECT_EQ(greyImage->pixelSize(), Size(160, 100));
    EXPECT_TRUE(looksLike(greyImage->pixelAt(80, 50), 0x808080));
    auto cmykImage = Image::fromData(test::encodeJpeg({ 160, 120, 4, cmyk }));
    ASSERT_TRUE(cmykImage);
    EXPECT_EQ(cmykImage->pixelSize(), Size(160, 120));
    EXPECT_TRUE(looksLike(cmykImage->pixelAt(80, 60), kDecodeRed));
}

TEST_F(ImageDecodeTest, EachExifOrientationIsShownUpright)
{
    struct Case {
        int orientation;
        Size shown;
        Point red; // the middle of the quarter where the stored top-left quarter is shown
    };
    const Case cases[] {
        { 1, { 64, 32 }, { 16, 8 } }, { 2, { 64, 32 }, { 48, 8 } }, { 3, { 64, 32 }, { 48, 24 } }, { 4, { 64, 32 }, { 16, 24 } },
        { 5, { 32, 64 }, { 8, 16 } }, { 6, { 32, 64 }, { 24, 16 } }, { 7, { 32, 64 }, { 24, 48 } }, { 8, { 32, 64 }, { 8, 48 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        test::JpegPicture picture { 64, 32, 3, test::cornerSamples(64, 32, kDecodeRed, kDecodeBlue) };
        picture.orientation = c.orientation;
        auto image = Image::fromData(test::encodeJpeg(picture));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelSize(), c.shown);
        const int x = static_cast<int>(c.red.x);
        const int y = static_cast<int>(c.red.y);
        EXPECT_TRUE(looksLike(image->pixelAt(x, y), kDecodeRed));
        // The point opposite through the centre is in the blue rest.
        EXPECT_TRUE(looksLike(image->pixelAt(static_cast<int>(c.shown.width) - 1 - x, static_cast<int>(c.shown.height) - 1 - y), kDecodeBlue));
    }
}

// The cap on what is kept is a count of pixels, not a side; and a picture
// decoded whole keeps only what the decode budget leaves beside its whole
// bitmap (5792 x 5792 x 4 bytes, 128 MB of the 160).
TEST_F(ImageDecodeTest, TheKeptSizeIsAPixelCountAndWhatTheBudgetLeaves)
{
    struct Case {
        const char* what;
        std::string bytes;
        Size kept;
    };
    const Case cases[] {
        { "a long JPEG", test::flatGreyJpeg(16000, 2000), { 11586, 1449 } },
        { "a PNG at the whole-decode cap", test::declaredPng(5792, 5792), { 2897, 2897 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, {}, &failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), c.kept);
    }
}

} // namespace
