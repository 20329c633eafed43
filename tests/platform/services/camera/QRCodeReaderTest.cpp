#include "platform/services/camera/QRCodeReader.h"

#include "platform/core/MainLoop.h"
#include "platform/services/camera/CameraFrame.h"
#include "platform/services/camera/ImageFolderFrameSource.h"
#include "platform/services/camera/PushedFrameSource.h"
#include "support/CoreFixture.h"
#include "support/QRCodePicture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

services::CameraFrame frameOf(const test::QRCodePicture& picture)
{
    return { picture.width, picture.height, picture.luma };
}

class QRCodeReaderTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_source = std::make_shared<services::PushedFrameSource>();
        m_reader = services::QRCodeReader::create(m_source);
        m_reader->setSymbolsHandler([this](const std::vector<services::QRSymbol>& symbols) {
            EXPECT_TRUE(core::MainLoop::main().isMainThread());
            m_received.push_back(symbols);
        });
    }
    void TearDown() override
    {
        m_reader.reset();
        CoreFixture::TearDown();
    }

    // Steps the clock a scan interval at a time until the worker has read
    // `count` pictures: the next scan is due an interval after the worker
    // finished the last one, which may come after a single step was taken.
    bool advanceUntilFramesRead(std::uint64_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_reader->framesRead() < count) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            clock().advance(0.1);
            std::this_thread::yield();
        }
        return true;
    }

    // Waits, without running the main loop, until the worker has read
    // `count` pictures in all (a bound, not a delay: it returns at once
    // when they are read).
    bool waitForFramesRead(std::uint64_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_reader->framesRead() < count) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    std::shared_ptr<services::PushedFrameSource> m_source;
    std::shared_ptr<services::QRCodeReader> m_reader;
    std::vector<std::vector<services::QRSymbol>> m_received;
};

} // namespace

TEST_F(QRCodeReaderTest, DecodesRealQRPicturesAsTheyWereWritten)
{
    const char* texts[] = {
        "SKARVO-STB:86001003",
        "86001004",
        "客厅的机顶盒",
        "https://operator.example/pair?box=86001005&k=a%20b",
        "  spaces kept  ",
    };
    for (const char* text : texts) {
        auto picture = test::QRCodePicture::make(text);
        ASSERT_GT(picture.width, 0) << text;
        const auto symbols = m_reader->scan(frameOf(picture.placedOn(320, 240, 40, 20)));
        ASSERT_EQ(symbols.size(), 1u) << text;
        EXPECT_EQ(symbols[0].type, "QR-Code");
        EXPECT_EQ(symbols[0].data, text);
    }
}

TEST_F(QRCodeReaderTest, ReadsOnlyInsideTheScanCrop)
{
    // The code sits in the right half of a 400 x 200 picture.
    auto picture = test::QRCodePicture::make("SKARVO-STB:86001003", 3).placedOn(400, 200, 230, 30);
    const auto frame = frameOf(picture);
    struct Case {
        ui::Rect crop;
        bool found;
    };
    const Case cases[] = {
        { { 0, 0, 1, 1 }, true },
        { { 0, 0, 0.5, 1 }, false },
        { { 0.5, 0, 0.5, 1 }, true },
        { { 0.5, 0, 5, 5 }, true },   // cut to the picture
        { { 0.55, 0.1, 0, 0.5 }, false }, // no area
        { { -3, -3, 0.1, 0.1 }, false },
        { { std::nan(""), 0, 1, 1 }, false }, // NaN has no area
    };
    for (const Case& c : cases) {
        m_reader->setScanCrop(c.crop);
        EXPECT_EQ(m_reader->scan(frame).size(), c.found ? 1u : 0u)
            << c.crop.x() << "," << c.crop.y() << " " << c.crop.width() << "x" << c.crop.height();
    }

    EXPECT_EQ(services::QRCodeReader::scanCropFor({ 0, 0, 280, 280 }, { 280, 280 }), ui::Rect(0, 0, 1, 1));
    EXPECT_EQ(services::QRCodeReader::scanCropFor({ 70, 35, 140, 70 }, { 280, 140 }), ui::Rect(0.25, 0.25, 0.5, 0.5));
    EXPECT_EQ(services::QRCodeReader::scanCropFor({ 1, 1, 2, 2 }, { 0, 100 }), ui::Rect(0, 0, 1, 1));
}

TEST_F(QRCodeReaderTest, PicturesWithoutCodesOrWithBrokenSizesGiveNothing)
{
    const services::CameraFrame blank { 64, 64, std::vector<std::uint8_t>(64 * 64, 255) };
    const services::CameraFrame shortOfBytes { 64, 64, std::vector<std::uint8_t>(10, 0) };
    const services::CameraFrame noSize { 0, 0, {} };
    const services::CameraFrame negative { -5, 4, std::vector<std::uint8_t>(20, 0) };
    for (const auto* frame : { &blank, &shortOfBytes, &noSize, &negative })
        EXPECT_TRUE(m_reader->scan(*frame).empty());

    // Half a code is no code.
    auto picture = test::QRCodePicture::make("SKARVO-STB:86001003");
    picture.height /= 2;
    picture.luma.resize(static_cast<std::size_t>(picture.width) * picture.height);
    EXPECT_TRUE(m_reader->scan(frameOf(picture)).empty());
}

