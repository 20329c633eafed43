// Ten large pictures decoded at once, each on a thread of its own, as posters
// arrive together on the Home tab: what the process holds at its peak is the
// figure, read with /usr/bin/time -v ("Maximum resident set size"), one case
// per run:
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=Lying
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=WholePng/0
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=WholePng/320
// - Lying: ten different 13,000 x 13,000 progressive JPEGs of about 520 bytes
//   (each would take about 1 GB decoded): every one is refused.
// - WholePng: ten different real 5,792 x 5,792 PNGs (2^25 pixels), kept at
//   the size the loader asks today (/0: none, the 4096 x 4096 cap) or
//   covering a poster tile (/320: 320 x 320 pixels).
// The pictures are made before the timing starts, about 1 MB each.
//
// FiveAtOnce/KIND: five files of a kind that costs a decoder far more than
// it shows, decoded at once from their files (Image::fromFile) for 150 x 150
// thumbnails (or the size the kind says), each on a thread of its own, as
// five posters or five photos of the picker:
//   /usr/bin/time -v bench_PictureDecodeBench --benchmark_filter=FiveAtOnce/ztxt-png
// One/KIND: one of them alone, on the bench's thread: what one such picture
// costs the processor. The kinds are each decoder's costliest forms, within
// its bounds and beyond them, and ordinary large photos and posters that
// must decode; each says whether it decodes, and a run whose pictures do not
// do as their kind says fails. The files are made once, by a child process
// (so that the bench's own peak is its own), in /tmp/skarvo-costly-pictures
// (about 2.4 GB: remove it when done). The counters: how many decoded and
// were refused, the budget's peak, the process's peak resident memory
// (peak_rss_MB, its own) and its processor seconds for the decodes (cpu_s).

#include "BenchProcess.h"

#include "platform/core/MainLoop.h"
#include "platform/pictures/decode/DecodeBudget.h"
#include "platform/ui/Image.h"

#include "support/EncodedGif.h"
#include "support/EncodedJpeg.h"
#include "support/OversizedPicture.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kAtOnce = 10;

struct Outcome {
    int decoded { 0 };
    int refused { 0 };
};

// `count` decodes at once, each on a thread of its own: `decodeOne(i,
// failure)` is the i-th.
using DecodeOne = std::function<std::shared_ptr<ui::Image>(int index, std::string* failure)>;
Outcome decodeAtOnce(int count, const DecodeOne& decodeOne)
{
    std::atomic<int> decoded { 0 };
    std::atomic<int> refused { 0 };
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            std::string failure;
            auto image = decodeOne(i, &failure);
            ++(image ? decoded : refused);
            if (!image && i == 0)
                std::fprintf(stderr, "refused: %s\n", failure.c_str());
            benchmark::DoNotOptimize(image);
        });
    }
    for (auto& thread : threads)
        thread.join();
    return { decoded.load(), refused.load() };
}

Outcome decodeAtOnce(const std::vector<std::string>& pictures, ui::Size cover)
{
    return decodeAtOnce(static_cast<int>(pictures.size()), [&](int i, std::string* failure) {
        return ui::Image::fromData(pictures[static_cast<std::size_t>(i)], 1, cover, failure);
    });
}

