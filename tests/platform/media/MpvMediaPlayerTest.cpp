// The libmpv media player, headless (no audio device): the calls a screen
// makes and the reports it gets back, first without any stream, then for the
// demo server's clip and broken streams over loopback HTTP. Waiting for the
// core's own threads (opening, decoding) is real time, bounded.

#include "platform/media/MpvMediaPlayer.h"

#include "platform/core/MainLoop.h"
#include "platform/media/MediaInfo.h"
#include "platform/media/VideoFrameSlot.h"
#include "platform/media/VideoView.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include "support/CoreFixture.h"
#include "support/DemoServerProcess.h"
#include "support/LogCapture.h"
#include "support/LoopbackServer.h"
#include "MediaReportRecorder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

namespace {

using media::MpvMediaPlayer;

// Shared ceiling in seconds for waitFor and withTheLoopHeldUntil. A wait that runs past it makes
// the helper return false instead of hanging.
constexpr double kStreamLimit = 30; // real seconds for the core to open, play or fail a stream

// Builds a LoopbackReply from a status, content type and body, for setReply and for route
// handlers.
test::LoopbackReply reply(int status, std::string contentType, std::string body)
{
    test::LoopbackReply out;
    out.status = status;
    out.contentType = std::move(contentType);
    out.body = std::move(body);
    return out;
}

// Builds the same "info:N" text the recorder writes, so tests can look for a MediaInfo kind by its
// enum.
std::string info(media::MediaInfo what)
{
    return "info:" + std::to_string(static_cast<int>(what));
}

class MpvMediaPlayerTest : public test::CoreFixture {
protected:
    // The order matters. The log capture starts before the player exists, so everything the player
    // logs is caught. attach queues the manager-preference report, and runPending delivers it, so
    // each test starts with that report already recorded.
    void SetUp() override
    {
        CoreFixture::SetUp();
        log = std::make_unique<test::LogCapture>(core::LogLevel::Info);
        host = ui::View::create({ 0, 0, 568, 320 });
        recorder = std::make_shared<test::MediaReportRecorder>();
        player = MpvMediaPlayer::create();
        player->attach(host, recorder);
        core::MainLoop::main().runPending(); // the manager-preference report
    }
    void TearDown() override
    {
        // The player is released before the pointer and the log capture are dropped, so anything
        // logged while the core shuts down is still captured.
        player->releasePlayer();
        player.reset();
        log.reset();
        CoreFixture::TearDown();
    }

