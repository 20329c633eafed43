#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/EncodedJpeg.h"
#include "support/HeapPeak.h"
#include "support/OversizedPicture.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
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
        { "an interlaced PNG at the whole-decode cap", test::declaredPng(5792, 5792, true), { 2884, 2884 } },
        // Row by row: only rows are held besides the kept bitmap.
        { "a PNG of rows as large", test::declaredPng(5792, 5792), { 4096, 4096 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, {}, &failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), c.kept);
    }
}

std::string littleEndian(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    return out;
}

// `bytes` with `field` written over them at `at`.
std::string patched(std::string bytes, std::size_t at, const std::string& field)
{
    bytes.replace(at, field.size(), field);
    return bytes;
}

// Whatever a picture's header, chunks, samples or scans say, its decode is
// refused from what they declare, or decodes holding no more than the
// picture needs (checked where the heap can be watched): text and ICC
// chunks are never inflated, a file is read piece by piece and only as far
// as its data goes, and no loader is handed a header that would have it
// reserve more.
TEST_F(ImageDecodeTest, EveryKindIsRefusedOrDecodedWithinBoundsWhateverItsHeaderAndChunks)
{
    constexpr std::size_t kMB = 1024 * 1024;
    test::JpegPicture arithmetic { 64, 64, 3, test::cornerSamples(64, 64, kDecodeRed, kDecodeBlue) };
    arithmetic.arithmetic = true;
    test::TiffPicture extraSamples;
    extraSamples.width = extraSamples.height = extraSamples.rowsPerStrip = 256;
    extraSamples.samples = 10000;
    extraSamples.withoutRows = true;
    const std::string bmp = test::bmpPicture(40, 30, kDecodeRed);
    // The 26 bytes of a BMP whose header claims to be 1 GB long.
    const std::string bmpOfHugeHeader("BM\0\0\0\0\0\0\0\0\0\0\0\0\xf2\xff\xff\x3f\0\0\0\0\0\0\0\0", 26);
    struct Case {
        const char* what;
        std::string bytes;
        Size decoded; // zero: refused
        const char* failure;
        std::size_t mostHeap;
    };
    const Case cases[] {
        { "a PNG of 40 zTXt chunks of 7.9 MB", test::pngWithTextChunks("zTXt", 40, 7'900'000), { 16, 16 }, "", 2 * kMB },
        { "a PNG of 40 iTXt chunks of 7.9 MB", test::pngWithTextChunks("iTXt", 40, 7'900'000), { 16, 16 }, "", 2 * kMB },
        { "a PNG of an ICC profile of 7.9 MB", test::pngWithTextChunks("iCCP", 1, 7'900'000), { 16, 16 }, "", 2 * kMB },
        { "a TIFF of 10,000 samples a pixel", test::encodeTiff(extraSamples), {},
          "the picture's rows hold 625 MB of samples, more than the 512 MB one picture may have", 2 * kMB },
        { "a grey progressive JPEG of 100 scans", test::progressiveScansJpeg(6000, 6000, 100), {},
          "the picture's scans go over more than 2147483648 coefficients, more than one picture may cost", 2 * kMB },
        { "an arithmetic-coded JPEG", test::encodeJpeg(arithmetic), {},
          "the picture is coded arithmetically, which is not decoded here", 2 * kMB },
        { "a BMP whose header claims 1 GB", bmpOfHugeHeader, {}, "the picture's header is not one of a BMP", 2 * kMB },
        { "a BMP whose rows start 100 MB in", patched(bmp, 10, littleEndian(100 * kMB, 4)), {}, "the picture's rows start at byte", 2 * kMB },
        { "a BMP of a million colours", patched(bmp, 46, littleEndian(1'000'000, 4)), {}, "the picture's header is not one of a BMP", 2 * kMB },
        { "a GIF whose first frame is far larger than its screen", test::gifPicture(1, 1, 20000, 20000, 1), {},
          "the picture's first frame declares 20000 x 20000 pixels", 2 * kMB },
        { "a GIF of 200 frames", test::gifPicture(300, 300, 300, 300, 200), { 300, 300 }, "", 4 * kMB },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        std::shared_ptr<Image> image;
        std::size_t heap = 0;
        {
            test::HeapPeak watch;
            image = Image::fromData(c.bytes, 1, {}, &failure);
            heap = watch.peak();
        }
        if (c.decoded.width == 0) {
            EXPECT_FALSE(image);
            EXPECT_NE(failure.find(c.failure), std::string::npos) << "failure: " << failure;
        } else {
            ASSERT_TRUE(image) << failure;
            EXPECT_EQ(image->pixelSize(), c.decoded);
        }
        EXPECT_LE(heap, c.mostHeap);
    }

    // Files are read piece by piece, only as far as the picture's data: a
    // small picture padded to many megabytes costs a small picture's heap.
    test::JpegPicture photo { 64, 48, 3, test::cornerSamples(64, 48, kDecodeRed, kDecodeBlue) };
    const struct {
        const char* what;
        std::string bytes;
        Size decoded;
        std::size_t mostHeap;
    } files[] {
        { "a JPEG padded to 60 MB with EXIF blocks", test::paddedJpeg(test::encodeJpeg(photo), 60 * kMB), { 64, 48 }, 2 * kMB },
        { "a BMP with 20 MB after its rows", test::bmpPicture(1000, 1000, kDecodeRed, 20 * kMB), { 1000, 1000 }, 12 * kMB },
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        const auto path = std::filesystem::path(home()) / "picture";
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
        std::string failure;
        std::shared_ptr<Image> image;
        std::size_t heap = 0;
        {
            test::HeapPeak watch;
            image = Image::fromFile(path.string(), 1, {}, &failure);
            heap = watch.peak();
        }
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), f.decoded);
        EXPECT_TRUE(looksLike(image->pixelAt(2, 2), kDecodeRed));
        EXPECT_LE(heap, f.mostHeap);
    }
}

