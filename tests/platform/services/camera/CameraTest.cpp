/*
 * Tests the camera sources behind the scanners. Camera::defaultSource() picks a source from an
 * installed one, the frame-folder setting or the device setting. V4L2FrameSource::findDevice()
 * passes over files that are not capture devices. ImageFolderFrameSource shows a folder's pictures
 * in turn, decoding them as other pictures are and logging each unusable file once. CameraFrame
 * turns RGBA rows or a luma plane into a packed luma buffer.
 */
#include "platform/services/camera/Camera.h"

#include "platform/core/Config.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/services/camera/ImageFolderFrameSource.h"
#include "platform/services/camera/PushedFrameSource.h"
#include "platform/services/camera/V4L2FrameSource.h"
#include "platform/ui/Image.h"
#include "support/CoreFixture.h"
#include "support/EncodedGif.h"
#include "support/LogCapture.h"
#include "support/OversizedPicture.h"
#include "support/QRCodePicture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class CameraTest : public test::CoreFixture {
protected:
    // The installed source is cleared and the configuration reloaded before the base teardown, so
    // a source or variable set by one test cannot carry into the next.
    void TearDown() override
    {
        services::Camera::setInstalledSource(nullptr);
        core::Config::reload();
        CoreFixture::TearDown();
    }

    // Creates the folder and any missing parents under the fixture's home directory; a folder that
    // already exists is left as it is.
    std::string makeFolder(const std::string& name)
    {
        const std::string folder = home() + "/" + name;
        fs::create_directories(folder);
        return folder;
    }
};

} // namespace

TEST_F(CameraTest, TheScannersCameraIsTheInstalledOneThenTheFrameFolderThenTheDevice)
{
    const std::string frames = makeFolder("frames");
    {
        // With both variables set, the frame folder wins over the device; the configuration is
        // reloaded after each change so that defaultSource() sees the new values.
        test::ScopedEnv folder("SKARVO_CAMERA_FRAMES", frames);
        test::ScopedEnv device("SKARVO_CAMERA", "/dev/video7");
        core::Config::reload();
        auto source = std::dynamic_pointer_cast<services::ImageFolderFrameSource>(services::Camera::defaultSource());
        ASSERT_TRUE(source);
        EXPECT_EQ(source->folder(), frames);
        EXPECT_EQ(source->description(), "frames in " + frames);

        auto pushed = std::make_shared<services::PushedFrameSource>();
        // An installed source comes before both variables; clearing it again leaves the next block
        // to test the device setting alone.
        services::Camera::setInstalledSource(pushed);
        EXPECT_EQ(services::Camera::defaultSource(), pushed);
        services::Camera::setInstalledSource(nullptr);
    }
    {
        // With only the device variable set, the V4L2 source is chosen and its description is the
        // device path.
        test::ScopedEnv device("SKARVO_CAMERA", "/dev/video7");
        core::Config::reload();
        auto source = services::Camera::defaultSource();
        ASSERT_TRUE(std::dynamic_pointer_cast<services::V4L2FrameSource>(source));
        EXPECT_EQ(source->description(), "/dev/video7");
        test::LogCapture logs;
        EXPECT_FALSE(source->start()); // no such device here
        EXPECT_FALSE(source->isStarted());
        EXPECT_FALSE(source->nextFrame());
    }
    {
        // The value none asks for no camera, so no source is given at all.
        test::ScopedEnv device("SKARVO_CAMERA", "none");
        core::Config::reload();
        EXPECT_EQ(services::Camera::defaultSource(), nullptr);
    }
}

TEST_F(CameraTest, DeviceSearchPassesOverWhatIsNotACaptureDevice)
{
    const std::string dev = makeFolder("dev");
    // A regular file and a directory named like video devices are both passed over, as is a folder
    // that does not exist.
    std::ofstream(dev + "/video0") << "not a device";
    fs::create_directories(dev + "/video1");
    EXPECT_EQ(services::V4L2FrameSource::findDevice(dev), std::nullopt);
    EXPECT_EQ(services::V4L2FrameSource::findDevice(home() + "/missing"), std::nullopt);
    // /dev/null is a character device but no camera.
    EXPECT_EQ(services::V4L2FrameSource::findDevice("/dev/null/.."), std::nullopt);
}

