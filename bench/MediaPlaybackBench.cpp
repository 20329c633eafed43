// Playing the demo server's clip (640 x 360, 25 frames a second, four
// seconds, MPEG-4 and AAC in Matroska) over loopback HTTP through the libmpv
// player, headless: the time from the play request to the prepared report,
// with the player's core already running (as a screen has it) and from
// nothing, and the share of one CPU the whole process uses while the clip
// plays, with the pictures it drew. Run with repetitions for medians:
//   bench_MediaPlaybackBench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true

#include "BenchProcess.h"

#include "platform/core/MainLoop.h"
#include "platform/media/MediaPlayerDelegate.h"
#include "platform/media/MpvMediaPlayer.h"
#include "platform/media/VideoFrameSlot.h"
#include "platform/media/VideoView.h"
#include "platform/ui/View.h"

#include "support/DemoServerProcess.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using SteadyClock = std::chrono::steady_clock;

struct Waiter : media::MediaPlayerDelegate {
    void mediaPlayerDidPrepare(media::MediaPlayer&) override { prepared = true; }
    void mediaPlayerPlaybackComplete(media::MediaPlayer&) override { complete = true; }
    void mediaPlayerError(media::MediaPlayer&, const core::Error&) override { failed = true; }
    bool prepared { false };
    bool complete { false };
    bool failed { false };
};

std::string clipUrl()
{
    static DemoServerProcess server;
    if (!server.isRunning())
        return {};
    return server.baseUrl() + "media/play/bench/1.mkv";
}

double since(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

struct Rig {
    Rig()
    {
        core::MainLoop::main().adoptCurrentThread();
        player->attach(host, waiter);
        core::MainLoop::main().runPending();
    }
    ~Rig() { player->releasePlayer(); }

    // Plays the request to the prepared report; false on an error.
    bool prepare(const std::string& url)
    {
        *waiter = Waiter {};
        player->setDataSource(url);
        player->prepareAsync();
        return core::MainLoop::main().runUntil([&] { return waiter->prepared || waiter->failed; }, 30)
            && waiter->prepared;
    }

    std::shared_ptr<ui::View> host { ui::View::create({ 0, 0, 568, 320 }) };
    std::shared_ptr<Waiter> waiter { std::make_shared<Waiter>() };
    std::shared_ptr<media::MpvMediaPlayer> player { media::MpvMediaPlayer::create() };
};

void BM_PlayRequestToPrepared_RunningCore(benchmark::State& state)
{
    const std::string url = clipUrl();
    Rig rig;
    if (url.empty() || !rig.prepare(url)) { // also lets the server make its clip
        state.SkipWithError("the demo server's clip did not open");
        return;
    }
    rig.player->reset();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        const bool prepared = rig.prepare(url);
        state.SetIterationTime(since(start));
        rig.player->reset();
        if (!prepared) {
            state.SkipWithError("no prepared report");
            return;
        }
    }
}
BENCHMARK(BM_PlayRequestToPrepared_RunningCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayRequestToPrepared_NewCore(benchmark::State& state)
{
    const std::string url = clipUrl();
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        Rig rig;
        const bool prepared = !url.empty() && rig.prepare(url);
        state.SetIterationTime(since(start));
        if (!prepared) {
            state.SkipWithError("no prepared report");
            return;
        }
    }
}
BENCHMARK(BM_PlayRequestToPrepared_NewCore)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PlayingCpuShare(benchmark::State& state)
{
    const std::string url = clipUrl();
    Rig rig;
    for (auto _ : state) {
        if (url.empty() || !rig.prepare(url)) {
            state.SkipWithError("the demo server's clip did not open");
            return;
        }
        const auto frames = rig.player->videoView()->frameSlot()->frameCount();
        const double cpu = bench::processCpuSeconds();
        const auto start = SteadyClock::now();
        rig.player->start();
        core::MainLoop::main().runUntil([&] { return rig.waiter->complete || rig.waiter->failed; }, 30);
        const double wall = since(start);
        state.SetIterationTime(wall);
        state.counters["cpu_percent"] = 100.0 * (bench::processCpuSeconds() - cpu) / wall;
        const auto drawn = rig.player->videoView()->frameSlot()->frameCount() - frames;
        state.counters["frames_per_s"] = static_cast<double>(drawn) / wall;
        const bool played = rig.waiter->complete && drawn > 0;
        rig.player->reset();
        if (!played) {
            state.SkipWithError(drawn > 0 ? "the clip did not play to its end" : "the player drew no picture");
            return;
        }
    }
}
BENCHMARK(BM_PlayingCpuShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