// The kinds decoded by their own libraries here show as the others do: a
// TIFF's strips a band at a time, turned upright by its orientation tag;
// an interlaced PNG; a GIF's first frame.
TEST_F(ImageDecodeTest, TiffsInterlacedPngsAndGifsDecodeUpright)
{
    test::TiffPicture tiff;
    tiff.width = 64;
    tiff.height = 32;
    tiff.rowsPerStrip = 5; // strips that end inside the kept rows
    tiff.colourAt = [](int x, int y) { return x < 32 && y < 16 ? kDecodeRed : kDecodeBlue; };
    auto upright = Image::fromData(test::encodeTiff(tiff));
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->pixelSize(), Size(64, 32));
    EXPECT_TRUE(looksLike(upright->pixelAt(16, 8), kDecodeRed));
    EXPECT_TRUE(looksLike(upright->pixelAt(48, 24), kDecodeBlue));

    tiff.orientation = 6; // stored turned: shown a quarter clockwise
    auto turned = Image::fromData(test::encodeTiff(tiff), 1, { 16, 32 });
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->pixelSize(), Size(16, 32));
    EXPECT_TRUE(looksLike(turned->pixelAt(12, 8), kDecodeRed));
    EXPECT_TRUE(looksLike(turned->pixelAt(4, 24), kDecodeBlue));

    test::TiffPicture grey;
    grey.width = 20;
    grey.height = 10;
    grey.samples = 1;
    EXPECT_TRUE(Image::fromData(test::encodeTiff(grey)));
    // A first directory of no tags at all is refused, as any without a size.
    std::string failure;
    EXPECT_FALSE(Image::fromData(std::string("II\x2a\x00\x08\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14), 1, {}, &failure));
    EXPECT_FALSE(failure.empty());

    auto interlaced = Image::fromData(test::declaredPng(333, 77, true));
    ASSERT_TRUE(interlaced);
    EXPECT_EQ(interlaced->pixelSize(), Size(333, 77));
    EXPECT_TRUE(looksLike(interlaced->pixelAt(300, 70), 0x000000));

    auto gif = Image::fromData(test::gifPicture(30, 20, 30, 20, 3));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->pixelSize(), Size(30, 20));
    EXPECT_TRUE(looksLike(gif->pixelAt(15, 10), kDecodeRed));
}

} // namespace