TEST_F(QRCodeReaderTest, RunningReaderHandsCodesToTheMainLoopUntilStopped)
{
    m_source->push(frameOf(test::QRCodePicture::make("SKARVO-STB:86001003")));
    ASSERT_TRUE(m_reader->start());
    EXPECT_TRUE(m_source->isStarted());
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !m_received.empty(); }));
    ASSERT_EQ(m_received[0].size(), 1u);
    EXPECT_EQ(m_received[0][0].data, "SKARVO-STB:86001003");
    ASSERT_TRUE(waitForFramesRead(1));

    // Pictures without a code are read and not reported.
    m_source->push({ 32, 32, std::vector<std::uint8_t>(32 * 32, 255) });
    ASSERT_TRUE(advanceUntilFramesRead(2));

    // A code read before stop() is not handed over after it (the clock
    // alone moves: the delivery waits on the main loop).
    m_source->push(frameOf(test::QRCodePicture::make("second")));
    ASSERT_TRUE(advanceUntilFramesRead(3));
    m_reader->stop();
    EXPECT_FALSE(m_source->isStarted());
    core::MainLoop::main().runPending();
    EXPECT_EQ(m_received.size(), 1u);

    // Started again, it reads on.
    m_source->push(frameOf(test::QRCodePicture::make("third")));
    ASSERT_TRUE(m_reader->start());
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return m_received.size() == 2; }));
    EXPECT_EQ(m_received[1][0].data, "third");
    EXPECT_EQ(m_source->startCount(), 2);
}

TEST_F(QRCodeReaderTest, AHandlerThatStopsTheReaderGetsOnlyTheFirstCode)
{
    int calls = 0;
    m_reader->setSymbolsHandler([&](const std::vector<services::QRSymbol>& symbols) {
        ++calls;
        EXPECT_EQ(symbols[0].data, "first");
        m_reader->stop();
    });
    m_source->push(frameOf(test::QRCodePicture::make("first")));
    m_source->push(frameOf(test::QRCodePicture::make("second")));
    ASSERT_TRUE(m_reader->start());
    ASSERT_TRUE(waitForFramesRead(1));
    // The clock alone: both deliveries wait on the main loop.
    ASSERT_TRUE(advanceUntilFramesRead(2));
    core::MainLoop::main().runPending();
    EXPECT_EQ(calls, 1);
}

TEST_F(QRCodeReaderTest, NoCameraOrRefusedAccessNeverStarts)
{
    auto none = services::QRCodeReader::create(nullptr);
    EXPECT_FALSE(none->hasCamera());
    EXPECT_FALSE(none->start());
    EXPECT_FALSE(none->isRunning());
    none->stop();

    m_source->setRefusesAccess(true);
    m_source->push(frameOf(test::QRCodePicture::make("SKARVO-STB:86001003")));
    EXPECT_FALSE(m_reader->start());
    EXPECT_FALSE(m_reader->isRunning());
    advance(1);
    EXPECT_EQ(m_source->pendingFrames(), 1u);
    EXPECT_TRUE(m_received.empty());
}

TEST_F(QRCodeReaderTest, AReaderDestroyedWhileRunningStopsItsCamera)
{
    m_source->push(frameOf(test::QRCodePicture::make("SKARVO-STB:86001003")));
    ASSERT_TRUE(m_reader->start());
    ASSERT_TRUE(waitForFramesRead(1));
    m_reader.reset();
    // A scan still running on the worker holds the reader until it ends:
    // the camera stops then, and what that scan read goes nowhere.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (m_source->isStarted() && std::chrono::steady_clock::now() < limit)
        std::this_thread::yield();
    EXPECT_FALSE(m_source->isStarted());
    advance(1);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(m_received.empty());
}

TEST_F(QRCodeReaderTest, ACodePictureInAFrameFolderReachesTheHandler)
{
    const std::string folder = home() + "/frames";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(test::QRCodePicture::make("SKARVO-STB:86001004", 5).placedOn(640, 480, 180, 100).writePng(folder + "/box.png"));

    auto reader = services::QRCodeReader::create(std::make_shared<services::ImageFolderFrameSource>(folder));
    reader->setScanCrop(services::QRCodeReader::scanCropFor({ 100, 50, 440, 380 }, { 640, 480 }));
    std::string read;
    reader->setSymbolsHandler([&](const std::vector<services::QRSymbol>& symbols) {
        read = symbols.front().data;
        reader->stop();
    });
    ASSERT_TRUE(reader->start());
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return !read.empty(); }));
    EXPECT_EQ(read, "SKARVO-STB:86001004");
    EXPECT_FALSE(reader->source()->isStarted());
}

// The scanners show the camera's picture: each picture read reaches the
// frame handler on the main loop, before the codes found in it.
TEST_F(QRCodeReaderTest, PicturesReachTheFrameHandlerBeforeTheirCodes)
{
    std::vector<std::string> events;
    m_reader->setSymbolsHandler([&](const std::vector<services::QRSymbol>& symbols) {
        events.push_back("code " + symbols.at(0).data);
    });
    m_reader->setFrameHandler([&](const services::CameraFrame& frame) {
        EXPECT_TRUE(core::MainLoop::main().isMainThread());
        events.push_back("picture " + std::to_string(frame.width));
    });
    m_source->push(frameOf(test::QRCodePicture::make("SKARVO-STB:86001004").placedOn(200, 160, 10, 10)));
    ASSERT_TRUE(m_reader->start());
    ASSERT_TRUE(core::MainLoop::main().runUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string> { "picture 200", "code SKARVO-STB:86001004" }));

    // Without a handler no picture is handed over.
    m_reader->setFrameHandler({});
    m_source->push({ 32, 32, std::vector<std::uint8_t>(32 * 32, 255) });
    ASSERT_TRUE(advanceUntilFramesRead(2));
    core::MainLoop::main().runPending();
    EXPECT_EQ(events.size(), 2u);
}
