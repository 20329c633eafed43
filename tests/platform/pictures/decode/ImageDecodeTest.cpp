#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"

#include "support/CoreFixture.h"
#include "support/EncodedGif.h"
#include "support/EncodedJpeg.h"
#include "support/HeapPeak.h"
#include "support/OversizedPicture.h"
#include "support/ThreadCpuTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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
          "decoding the picture would take 627 MB, more than the 160 MB one picture may take", 2 * kMB },
        { "a grey progressive JPEG of 100 scans", test::progressiveScansJpeg(6000, 6000, 100), {},
          "s of processor time, more than the 2 s one picture may take", 2 * kMB },
        { "an arithmetic-coded JPEG", test::encodeJpeg(arithmetic), {},
          "the picture is coded arithmetically, which is not decoded here", 2 * kMB },
        { "a BMP whose header claims 1 GB", bmpOfHugeHeader, {}, "the picture's header is not one of a BMP", 2 * kMB },
        { "a BMP whose rows start 100 MB in", patched(bmp, 10, littleEndian(100 * kMB, 4)), {}, "the picture's rows start at byte", 2 * kMB },
        { "a BMP of a million colours", patched(bmp, 46, littleEndian(1'000'000, 4)), {}, "the picture's header is not one of a BMP", 2 * kMB },
        { "a GIF whose first frame is far larger than its screen", test::gifPicture(1, 1, 20000, 20000, 1), {},
          "the picture declares 20000 x 20000 pixels", 2 * kMB },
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

// What decoding a picture costs the processor is known from what it
// declares, counted as its decoder would go over it: every tile at its full
// declared size, every scan, every row of every pass, samples of any depth.
// One that would cost more than a picture may is refused from its header,
// before any of that work is done: no file here takes more than a few
// hundred kilobytes, yet each of them cost seconds to minutes to decode.
TEST_F(ImageDecodeTest, APictureThatWouldCostTooMuchProcessorTimeIsRefusedFromItsHeader)
{
    test::TiffPicture tiles;
    tiles.width = 16;
    tiles.height = 4096;
    tiles.samples = 1;
    tiles.tileWidth = 4'194'304;
    tiles.tileHeight = 16;
    tiles.onePiece = true;
    // A GIF's screen and frame of 16384 x 16384, its codes cut short.
    std::string gif = test::gifPicture(1, 1, 1, 1, 1);
    for (std::size_t at : { 6u, 8u, 32u, 34u })
        gif = patched(gif, at, littleEndian(16384, 2));
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] {
        { "a TIFF of 16 x 4096 in tiles 4,194,304 wide, each the same zero tile", test::encodeTiff(tiles) },
        { "a 16-bit RGBA PNG of 8192 x 8192", test::zeroPng(8192, 8192, 16, 6) },
        { "a 1-bit PNG of 16384 x 16384", test::zeroPng(16384, 16384, 1, 0) },
        { "an interlaced 16-bit RGBA PNG of 5792 x 5792", test::zeroPng(5792, 5792, 16, 6, true) },
        { "a grey progressive JPEG of 8000 x 8000 in 100 scans", test::progressiveBandsJpeg(8000, 8000, 100) },
        { "a GIF of 16384 x 16384", gif },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(c.bytes.size(), 600'000u);
        std::string failure;
        std::shared_ptr<Image> image;
        std::size_t heap = 0;
        {
            test::HeapPeak watch;
            image = Image::fromData(c.bytes, 1, { 300, 300 }, &failure);
            heap = watch.peak();
        }
        EXPECT_FALSE(image);
        EXPECT_NE(failure.find("s of processor time, more than the 2 s one picture may take"), std::string::npos) << failure;
        EXPECT_LE(heap, 2u * 1024 * 1024);
    }
}