    // Runs the main loop, delivering queued reports, until done is true or limit seconds pass;
    // false means the limit was reached.
    bool waitFor(const std::function<bool()>& done, double limit = kStreamLimit)
    {
        return core::MainLoop::main().runUntil(done, limit);
    }
    bool waitForReport(const std::string& report)
    {
        // Also stops on any error report, so a failed stream ends the wait at once; the caller
        // then checks what came.
        return waitFor([&] { return recorder->has(report) || recorder->hasPrefix("error:"); });
    }
    // Lets the core's threads work while the main loop runs nothing, so what
    // the core reports waits, as on a busy machine; real time, bounded.
    static bool withTheLoopHeldUntil(const std::function<bool()>& done, double limit = kStreamLimit)
    {
        // Spins with yield on the test thread without running the main loop, so the reports the
        // core queues stay undelivered until a later waitFor.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    bool frameIsDrawnAt(int width, int height) const
    {
        // True only when a frame exists and has exactly the given pixel size.
        const auto frame = player->videoView()->currentFrame();
        return frame && frame->pixelWidth() == width && frame->pixelHeight() == height;
    }

    // Expected failures are logged; the log is read back where it matters.
    std::unique_ptr<test::LogCapture> log;
    std::shared_ptr<ui::View> host;
    std::shared_ptr<test::MediaReportRecorder> recorder;
    std::shared_ptr<MpvMediaPlayer> player;
};

TEST_F(MpvMediaPlayerTest, AttachingLaysThePictureBehindTheHostsViewsAndDetachingTakesItAway)
{
    // Detaching first empties the host, so the bar added next is the host's only view before the
    // player is attached again.
    player->attach(nullptr, {});
    EXPECT_TRUE(host->subviews().empty());
    auto bar = ui::View::create({ 0, 0, 568, 50 });
    host->addSubview(bar);
    recorder->reports.clear();

    player->attach(host, recorder);
    ASSERT_EQ(host->subviews().size(), 2u);
    // The video view goes to the front of subviews, behind the bar. It fills the host's bounds and
    // takes no touches, so the host's own views stay visible and usable.
    EXPECT_EQ(host->subviews().front(), player->videoView());
    EXPECT_EQ(player->videoView()->frame(), host->bounds());
    EXPECT_FALSE(player->videoView()->isUserInteractionEnabled());
    EXPECT_TRUE(recorder->reports.empty()) << "reports come on the main loop, not inside the call";
    core::MainLoop::main().runPending();
    EXPECT_EQ(recorder->reports, std::vector<std::string> { "managerPreference" });

    player->setVideoShown(false);
    EXPECT_TRUE(player->videoView()->isHidden());
    player->setVideoShown(true);
    EXPECT_FALSE(player->videoView()->isHidden());

    // Detaching removes only the video view; the host keeps the bar.
    player->attach(nullptr, {});
    ASSERT_EQ(host->subviews().size(), 1u);
    EXPECT_EQ(host->subviews().front(), bar);
}

TEST_F(MpvMediaPlayerTest, AddressesThatAreNotNetworkStreamsNeverReachTheCore)
{
    struct Case {
        std::string url;
        std::string header;
    };
    // Each refused case is either an address that isn't a network stream (a file URL, a bare path,
    // another scheme) or a header line that breaks HTTP rules: a space in the name, a bare
    // carriage return inside the value, or no name. setDataSource returns false. A later
    // prepareAsync still reports the unsupported-address error on the main loop, and duration and
    // position stay at 0.
    const std::vector<Case> refused {
        { "file:///etc/passwd", "" },
        { "/etc/passwd", "" },
        { "av://lavfi:testsrc", "" },
        { "http://example.test/a", "Bad Name: x" },
        { "http://example.test/a", "X-Token: a\rInjected: b" },
        { "http://example.test/a", ": no name" },
    };
    for (const auto& c : refused) {
        recorder->reports.clear();
        EXPECT_FALSE(player->setDataSource(c.url, c.header)) << c.url << " " << c.header;
        player->prepareAsync();
        EXPECT_TRUE(recorder->reports.empty()) << "reports come on the main loop, not inside the call";
        core::MainLoop::main().runPending();
        EXPECT_EQ(recorder->reports, std::vector<std::string> { "error:" + std::to_string(media::kMediaErrorUnsupportedAddress) })
            << c.url;
        EXPECT_EQ(player->duration(), 0);
        EXPECT_EQ(player->currentPosition(), 0);
    }

    recorder->reports.clear();
    // reset() clears the refused address, so the next prepare fails for having no source at all.
    player->reset();
    player->prepareAsync();
    core::MainLoop::main().runPending();
    EXPECT_EQ(recorder->reports, std::vector<std::string> { "error:" + std::to_string(media::kMediaErrorNoDataSource) });
}

TEST_F(MpvMediaPlayerTest, StreamOptionsNeedOneValuePerKey)
{
    // setOptions pairs keys with values by position. A key with no value is refused; an unknown
    // key that has a value is accepted.
    EXPECT_TRUE(player->setDataSource("rtmp://live.example.test/app/stream"));
    EXPECT_FALSE(player->setOptions({ "-rtmp_live" }, {}));
    EXPECT_TRUE(player->setOptions({ "-rtmp_live" }, { "-1" }));
    EXPECT_TRUE(player->setOptions({ "-no_such_option" }, { "1" })) << "unknown keys are ignored, not fatal";
}

TEST_F(MpvMediaPlayerTest, AResetBeforeThePrepareRunsLeavesNothingToReport)
{
    // reset() comes before runPending, so neither the player-preference report nor an error is
    // delivered for the cancelled prepare.
    ASSERT_TRUE(player->setDataSource("http://127.0.0.1:9/never-opened"));
    player->prepareAsync();
    player->reset();
    core::MainLoop::main().runPending();
    EXPECT_FALSE(recorder->has("playerPreference"));
    EXPECT_FALSE(recorder->hasPrefix("error:"));
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(MpvMediaPlayerTest, ExtraHeaderLinesGoOutWithTheStreamRequest)
{
    test::LoopbackServer server;
    // Every path answers 404, so the open fails, but the server has already recorded the request
    // with its headers. waitForReport returns on that error as well as on success.
    server.setReply(reply(404, "text/plain", "no such stream"));
    // Several header lines are joined with CRLF, and a value may itself contain a comma and a
    // space.
    ASSERT_TRUE(player->setDataSource(server.url("stream/1.mkv"), "X-Skarvo-Test: one, two\r\nReferer: http://a.test/"));
    player->prepareAsync();
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
    ASSERT_GE(server.requestCount(), 1u);
    const auto request = server.requests().front();
    EXPECT_EQ(request.path, "/stream/1.mkv");
    EXPECT_EQ(request.header("X-Skarvo-Test"), "one, two");
    EXPECT_EQ(request.header("Referer"), "http://a.test/");
}

TEST_F(MpvMediaPlayerTest, StreamsThatCannotBeOpenedEndInTheErrorReport)
{
    test::LoopbackServer server;
    server.route("/garbage.mkv", [](const test::LoopbackRequest&) {
        // 4096 bytes of 'x' under a video content type: the HTTP request succeeds, but the data
        // can't be opened as a stream.
        return reply(200, "video/x-matroska", std::string(4096, 'x'));
    });
    server.setReply(reply(404, "text/plain", "no such stream"));
    // Three ways to fail: a 404 whose address carries a query token, the garbage body, and a
    // loopback port nothing listens on, whose address also carries a token.
    for (const std::string& url : { server.url("missing.mkv?token=secret-1"), server.url("garbage.mkv"),
                                    std::string("http://127.0.0.1:9/closed.mkv?token=secret-2") }) {
        recorder->reports.clear();
        ASSERT_TRUE(player->setDataSource(url));
        player->prepareAsync();
        ASSERT_TRUE(waitForReport("prepared")) << url;
        // The manager preference was cleared with the reports. Once rates are dropped, each
        // failure is exactly the player-preference report followed by the open-failed error.
        EXPECT_EQ(recorder->steadyReports(),
                  (std::vector<std::string> { "playerPreference", "error:" + std::to_string(media::kMediaErrorOpenFailed) }))
            << url << ": " << recorder->text();
        EXPECT_FALSE(player->isPlaying());
        // reset() between addresses, so each one starts from a player without a source.
        player->reset();
    }
    // The logged address keeps its scheme, host and port, but its path and query become "...", so
    // neither token appears.
    EXPECT_TRUE(log->contains("Failed to open http://127.0.0.1:9/...")) << log->text();
    EXPECT_FALSE(log->contains("secret")) << "addresses are logged without their query:\n" << log->text();
}

// Sends a clip as a stream of unknown length: its first `head` bytes at
// once, the rest only once released, so a player runs dry in between.
class StallingServer {
public:
    // head is clamped to the clip's size, so a head larger than the clip just sends it all at
    // once.
    StallingServer(std::string clip, std::size_t head)
        : m_clip(std::move(clip))
        , m_head(std::min(head, m_clip.size()))
    {
        m_server.Get("/stalling.mkv", [this](const httplib::Request&, httplib::Response& res) {
            // httplib calls this with offset equal to the bytes already sent. With a 1000-byte
            // clip and head 500, offset 0 writes bytes 0..499. Offset 500 waits for release() or
            // shutdown, then writes the other 500, and offset 1000 finishes the response.
            // Returning false ends the response early.
            res.set_chunked_content_provider("video/x-matroska", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset < m_head)
                    return sink.write(m_clip.data() + offset, m_head - offset);
                if (offset < m_clip.size()) {
                    std::unique_lock lock(m_mutex);
                    // Bounded, so a test that fails before releasing still ends.
                    if (!m_released.wait_for(lock, std::chrono::seconds(30), [this] { return m_release || m_stopping; }))
                        return false;
                    return !m_stopping && sink.write(m_clip.data() + offset, m_clip.size() - offset);
                }
                sink.done();
                return true;
            });
        });
        // Binding to a free loopback port before listening starts makes url() valid as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // The stopping flag is set under the mutex and the waiters are woken before stop(), so a
    // handler blocked in the wait returns false at once rather than after its 30 seconds.
    ~StallingServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_released.notify_all();
        m_server.stop();
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/stalling.mkv"; }
    // Lets a waiting handler send the rest of the clip. Setting the flag under the mutex keeps the
    // wake-up from being lost between the predicate check and the wait.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_released.notify_all();
    }

private:
    std::string m_clip;
    std::size_t m_head;
    httplib::Server m_server;
    std::thread m_thread;
    int m_port { 0 };
    std::mutex m_mutex;
    std::condition_variable m_released;
    // Both flags are read and written only under m_mutex.
    bool m_release { false };
    bool m_stopping { false };
};

// The demo server's clip: four seconds of seven colour bars over a tone,
// 640 x 360 at 25 frames a second with a key frame every second.
class MpvClipPlaybackTest : public MpvMediaPlayerTest {
protected:
    // One demo server process is started for the whole suite and stopped after its last test.
    static void SetUpTestSuite() { s_server = std::make_unique<DemoServerProcess>(); }
    static void TearDownTestSuite() { s_server.reset(); }
    void SetUp() override
    {
        MpvMediaPlayerTest::SetUp();
        // Fails each test early, with the server's own error text, when the process did not come
        // up.
        ASSERT_TRUE(s_server->isRunning()) << s_server->error();
    }
    // The default name is the four-second clip; other names give other paths under media/play/.
    static std::string clipUrl(const std::string& name = "vod/v2001/hd/1")
    {
        return s_server->baseUrl() + "media/play/" + name + ".mkv";
    }

