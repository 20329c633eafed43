// The phone photo picker over a big library: a folder of 20,000 real JPEG
// photos of a phone camera's size (4032 x 3024 and 3024 x 4032; set
// SKARVO_BENCH_PHOTOS=100000 for more), made once by a child process and
// kept in /tmp/skarvo-picker-photos-<count> (SKARVO_BENCH_PHOTOS_DIR
// elsewhere). The real picker opens on it in a 320 x 568 window at scale 2,
// on the tests' fake application state, and the bench reports:
//
// - groups_ms: until the group table lists the saved photos with their count;
// - first_screen_ms: until every tile on the first screen shows its thumbnail;
// - peak_open_MB: the process's peak resident memory (ru_maxrss) once both are;
// - end_ms: a fast scroll to the end, a screen's height and a half each frame,
//   each frame laid out and its due work run, until the last screen's tiles
//   all show their thumbnails; thumbnails_made, cache_MB and peak_end_MB after it.
//
// BM_ListLibrary times the library's listing of the folder alone.
//
// Everything runs on the real clock and the real worker threads; nothing
// is painted.
#include "platform/automation/Driver.h"
#include "platform/core/Clock.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/RealClock.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoLibrary.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "viewcontroller/album/LMQLPhotoViewCell.h"
#include "viewcontroller/album/LMQPhotoListViewController.h"

#include "BenchHome.h"
#include "BenchProcess.h"
#include "support/FakeAppState.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kPoolSize = 24; // distinct pictures, written in turn under every name
constexpr const char* kMadeMark = ".skarvo-bench-made";

int photoCount()
{
    const char* count = std::getenv("SKARVO_BENCH_PHOTOS");
    const int wanted = count ? std::atoi(count) : 20000;
    return wanted > 0 ? wanted : 20000;
}

fs::path photoFolder()
{
    if (const char* folder = std::getenv("SKARVO_BENCH_PHOTOS_DIR"); folder && *folder)
        return folder;
    return fs::temp_directory_path() / ("skarvo-picker-photos-" + std::to_string(photoCount()));
}

// A phone photo's worth of pixels: a sky-to-ground gradient of its own hue
// with a sun, as JPEG bytes.
std::vector<std::uint8_t> phonePhoto(int seed)
{
    const bool portrait = seed % 2 == 1;
    const int width = portrait ? 3024 : 4032;
    const int height = portrait ? 4032 : 3024;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const double hue = static_cast<double>(seed) / kPoolSize;
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.2 + 0.6 * hue, 0.5, 0.9 - 0.5 * hue);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.15, 0.3 + 0.4 * hue, 0.2);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    cairo_set_source_rgb(cr, 1, 0.85, 0.4);
    cairo_arc(cr, width * (0.2 + 0.6 * hue), height * 0.3, width * 0.08, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto picture = ui::Image::adoptSurface(surface, 1);
    return picture ? picture->jpegData(80) : std::vector<std::uint8_t> {};
}

// The folder's photos, made by this process (a child of the bench, so that
// the bench's own peak memory is its own), newest first by name.
int makePhotos(const fs::path& folder, int count)
{
    std::error_code ec;
    fs::remove_all(folder, ec);
    fs::create_directories(folder);
    std::vector<std::vector<std::uint8_t>> pool;
    for (int seed = 0; seed < kPoolSize; ++seed)
        pool.push_back(phonePhoto(seed));
    const auto now = fs::file_time_type::clock::now();
    std::uint64_t bytes = 0;
    for (int n = 0; n < count; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%06d.JPG", count - n);
        const auto& photo = pool[static_cast<std::size_t>(n % kPoolSize)];
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(photo.data()),
            static_cast<std::streamsize>(photo.size()));
        fs::last_write_time(path, now - std::chrono::seconds(n + 1));
        bytes += photo.size();
    }
    std::ofstream(folder / kMadeMark) << count << "\n";
    std::fprintf(stderr, "made %d photos (%.1f MB) in %s\n", count, static_cast<double>(bytes) / 1e6, folder.c_str());
    return 0;
}

// Makes the folder once, in a child process, before anything else runs.
bool ensurePhotos()
{
    const fs::path folder = photoFolder();
    const int count = photoCount();
    std::ifstream mark(folder / kMadeMark);
    int made = 0;
    if (mark >> made && made == count)
        return true;
    std::fprintf(stderr, "making %d photos in %s (once)...\n", count, folder.c_str());
    return bench::madeInChildProcess([&] { return makePhotos(folder, count); });
}

