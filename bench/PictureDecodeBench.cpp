// Ten large pictures decoded at once, each on a thread of its own, as posters
// arrive together on the Home tab: what the process holds at its peak is the
// figure, read with /usr/bin/time -v ("Maximum resident set size"), one case
// per run:
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=Lying
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=WholePng/0
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=WholePng/320
// - Lying: ten different 13,000 x 13,000 progressive JPEGs of about 520 bytes
//   (each would take about 1 GB decoded): every one is refused.
// - WholePng: ten different real 5,792 x 5,792 PNGs (2^25 pixels, a kind
//   decoded whole), kept at the size the loader asks today (/0: none, the
//   4096 x 4096 cap) or covering a poster tile (/320: 320 x 320 pixels).
// The pictures are made before the timing starts, about 1 MB each.

#include "platform/core/MainLoop.h"
#include "platform/ui/DecodeBudget.h"
#include "platform/ui/Image.h"

#include "support/OversizedPicture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kAtOnce = 10;

struct Outcome {
    int decoded { 0 };
    int refused { 0 };
};

Outcome decodeAtOnce(const std::vector<std::string>& pictures, ui::Size cover)
{
    std::atomic<int> decoded { 0 };
    std::atomic<int> refused { 0 };
    std::vector<std::thread> threads;
    for (const auto& picture : pictures) {
        threads.emplace_back([&, bytes = std::string_view(picture)] {
            std::string failure;
            auto image = ui::Image::fromData(bytes, 1, cover, &failure);
            ++(image ? decoded : refused);
            benchmark::DoNotOptimize(image);
        });
    }
    for (auto& thread : threads)
        thread.join();
    return { decoded.load(), refused.load() };
}

void report(benchmark::State& state, const Outcome& outcome)
{
    state.counters["decoded"] = outcome.decoded;
    state.counters["refused"] = outcome.refused;
    state.counters["budget_peak_MB"] = static_cast<double>(ui::DecodeBudget::shared().peakInUse()) / (1024.0 * 1024);
}

void BM_TenLyingProgressiveJpegsAtOnce(benchmark::State& state)
{
    core::MainLoop::main().adoptCurrentThread();
    std::vector<std::string> pictures;
    for (int i = 0; i < kAtOnce; ++i)
        pictures.push_back(test::lyingProgressiveJpeg(13000 + i, 13000));
    Outcome outcome;
    for (auto _ : state)
        outcome = decodeAtOnce(pictures, {});
    report(state, outcome);
}
BENCHMARK(BM_TenLyingProgressiveJpegsAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TenWholePngsAtOnce(benchmark::State& state)
{
    core::MainLoop::main().adoptCurrentThread();
    std::vector<std::string> pictures;
    for (int i = 0; i < kAtOnce; ++i)
        pictures.push_back(test::gradientPng(5792, 5792, i * 25));
    const double side = static_cast<double>(state.range(0));
    Outcome outcome;
    for (auto _ : state)
        outcome = decodeAtOnce(pictures, { side, side });
    report(state, outcome);
}
BENCHMARK(BM_TenWholePngsAtOnce)->Arg(0)->Arg(320)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