void report(benchmark::State& state, const Outcome& outcome)
{
    if (outcome.decoded + outcome.refused == 0)
        state.SkipWithError("no picture was decoded or refused");
    state.counters["decoded"] = outcome.decoded;
    state.counters["refused"] = outcome.refused;
    state.counters["budget_peak_MB"] = static_cast<double>(pictures::DecodeBudget::sharedInstance().peakInUse()) / (1024.0 * 1024);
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

namespace fs = std::filesystem;

constexpr std::size_t kMB = 1024 * 1024;
constexpr int kFilesAtOnce = 5;
const char* const kMadeMark = ".made-9";

fs::path costlyFolder()
{
    return "/tmp/skarvo-costly-pictures";
}

// Pictures that each cost a decoder far more than they show.
struct Costly {
    const char* name;
    std::function<std::string(int copy)> make; // `copy` makes each file differ
    bool decodes { true }; // or is refused
    ui::Size cover { 150, 150 };
};

// A pseudo-random 24-bit value for a pixel.
std::uint32_t noise(int x, int y, int seed)
{
    std::uint32_t hash = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ static_cast<std::uint32_t>(seed) * 83492791u;
    hash ^= hash >> 13;
    hash *= 0x5bd1e995u;
    hash ^= hash >> 15;
    return hash & 0xffffff;
}

// Noise at the highest quality: every coefficient coded.
std::string noiseJpeg(int width, int height, int copy, bool progressive)
{
    test::JpegPicture picture { width, height, 3, {} };
    picture.samples.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint8_t* out = picture.samples.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t n = noise(x, y, copy);
            *out++ = static_cast<std::uint8_t>(n >> 16);
            *out++ = static_cast<std::uint8_t>(n >> 8);
            *out++ = static_cast<std::uint8_t>(n);
        }
    }
    picture.progressive = progressive;
    picture.quality = 100;
    return test::encodeJpeg(picture);
}

// A photo's content: smooth colours and a grain that JPEG keeps.
std::string photoJpeg(int width, int height, int copy, bool progressive)
{
    test::JpegPicture picture { width, height, 3, {} };
    picture.samples.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    std::uint32_t grain = 12345u + static_cast<std::uint32_t>(copy);
    std::uint8_t* out = picture.samples.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const int noise = static_cast<int>(grain >> 28) - 8;
            *out++ = static_cast<std::uint8_t>(std::clamp(x * 255 / width + noise, 0, 255));
            *out++ = static_cast<std::uint8_t>(std::clamp(y * 255 / height + noise, 0, 255));
            *out++ = static_cast<std::uint8_t>(std::clamp(((x + y) / 7 + copy * 30) % 256 + noise, 0, 255));
        }
    }
    picture.progressive = progressive;
    picture.quality = 92;
    return test::encodeJpeg(picture);
}