    static std::unique_ptr<DemoServerProcess> s_server;
};

std::unique_ptr<DemoServerProcess> MpvClipPlaybackTest::s_server;

TEST_F(MpvClipPlaybackTest, PlaysTheClipFromPrepareThroughASeekToTheEnd)
{
    // Runs during the player-preference report and sets a 2 MiB buffer (2 * 1024 * 1024 bytes)
    // before the stream is opened.
    recorder->on_playerPreference = [](media::MediaPlayer& p) { p.setBufferSize(2 * 1024 * 1024); };
    player->setVideoFillMode(media::VideoFillMode::Fit);
    ASSERT_TRUE(player->setDataSource(clipUrl()));
    player->prepareAsync();
    core::MainLoop::main().runPending(); // the stream is being opened
    // The picture's size reaches the renderer through the main loop: held,
    // the first frame comes before it.
    ASSERT_TRUE(withTheLoopHeldUntil([&] { return player->videoView()->frameSlot()->frameCount() > 0; }));
    // Running the loop now delivers the queued reports in order: manager preference, player
    // preference, then prepared.
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
    EXPECT_EQ(recorder->steadyReports().front(), "managerPreference");
    EXPECT_EQ(recorder->steadyReports().at(1), "playerPreference");
    EXPECT_EQ(recorder->steadyReports().at(2), "prepared");
    // Durations and positions are in milliseconds, so the four-second clip gives about 4000.
    EXPECT_NEAR(static_cast<double>(player->duration()), 4000, 100);
    EXPECT_FALSE(player->isPlaying()) << "prepared means paused at the start";
    EXPECT_FALSE(recorder->has(info(media::MediaInfo::NotSeekable))) << "served in byte ranges";
    EXPECT_LT(player->currentPosition(), 100);
    // Once the size is known the first frame is drawn again at it, though
    // no new frame comes while paused.
    EXPECT_TRUE(waitFor([&] { return frameIsDrawnAt(640, 360); }));

    player->start();
    EXPECT_TRUE(player->isPlaying());
    // After start(), at least one second of playback must pass before the rendering-start report
    // is looked for.
    ASSERT_TRUE(waitFor([&] { return player->currentPosition() >= 1000; })) << recorder->text();
    ASSERT_TRUE(waitForReport(info(media::MediaInfo::VideoRenderingStart))) << recorder->text();

    // Drawn at the picture's own size, which is below the view's; the view
    // scales it up.
    ASSERT_TRUE(player->videoView()->currentFrame());
    EXPECT_EQ(player->videoView()->currentFrame()->pixelWidth(), 640);
    EXPECT_EQ(player->videoView()->currentFrame()->pixelHeight(), 360);

    // The picture is in the host: the bars at the top, left to right.
    auto snapshot = render::Renderer::snapshot(*host, 2);
    ASSERT_TRUE(snapshot);
    // The snapshot is taken at scale 2, so the 568-point host is 1136 pixels wide. bar(i) samples
    // the middle of the i-th of seven equal bars at pixel row 120: bar(1) at x = 1.5 / 7 * 1136,
    // truncated to 243, and bar(6) at 1054.
    auto bar = [&](int index) { return snapshot->pixelAt(static_cast<int>((index + 0.5) / 7 * 1136), 120); };
    const ui::Color yellow = bar(1);
    const ui::Color blue = bar(6);
    // Loose thresholds allow for colour conversion and scaling: yellow has strong red and green
    // and little blue, and blue has the opposite.
    EXPECT_GT(yellow.r, 0.6);
    EXPECT_GT(yellow.g, 0.6);
    EXPECT_LT(yellow.b, 0.25);
    EXPECT_LT(blue.r, 0.25);
    EXPECT_LT(blue.g, 0.25);
    EXPECT_GT(blue.b, 0.6);

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    // Paused, then seeked to 3000 ms; once SeekComplete arrives, the position must be within 100
    // ms of that.
    player->seekTo(3000);
    ASSERT_TRUE(waitForReport(info(media::MediaInfo::SeekComplete))) << recorder->text();
    EXPECT_NEAR(static_cast<double>(player->currentPosition()), 3000, 100);
    player->start();
    // Playing on from 3 s reaches the end. That gives the complete report, a stopped player, a
    // position near 4000, and the last frame still shown.
    ASSERT_TRUE(waitForReport("complete")) << recorder->text();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_NEAR(static_cast<double>(player->currentPosition()), 4000, 150);
    EXPECT_TRUE(player->videoView()->currentFrame()) << "the last picture stays";
    EXPECT_FALSE(recorder->hasPrefix("error:"));

    // Start after the end plays again from the beginning.
    player->start();
    EXPECT_TRUE(player->isPlaying());
    // A position above 200 shows playback has moved, and one below 3000 shows it restarted from
    // the beginning rather than from the old position.
    ASSERT_TRUE(waitFor([&] { auto at = player->currentPosition(); return at > 200 && at < 3000; })) << recorder->text();

    // reset() stops playback, zeroes the duration and removes the frame.
    player->reset();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->duration(), 0);
    EXPECT_FALSE(player->videoView()->currentFrame()) << "a reset clears the picture";
}