// Ordinary pictures, however large, still decode within those bounds: a
// phone's photo as a poster and for the screen, baseline or progressive, a
// photo of 8000 x 8000 and one of 200 megapixels, a poster of 5792 x 5792.
TEST_F(ImageDecodeTest, OrdinaryLargePicturesStillDecode)
{
    // A photo's smooth colours and grain.
    test::JpegPicture photo { 4000, 3000, 3, std::vector<std::uint8_t>(4000 * 3000 * 3) };
    std::uint32_t grain = 12345;
    for (std::size_t i = 0; i < photo.samples.size(); ++i) {
        grain = grain * 1664525u + 1013904223u;
        const auto x = static_cast<int>(i / 3 % 4000);
        photo.samples[i] = static_cast<std::uint8_t>(std::clamp(x * 255 / 4000 + static_cast<int>(grain >> 28) - 8, 0, 255));
    }
    photo.quality = 92;
    const std::string baseline = test::encodeJpeg(photo);
    photo.progressive = true;
    const std::string progressive = test::encodeJpeg(photo);
    struct Case {
        const char* what;
        const std::string& bytes;
        Size cover;
        Size decoded;
    };
    const std::string large = test::flatGreyJpeg(8000, 8000);
    const std::string largest = test::flatGreyJpeg(16320, 12240);
    const std::string poster = test::gradientPng(5792, 5792, 0);
    const Case cases[] {
        { "a phone's photo as a poster", baseline, { 300, 300 }, { 400, 300 } },
        { "a phone's photo for the screen", baseline, { 750, 1334 }, { 1779, 1334 } },
        { "a progressive photo as a poster", progressive, { 300, 300 }, { 400, 300 } },
        { "a progressive photo for the screen", progressive, { 750, 1334 }, { 1779, 1334 } },
        { "a photo of 8000 x 8000 for the screen", large, { 750, 1334 }, { 1334, 1334 } },
        { "a photo of 200 megapixels for the screen", largest, { 750, 1334 }, { 1779, 1334 } },
        { "a poster of 5792 x 5792", poster, { 750, 1334 }, { 1334, 1334 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, c.cover, &failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), c.decoded);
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

// Shown aspect-filled, a banner far wider than its view keeps only the
// middle the view shows, at the size shown; shown whole, it is kept no wider
// than a bitmap that still draws scaled (one 32767 wide comes out blank).
TEST_F(ImageDecodeTest, AnAspectFilledPictureKeepsOnlyTheMiddleItShowsAndEveryKeptPictureDraws)
{
    // 32767 x 360: red grows from left to right.
    const std::string banner = test::gradientPng(32767, 360, 0);
    auto redAt = [](const Image& image, int x, int y) { return image.pixelAt(x, y).r * 255; };
    std::string failure;
    auto filled = Image::fromData(banner, 1, { 750, 360 }, &failure, true);
    ASSERT_TRUE(filled) << failure;
    EXPECT_EQ(filled->pixelSize(), Size(750, 360));
    EXPECT_NEAR(filled->keptPart().width, 750.0 / 32767, 1e-9);
    // The picture's middle columns, 16008 to 16757.
    EXPECT_NEAR(redAt(*filled, 0, 180), 16008 * 255 / 32766, 1.01);
    EXPECT_NEAR(redAt(*filled, 749, 180), 16757 * 255 / 32766, 1.01);
    auto drawn = filled->scaledTo(375, 180);
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->pixelAt(187, 90).a, 1, 0.01);
    EXPECT_NEAR(redAt(*drawn, 187, 90), 127, 2);

    // A JPEG makes only the columns and rows it keeps; one turned by EXIF
    // is cut as it is shown. The photo's top left quarter is red as stored.
    struct Cut {
        const char* what;
        int orientation;
        Size cover;
        Size kept;
        Point red;
        Point blue;
    };
    const Cut cuts[] {
        { "its middle 480 x 480", 1, { 100, 100 }, { 100, 100 }, { 20, 20 }, { 80, 80 } },
        { "its middle rows, at half its size", 1, { 320, 60 }, { 320, 60 }, { 40, 10 }, { 280, 50 } },
        { "turned: its middle 480 x 480 as shown", 6, { 100, 100 }, { 100, 100 }, { 80, 20 }, { 20, 80 } },
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        test::JpegPicture photo { 640, 480, 3, test::cornerSamples(640, 480, kDecodeRed, kDecodeBlue) };
        photo.orientation = c.orientation;
        auto cut = Image::fromData(test::encodeJpeg(photo), 1, c.cover, &failure, true);
        ASSERT_TRUE(cut) << failure;
        EXPECT_EQ(cut->pixelSize(), c.kept);
        EXPECT_TRUE(looksLike(cut->pixelAt(static_cast<int>(c.red.x), static_cast<int>(c.red.y)), kDecodeRed));
        EXPECT_TRUE(looksLike(cut->pixelAt(static_cast<int>(c.blue.x), static_cast<int>(c.blue.y)), kDecodeBlue));
    }

    for (const Size cover : { Size { 750, 360 }, Size {} }) {
        SCOPED_TRACE(cover.width);
        auto whole = Image::fromData(banner, 1, cover, &failure);
        ASSERT_TRUE(whole) << failure;
        EXPECT_EQ(whole->pixelSize(), Size(16384, 181));
        EXPECT_EQ(whole->keptPart(), Size(1, 1));
        auto shown = whole->scaledTo(750, 8);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(shown->pixelAt(375, 4).a, 1, 0.01);
        EXPECT_NEAR(redAt(*shown, 375, 4), 127, 2);
    }
}

// A GIF shows its first frame on its screen, clear where the frame does not
// reach and where its colour is the transparent one; a first frame that does
// not fit on the screen makes it larger, as browsers show it; an interlaced
// frame's rows come in their places; and a frame is decoded a row at a time,
// so that one larger than any picture decoded whole decodes.
TEST_F(ImageDecodeTest, AGifShowsItsFirstFrameOnItsScreen)
{
    const std::vector<std::uint32_t> colours { kDecodeRed, kDecodeBlue, 0x00ff00 };
    auto gif = [&](int screenWidth, int screenHeight, int left, int top, int width, int height) {
        test::GifPicture picture;
        picture.screenWidth = screenWidth;
        picture.screenHeight = screenHeight;
        picture.left = left;
        picture.top = top;
        picture.width = width;
        picture.height = height;
        picture.colours = colours;
        return picture;
    };
    auto placed = gif(40, 30, 10, 5, 20, 10);
    placed.transparentIndex = 2;
    placed.indexAt = [](int x, int y) { return x < 10 ? 0 : y < 5 ? 1 : 2; };
    auto interlaced = gif(30, 20, 0, 0, 30, 20);
    interlaced.interlaced = true;
    interlaced.indexAt = [](int, int y) { return y % 2; };
    auto tooLarge = gif(1, 1, 0, 0, 60, 40);
    tooLarge.indexAt = [](int x, int) { return x < 30 ? 0 : 1; };
    auto pastTheScreen = gif(10, 10, 20, 20, 10, 10);
    auto large = gif(6000, 6000, 0, 0, 6000, 6000);
    large.colours = { kDecodeBlue, kDecodeRed };

    struct Point2 {
        int x;
        int y;
        std::uint32_t rgb; // 0: clear
    };
    struct Case {
        const char* what;
        std::string bytes;
        Size cover;
        Size decoded;
        std::vector<Point2> pixels;
    };
    const Case cases[] {
        { "a frame placed on its screen", test::encodeGif(placed), {}, { 40, 30 },
          { { 5, 5, 0 }, { 15, 7, kDecodeRed }, { 25, 7, kDecodeBlue }, { 25, 12, 0 }, { 35, 25, 0 } } },
        { "an interlaced frame", test::encodeGif(interlaced), {}, { 30, 20 },
          { { 3, 0, kDecodeRed }, { 3, 1, kDecodeBlue }, { 3, 6, kDecodeRed }, { 3, 17, kDecodeBlue }, { 3, 18, kDecodeRed } } },
        { "a first frame larger than its screen", test::encodeGif(tooLarge), {}, { 60, 40 },
          { { 10, 30, kDecodeRed }, { 50, 30, kDecodeBlue } } },
        { "a first frame past its screen", test::encodeGif(pastTheScreen), {}, { 30, 30 }, { { 5, 5, 0 }, { 25, 25, kDecodeRed } } },
        { "a frame of 6000 x 6000, as a poster", test::encodeGif(large), { 300, 300 }, { 300, 300 }, { { 150, 150, kDecodeBlue } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string failure;
        auto image = Image::fromData(c.bytes, 1, c.cover, &failure);
        ASSERT_TRUE(image) << failure;
        EXPECT_EQ(image->pixelSize(), c.decoded);
        for (const auto& p : c.pixels) {
            SCOPED_TRACE(p.x * 1000 + p.y);
            if (p.rgb == 0)
                EXPECT_EQ(image->pixelAt(p.x, p.y).a, 0);
            else
                EXPECT_TRUE(looksLike(image->pixelAt(p.x, p.y), p.rgb));
        }
    }
}

// The process's resident memory, in bytes.
std::size_t residentBytes()
{
    std::size_t pages = 0;
    std::size_t resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A decode that held much memory hands what it freed back to the system as
// it ends: glibc would keep a worker's freed buffers for its own next
// allocations, so that each worker held on to its largest decode's.
TEST_F(ImageDecodeTest, ALargeDecodeHandsWhatItFreedBackToTheSystem)
{
    if (test::HeapPeak::available())
        GTEST_SKIP() << "the sanitizers' allocator keeps freed memory its own way";
    // Interlaced: decoded whole, 16 MB besides a small kept bitmap. The
    // first decode's buffer is a mapping of its own, which glibc then
    // takes as the size to keep in its heap for the next ones.
    const std::string picture = test::declaredPng(2000, 2000, true);
    std::size_t before = 0;
    std::size_t after = 0;
    std::thread worker([&] {
        Image::fromData(picture, 1, { 100, 100 });
        before = residentBytes();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(Image::fromData(picture, 1, { 100, 100 }));
        after = residentBytes();
    });
    worker.join();
    EXPECT_LT(after, before + 4 * 1024 * 1024) << "before " << before << ", after " << after;
}

} // namespace