std::vector<Costly> costlyKinds()
{
    auto grey = [](int width, int height, bool arithmetic, bool progressive) {
        test::JpegPicture picture { width, height, 1, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0x80) };
        picture.arithmetic = arithmetic;
        picture.progressive = progressive;
        return test::encodeJpeg(picture);
    };
    auto tiff = [](int width, int height, int samples, int rowsPerStrip) {
        test::TiffPicture picture;
        picture.width = width;
        picture.height = height;
        picture.samples = samples;
        picture.rowsPerStrip = rowsPerStrip;
        return test::encodeTiff(picture);
    };
    return {
        { "ztxt-png", [](int) { return test::pngWithTextChunks("zTXt", 40, 7'900'000); } },
        { "itxt-png", [](int) { return test::pngWithTextChunks("iTXt", 40, 7'900'000); } },
        { "iccp-png", [](int) { return test::pngWithTextChunks("iCCP", 40, 7'900'000); } },
        { "extra-samples-tiff", [tiff](int copy) { return tiff(1024 + copy, 1024, 1000, 1024); }, false },
        { "exif-jpeg", [](int copy) {
             test::JpegPicture photo { 320 + copy, 240, 3, test::cornerSamples(320 + copy, 240, 0xdc1e1e, 0x1e3cdc) };
             return test::paddedJpeg(test::encodeJpeg(photo), 60 * kMB);
         } },
        { "padded-jpeg", [](int copy) {
             test::JpegPicture photo { 32 + copy, 24, 3, test::cornerSamples(32 + copy, 24, 0xdc1e1e, 0x1e3cdc) };
             return test::encodeJpeg(photo) + std::string(60 * kMB, '\0');
         } },
        { "scans-jpeg", [](int copy) { return test::progressiveScansJpeg(8000 + copy, 8000, 100); }, false },
        { "arithmetic-progressive-jpeg", [grey](int copy) { return grey(6000 + copy, 6000, true, true); }, false },
        { "arithmetic-baseline-jpeg", [grey](int copy) { return grey(12000 + copy, 12000, true, false); }, false },
        { "header-bmp", [](int) { return std::string("BM\0\0\0\0\0\0\0\0\0\0\0\0\xf2\xff\xff\x3f\0\0\0\0\0\0\0\0", 26); }, false },
        { "100mb-bmp", [](int copy) { return test::bmpPicture(5000 + copy, 5000, 0x1e3cdc, 25 * kMB); } },
        // Costly forms of each kind, within the bounds or beyond.
        { "scans-4600-jpeg", [](int copy) { return test::progressiveScansJpeg(4600 + copy, 4600, 100); }, false },
        { "samples-12000-png", [](int copy) { return test::gradientPng(12000 + copy, 12000, copy * 40); }, false },
        { "samples-tiff", [tiff](int copy) { return tiff(4096 + copy, 4096, 30, 16); } },
        // What a decoder goes over beyond the pixels it keeps: a tile at its
        // full declared size, every scan, every pass, 1-bit and 16-bit samples.
        { "tiles-tiff", [](int copy) {
             test::TiffPicture picture;
             picture.width = 16;
             picture.height = 4096 + 16 * copy;
             picture.samples = 1;
             picture.tileWidth = 4'194'304;
             picture.tileHeight = 16;
             picture.onePiece = true;
             return test::encodeTiff(picture);
         }, false },
        { "1bit-tiff", [](int copy) {
             test::TiffPicture picture;
             picture.width = 16384;
             picture.height = 16384 - copy;
             picture.samples = 1;
             picture.bits = 1;
             picture.rowsPerStrip = 1;
             return test::encodeTiff(picture);
         } },
        { "1bit-png", [](int copy) { return test::zeroPng(16384, 16384 - copy, 1, 0); }, false },
        { "16bit-png", [](int copy) { return test::zeroPng(8192, 8192 - copy, 16, 6); }, false },
        { "interlaced-16bit-png", [](int copy) { return test::zeroPng(5792, 5792 - copy, 16, 6, true); }, false },
        { "interlaced-png", [](int copy) { return test::zeroPng(5792, 5792 - copy, 8, 2, true); } },
        { "bands-jpeg", [](int copy) { return test::progressiveBandsJpeg(8000 - copy, 8000, 100); }, false },
        { "plasma-gif", [](int copy) { return test::plasmaGif(2896, 2896, copy); } },
        { "big-frame-gif", [](int copy) {
             test::GifPicture picture;
             picture.screenWidth = picture.screenHeight = 1;
             picture.width = 4096;
             picture.height = 4096 - copy;
             picture.colours = { 0xdc1e1e, 0x1e3cdc };
             return test::encodeGif(picture);
         } },
        { "rle8-bmp", [](int copy) { return test::rle8Bmp(5792, 5792 - copy, 1); } },
        // Ordinary pictures that must decode: a phone's photo, baseline and
        // progressive; a large baseline photo; a poster.
        { "photo-jpeg", [](int copy) { return photoJpeg(4000, 3000, copy, false); } },
        { "photo-progressive-jpeg", [](int copy) { return photoJpeg(4000, 3000, copy, true); } },
        { "photo-8000-jpeg", [](int copy) { return photoJpeg(8000, 8000, copy, false); } },
        // The same for the photo browser's page, which asks for the screen.
        { "photo-8000-screen-jpeg", [](int copy) { return photoJpeg(8000, 8000, copy, false); }, true, { 1334, 1334 } },
        { "flat-200mp-jpeg", [](int copy) { return test::flatGreyJpeg(16320 - copy, 12240); } },
        { "poster-png", [](int copy) { return test::gradientPng(5792, 5792, copy * 40); } },
        { "rgb-tiff", [tiff](int copy) { return tiff(4096 + copy, 4096, 3, 16); } },
        // Content at its costliest to decode for its size: noise, and codes
        // that each bring a pixel or two.
        { "noise-jpeg", [](int copy) { return noiseJpeg(4000, 3000, copy, false); } },
        { "noise-progressive-jpeg", [](int copy) { return noiseJpeg(4000, 3000, copy, true); } },
        { "noise-png", [](int copy) { return test::noisePng(4096, 4096 - copy, 16, copy); } },
        { "noise-tiff", [](int copy) {
             test::TiffPicture picture;
             picture.width = 4096;
             picture.height = 4096 - copy;
             picture.colourAt = [copy](int x, int y) { return noise(x, y, copy) & 0x0f0f0f; };
             return test::encodeTiff(picture);
         } },
        { "noise-gif", [](int copy) {
             test::GifPicture picture;
             picture.screenWidth = picture.width = 4096;
             picture.screenHeight = picture.height = 4096 - copy;
             for (std::uint32_t i = 0; i < 256; ++i)
                 picture.colours.push_back(i * 0x010101u);
             picture.indexAt = [copy](int x, int y) { return static_cast<int>(noise(x, y, copy) & 0xff); };
             return test::encodeGif(picture);
         } },
        { "codes-gif", [](int copy) { return test::gifPicture(4096, 4096 - copy, 4096, 4096 - copy, 1); } },
    };
}