TEST_F(MpvClipPlaybackTest, OnlyTheLatestStreamIsReported)
{
    ASSERT_TRUE(player->setDataSource(clipUrl("vod/v2001/hd/1")));
    // The second address replaces the first stream while it is opening. The wait ends at the
    // second's error, and by then the first's prepared report must not have arrived.
    player->prepareAsync();
    core::MainLoop::main().runPending(); // the first stream is being opened
    ASSERT_TRUE(player->setDataSource(s_server->baseUrl() + "media/play/missing.bin"));
    player->prepareAsync();
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
    EXPECT_FALSE(recorder->has("prepared")) << "the replaced stream's opening is not reported";
    EXPECT_EQ(recorder->lastError->code, media::kMediaErrorOpenFailed);
}

TEST_F(MpvClipPlaybackTest, ReleasingMidStreamSilencesItAndTheNextStreamGetsANewCore)
{
    ASSERT_TRUE(player->setDataSource(clipUrl()));
    player->prepareAsync();
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
    player->start();
    // Released while playing: the video view leaves the host, and nothing from the old core is
    // delivered even after the main loop runs.
    player->releasePlayer();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(host->subviews().empty());
    recorder->reports.clear();
    core::MainLoop::main().runPending(); // the core is gone: nothing of it can still come
    EXPECT_TRUE(recorder->reports.empty()) << recorder->text();

    // A delegate that went away hears nothing and breaks nothing.
    auto other = std::make_shared<test::MediaReportRecorder>();
    player->attach(host, other);
    // The new delegate is dropped right after attaching. The player must keep working without it,
    // which a duration from a fresh open shows.
    other.reset();
    ASSERT_TRUE(player->setDataSource(clipUrl()));
    player->prepareAsync();
    ASSERT_TRUE(waitFor([&] { return player->duration() > 0; }));

    // Attaching the recorder again and opening anew must give a normal prepared report.
    player->attach(host, recorder);
    player->reset();
    ASSERT_TRUE(player->setDataSource(clipUrl()));
    player->prepareAsync();
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
}