// Whether every tile of the grid on screen shows a thumbnail (and there is one).
bool tilesShowThumbnails(ui::CollectionView& grid)
{
    const auto cells = grid.visibleCells();
    if (cells.empty())
        return false;
    for (const auto& cell : cells) {
        auto tile = std::dynamic_pointer_cast<LMQLPhotoViewCell>(cell);
        if (!tile || !tile->imgView()->image())
            return false;
    }
    return true;
}

void BM_PickerOverALibrary(benchmark::State& state)
{
    using Seconds = std::chrono::duration<double>;
    core::Logging::setLevel(core::LogLevel::Warn);
    auto& loop = core::MainLoop::main();
    const auto home = bench::startOnMainLoop(std::make_shared<core::RealClock>());
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    auto appState = test::FakeAppState::install();
    appState->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    const int count = photoCount();
    const std::string savedRow = std::string(services::PhotoLibrary::kSavedPhotosName) + " (" + std::to_string(count) + ")";

    for (auto _ : state) {
        auto window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        automation::Driver driver(window);
        auto thumbnails = pictures::ThumbnailMaker::create();
        const auto start = std::chrono::steady_clock::now();
        auto picker = LMQPhotoListViewController::create(services::PhotoLibrary::create(photoFolder().string()), thumbnails);
        window->setRootViewController(picker);
        window->layoutIfNeeded();
        auto table = driver.find<ui::TableView>("groups");
        auto grid = driver.find<ui::CollectionView>("pickerPhotos");

        // Each moment is taken when it first holds, whichever comes first.
        auto elapsed = [&] { return Seconds(std::chrono::steady_clock::now() - start).count(); };
        auto rowShown = [&] {
            for (const auto& cell : table->visibleCells()) {
                if (cell->textLabel()->text() == savedRow)
                    return true;
            }
            return false;
        };
        std::optional<double> groups;
        std::optional<double> firstScreen;
        loop.runUntil([&] {
            if (!groups && rowShown())
                groups = elapsed();
            if (!firstScreen && tilesShowThumbnails(*grid))
                firstScreen = elapsed();
            return groups && firstScreen;
        }, 1500);
        const double peakOpen = bench::peakResidentMegabytes();
        if (!groups || !firstScreen) {
            state.SkipWithError(groups ? "the first screen's thumbnails never showed" : "the group never showed its count");
            break;
        }

        // A fast scroll: a screen and a half a frame, the frame's work done
        // (layout, the thumbnails that came) without waiting for more.
        const auto scrollStart = std::chrono::steady_clock::now();
        const double step = grid->bounds().height() * 1.5;
        for (double y = step; y < grid->maximumContentOffset().y + step; y += step) {
            grid->setContentOffset({ 0, std::min(y, grid->maximumContentOffset().y) });
            window->layoutIfNeeded();
            loop.runPending();
        }
        const bool ended = loop.runUntil([&] { return tilesShowThumbnails(*grid); }, 600);
        const double end = Seconds(std::chrono::steady_clock::now() - scrollStart).count();
        if (!ended) {
            state.SkipWithError("the last screen's thumbnails never showed");
            break;
        }

        state.counters["photos"] = count;
        state.counters["groups_ms"] = *groups * 1000;
        state.counters["first_screen_ms"] = *firstScreen * 1000;
        state.counters["peak_open_MB"] = peakOpen;
        state.counters["end_ms"] = end * 1000;
        state.counters["thumbnails_made"] = static_cast<double>(thumbnails->madeCount());
        state.counters["cache_MB"] = static_cast<double>(thumbnails->cache().bytes()) / (1024.0 * 1024.0);
        state.counters["peak_end_MB"] = bench::peakResidentMegabytes();

        loop.runUntil([&] { return thumbnails->isIdle(); }, 60);
        window->setRootViewController(nullptr);
        picker.reset();
        loop.runPending();
    }

    test::FakeAppState::uninstall();
    loop.reset();
    std::error_code ec;
    fs::remove_all(home, ec);
}
BENCHMARK(BM_PickerOverALibrary)->Unit(benchmark::kMillisecond)->Iterations(1);

// Listing the library alone (run after the picker, so as not to count in its peak).
void BM_ListLibrary(benchmark::State& state)
{
    auto library = services::PhotoLibrary::create(photoFolder().string());
    std::size_t photos = 0;
    for (auto _ : state) {
        auto albums = library->albums();
        photos = albums.empty() ? 0 : albums.back()->photoCount();
        benchmark::DoNotOptimize(albums);
    }
    state.counters["photos"] = static_cast<double>(photos);
    if (photos != static_cast<std::size_t>(photoCount()))
        state.SkipWithError("the library did not list every photo of the folder");
}
BENCHMARK(BM_ListLibrary)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts: the photos are made in a child process.
    if (!ensurePhotos()) {
        std::fprintf(stderr, "the photos could not be made in %s\n", photoFolder().c_str());
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