fs::path costlyFile(const Costly& kind, int copy)
{
    return costlyFolder() / (std::string(kind.name) + "-" + std::to_string(copy));
}

// Makes the files once, in a child process, before anything else runs.
bool ensureCostlyFiles()
{
    if (fs::exists(costlyFolder() / kMadeMark))
        return true;
    std::fprintf(stderr, "making the costly pictures in %s (once)...\n", costlyFolder().c_str());
    return bench::madeInChildProcess([] {
        fs::create_directories(costlyFolder());
        for (const Costly& kind : costlyKinds()) {
            for (int copy = 0; copy < kFilesAtOnce; ++copy) {
                const std::string bytes = kind.make(copy);
                std::ofstream(costlyFile(kind, copy), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
        std::ofstream(costlyFolder() / kMadeMark) << "made\n";
        return 0;
    });
}

// Fails the run whose `count` pictures did not all do as their kind says.
void expectKind(benchmark::State& state, const Costly& kind, const Outcome& outcome, int count)
{
    if ((kind.decodes ? outcome.decoded : outcome.refused) != count)
        state.SkipWithError(kind.decodes ? "a picture of a kind that decodes was refused" : "a picture of a kind that is refused was decoded");
}

void BM_FiveAtOnce(benchmark::State& state, const Costly& kind)
{
    core::MainLoop::main().adoptCurrentThread();
    Outcome outcome;
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCpuSeconds();
        outcome = decodeAtOnce(kFilesAtOnce, [&kind](int copy, std::string* failure) {
            return ui::Image::fromFile(costlyFile(kind, copy).string(), 1, kind.cover, failure);
        });
        cpu = bench::processCpuSeconds() - before;
    }
    report(state, outcome);
    expectKind(state, kind, outcome, kFilesAtOnce);
    state.counters["peak_rss_MB"] = bench::peakResidentMegabytes();
    state.counters["cpu_s"] = cpu;
}

// One file of the kind on this thread alone: its processor time (cpu_s).
void BM_One(benchmark::State& state, const Costly& kind)
{
    core::MainLoop::main().adoptCurrentThread();
    Outcome outcome;
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::processCpuSeconds();
        outcome = decodeAtOnce(1, [&kind](int copy, std::string* failure) {
            return ui::Image::fromFile(costlyFile(kind, copy).string(), 1, kind.cover, failure);
        });
        cpu = bench::processCpuSeconds() - before;
    }
    report(state, outcome);
    expectKind(state, kind, outcome, 1);
    state.counters["cpu_s"] = cpu;
}

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the files are made in a child process.
    if (!ensureCostlyFiles()) {
        std::fprintf(stderr, "the pictures could not be made in %s\n", costlyFolder().c_str());
        return 1;
    }
    static const std::vector<Costly> kinds = costlyKinds();
    for (const Costly& kind : kinds) {
        benchmark::RegisterBenchmark((std::string("BM_FiveAtOnce/") + kind.name).c_str(), BM_FiveAtOnce, kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
        benchmark::RegisterBenchmark((std::string("BM_One/") + kind.name).c_str(), BM_One, kind)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1);
    }
    return bench::runBenchmarks(argc, argv);
}