TEST_F(CameraTest, AFrameFolderShowsItsPicturesInTurnAndSkipsTheRest)
{
    // The reader's worker decodes the frames; here, the test's thread.
    core::MainThreadAllowance decodeHere;
    // Only a.png and b.png are usable: notes.txt is not a picture, c.png has a PNG start but
    // broken data, and sub.png is a directory, which is skipped without a log line.
    const std::string folder = makeFolder("frames");
    ASSERT_TRUE(test::QRCodePicture::make("a", 2).writePng(folder + "/a.png"));
    ASSERT_TRUE(test::QRCodePicture::make("b", 2).placedOn(100, 60, 0, 0).writePng(folder + "/b.png"));
    std::ofstream(folder + "/notes.txt") << "not a picture";
    std::ofstream(folder + "/c.png") << "\x89PNG broken";
    fs::create_directories(folder + "/sub.png");

    services::ImageFolderFrameSource source(folder);
    EXPECT_FALSE(source.nextFrame()) << "nothing before start";
    ASSERT_TRUE(source.start());
    test::LogCapture logs;
    std::vector<int> widths;
    // Five frames over the two usable pictures show the round wrapping: a, b, a, b, a, where b is
    // 100 pixels wide after placedOn.
    for (int i = 0; i < 5; ++i) {
        auto frame = source.nextFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(frame->isValid());
        widths.push_back(frame->width);
    }
    const int a = test::QRCodePicture::make("a", 2).width;
    EXPECT_EQ(widths, (std::vector<int> { a, 100, a, 100, a }));
    // Each unusable file is reported once, not on every round.
    EXPECT_EQ(logs.lines().size(), 2u) << logs.text();
    EXPECT_TRUE(logs.contains("c.png skipped"));
    EXPECT_TRUE(logs.contains("notes.txt skipped"));

    // A picture put there while running is seen in its turn; one taken away is not.
    fs::remove(folder + "/a.png");
    ASSERT_TRUE(test::QRCodePicture::make("d", 2).placedOn(50, 50, 0, 0).writePng(folder + "/d.png"));
    // The round last showed a, so b comes next; a is gone, and d, which sorts after b, follows
    // before the round returns to b.
    EXPECT_EQ(source.nextFrame()->width, 100);
    EXPECT_EQ(source.nextFrame()->width, 50);
    EXPECT_EQ(source.nextFrame()->width, 100);

    // After stop() no frame is given, and once the folder is removed, start() fails.
    source.stop();
    EXPECT_FALSE(source.nextFrame());
    fs::remove_all(folder);
    test::LogCapture quiet;
    EXPECT_FALSE(source.start());
}

// The folder's pictures are decoded as every picture is, within the same
// bounds, and seen as shown on white.
TEST_F(CameraTest, AFrameFolderDecodesItsPicturesAsEveryPictureIs)
{
    core::MainThreadAllowance decodeHere;
    const std::string folder = makeFolder("frames");
    // Binary mode writes the PNG and GIF bytes exactly as given.
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    };
    // Clear pixels whose colour is black: the camera sees the white beneath.
    const auto clear = ui::Image::filled(30, 20, ui::Color::clear())->pngData();
    write("a-clear.png", std::string(clear.begin(), clear.end()));
    // The header claims 50000 x 50000 pixels, so the file is refused under the same size bound as
    // other pictures and logged, as checked below.
    write("b-bomb.png", test::declaredPng(50000, 50000));
    test::GifPicture gif;
    gif.screenWidth = gif.width = 40;
    gif.screenHeight = gif.height = 10;
    gif.colours = { 0x000000, 0xffffff };
    // Colour 0 is black for the left 20 columns and colour 1 is white for the right 20, so on the
    // first row luma[5] is 0 and luma[35] is 255.
    gif.indexAt = [](int x, int) { return x < 20 ? 0 : 1; };
    write("c-halves.gif", test::encodeGif(gif));

    services::ImageFolderFrameSource source(folder);
    ASSERT_TRUE(source.start());
    test::LogCapture logs;
    // Files come in name order: a-clear first, b-bomb skipped, then c-halves second.
    auto first = source.nextFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, 30);
    EXPECT_EQ(first->luma[0], 255);
    auto second = source.nextFrame();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->width, 40);
    EXPECT_EQ(second->luma[5], 0);
    EXPECT_EQ(second->luma[35], 255);
    EXPECT_TRUE(logs.contains("b-bomb.png skipped: the picture declares 50000 x 50000 pixels")) << logs.text();
}

TEST_F(CameraTest, FramesAreTheLumaOfThePictures)
{
    // Two rows of two pixels, ten bytes a row (two of them padding).
    const std::uint8_t rgba[] = { 255, 255, 255, 255, 0, 0, 0, 255, 9, 9, 255, 0, 0, 255, 0, 0, 255, 255, 9, 9 };
    // The arguments are the pixels, width 2, height 2, a stride of 10 bytes and 4 bytes a pixel.
    // The second row's pixels 255,0,0 and 0,0,255 give 76 and 28, so the first byte of each pixel
    // is read as red, and the padding 9s never reach the luma.
    const auto frame = services::CameraFrame::fromRGB(rgba, 2, 2, 10, 4);
    EXPECT_EQ(frame.luma, (std::vector<std::uint8_t> { 255, 0, 76, 28 }));
    // Width 3 at 4 bytes a pixel needs 12 bytes a row, more than the stride of 10.
    EXPECT_FALSE(services::CameraFrame::fromRGB(rgba, 3, 2, 10, 4).isValid()); // rows too short
    // A size of 2 bytes a pixel gives an invalid frame, as does a null pointer below.
    EXPECT_FALSE(services::CameraFrame::fromRGB(rgba, 2, 2, 10, 2).isValid());
    EXPECT_FALSE(services::CameraFrame::fromRGB(nullptr, 2, 2, 10, 4).isValid());

    const std::uint8_t plane[] = { 1, 2, 9, 3, 4, 9 };
    // Only width bytes are taken from each 3-byte row, which drops the padding 9s and leaves 1, 2,
    // 3, 4.
    EXPECT_EQ(services::CameraFrame::fromLumaPlane(plane, 2, 2, 3).luma, (std::vector<std::uint8_t> { 1, 2, 3, 4 }));
    // A width of 4 is more than the stride of 3, so the frame is invalid.
    EXPECT_FALSE(services::CameraFrame::fromLumaPlane(plane, 4, 1, 3).isValid());
}