TEST_F(MpvClipPlaybackTest, AStreamThatRunsDryReportsBufferingUntilDataComesAgain)
{
    // The whole clip is fetched from the demo server first and then served by StallingServer: the
    // first half at once, the rest after release().
    httplib::Client demo("127.0.0.1", s_server->port());
    demo.set_read_timeout(std::chrono::seconds(30));
    auto clip = demo.Get("/media/play/vod/v2001/hd/1.mkv");
    ASSERT_TRUE(clip && clip->status == 200);
    StallingServer stalling(clip->body, clip->body.size() / 2);

    ASSERT_TRUE(player->setDataSource(stalling.url()));
    player->prepareAsync();
    ASSERT_TRUE(waitForReport("prepared")) << recorder->text();
    // A chunked reply has no length, so the player reports the stream as not seekable.
    EXPECT_TRUE(recorder->has(info(media::MediaInfo::NotSeekable))) << "a stream of unknown length: " << recorder->text();
    player->start();
    // Playing through the first half runs the player dry. Buffering starts, and playback can't
    // complete while the rest is held back.
    ASSERT_TRUE(waitForReport("bufferingStart")) << recorder->text();
    EXPECT_FALSE(recorder->has("complete"));
    stalling.release();
    ASSERT_TRUE(waitForReport("complete")) << recorder->text();
    const auto reports = recorder->steadyReports();
    // Between bufferingStart and the next bufferingEnd, only progress and info reports may appear,
    // and bufferingEnd must come before complete.
    const auto start = std::find(reports.begin(), reports.end(), "bufferingStart");
    const auto end = std::find(start, reports.end(), "bufferingEnd");
    ASSERT_NE(end, reports.end()) << recorder->text();
    EXPECT_LT(end - reports.begin(), std::find(reports.begin(), reports.end(), "complete") - reports.begin());
    EXPECT_TRUE(std::all_of(start + 1, end, [](const std::string& r) { return r.starts_with("buffering:") || r.starts_with("info:"); }))
        << recorder->text();
}

} // namespace
