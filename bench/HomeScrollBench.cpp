// Scrolling the Home tab: the real screen (tab header, banner carousel, the
// demo server's index of categories two tiles a row) shown from the reply
// cache, scrolled down and up a step per frame, each frame laid out and
// painted by the renderer at scale 2 into a 320 x 568 bitmap. Reports the
// time per frame. The index request is held by a fake transport, so what is
// measured is the screen alone; pictures show their placeholders.
//
// Flinging the Home tab in a desktop window (under xvfb-run): the same
// screen with the demo server's pictures, thrown up and down by the mouse,
// flying on by itself on the real clock while the window paints each frame.
// Reports the window's paint times.
#include "manager/DBConnection.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQLink.h"
#include "platform/automation/Driver.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/RealClock.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/Renderer.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "view/CustomTableView.h"
#include "viewcontroller/home/LMQHomeViewController.h"

#include "BenchHome.h"
#include "BenchProcess.h"
#include "WindowBench.h"
#include "support/DemoServerProcess.h"
#include "support/FakeAppState.h"
#include "support/FakeHttpTransport.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double kStep = 12; // points per frame: a brisk scroll at 60 frames a second

// The demo server's index; its pictures at `base` (nowhere: placeholders).
std::string demoIndexText(const std::string& base = "http://127.0.0.1:9")
{
    std::ifstream in(std::string(SKARVO_SOURCE_DIR) + "/tools/demo-server/data/home.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string index = text.str();
    // The sample data writes "{base}/path": a base ending in a slash would
    // make addresses the server does not know.
    std::string root = base;
    while (!root.empty() && root.back() == '/')
        root.pop_back();
    for (std::size_t at = index.find("{base}"); at != std::string::npos; at = index.find("{base}", at))
        index.replace(at, 6, root);
    return index;
}

// The Home tab as the root of a 320 x 568 key window.
struct HomeScreen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<LMQHomeViewController> screen;
};

HomeScreen homeScreen()
{
    HomeScreen made { ui::Window::create({ 0, 0, 320, 568 }), nullptr, LMQHomeViewController::create() };
    made.window->makeKeyAndVisible();
    made.navigation = ui::NavigationController::create(made.screen);
    made.navigation->setNavigationBarHidden(true);
    made.window->setRootViewController(made.navigation);
    return made;
}

void BM_HomeScrollRendered(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    const auto home = bench::startOnMainLoop(std::make_shared<core::ManualClock>());
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }

    auto transport = std::make_shared<test::FakeHttpTransport>();
    net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(transport));
    // A loader of this run's client and home.
    pictures::ImageLoader::setSharedInstance(nullptr);
    LMQHttpAdepter::setApiHost("http://api.bench/");
    auto appState = test::FakeAppState::install();
    appState->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    LMQDBManager::updateData(LMQTypeGetIndexList, appState->getCurLMQLink(), "0", demoIndexText());

    auto [window, navigation, screen] = homeScreen();
    window->layoutIfNeeded();
    core::MainLoop::main().runPending();
    auto table = automation::Driver(window).find<CustomTableView>("categories");
    table->reloadData();
    window->layoutIfNeeded();

    const double scale = 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(320 * scale),
                                                          static_cast<int>(568 * scale));
    const double end = table->maximumContentOffset().y;
    double y = 0;
    double direction = 1;
    for (auto _ : state) {
        y += direction * kStep;
        if (y >= end || y <= 0) {
            y = std::clamp(y, 0.0, end);
            direction = -direction;
        }
        table->setContentOffset({ 0, y });
        window->layoutIfNeeded();
        render::Renderer::paintToSurface(*window, surface, scale);
    }
    cairo_surface_destroy(surface);
    // To look at a frame: SKARVO_BENCH_PNG=/tmp/frame.png
    if (const char* png = std::getenv("SKARVO_BENCH_PNG"))
        render::Renderer::writePng(*window, png, scale);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["sections"] = static_cast<double>(table->numberOfSections());
    if (table->numberOfSections() == 0)
        state.SkipWithError("the index showed no category: the tab scrolled nothing");

    screen->waitForCacheWrites();
    screen.reset();
    navigation.reset();
    window.reset();
    test::FakeAppState::uninstall();
    pictures::ImageLoader::setSharedInstance(nullptr);
    net::HttpClient::setSharedInstance(nullptr);
    core::MainLoop::main().reset();
    DBConnection::reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_HomeScrollRendered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_HomeFlingInWindow(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    if (!bench::openDesktop(state))
        return;
    DemoServerProcess server;
    if (!server.isRunning()) {
        state.SkipWithError(("the demo server did not start: " + server.error()).c_str());
        return;
    }
    auto& loop = core::MainLoop::main();
    const auto home = bench::startOnMainLoop(std::make_shared<core::RealClock>());
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // The index shows from the cache and is fetched again from the demo
    // server, with the pictures, over loopback.
    net::HttpClient::setSharedInstance(nullptr);
    pictures::ImageLoader::setSharedInstance(nullptr);
    LMQHttpAdepter::setApiHost(server.baseUrl());
    auto appState = test::FakeAppState::install();
    appState->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    LMQDBManager::updateData(LMQTypeGetIndexList, appState->getCurLMQLink(), "0", demoIndexText(server.baseUrl()));

    auto [window, navigation, screen] = homeScreen();
    auto shown = desktop::DesktopWindow::create(window, "Skarvo Home");
    shown->show();
    auto table = automation::Driver(window).find<CustomTableView>("categories");
    const auto pump = [&](double seconds) { loop.runUntil([] { return false; }, seconds); };
    // Once painted, and once every picture on the way down has come.
    loop.runUntil([&] { return shown->frameStats().frames > 0; }, 30);
    for (double y = 0; y < table->maximumContentOffset().y; y += 400) {
        table->setContentOffset({ 0, y });
        pump(0.3);
        loop.runUntil([] { return pictures::ImageLoader::sharedInstance()->fetchesInFlight() == 0; }, 10);
    }
    table->setContentOffset({ 0, 0 });
    pump(0.5);
    shown->resetFrameStats();

    bool down = true;
    for (auto _ : state) {
        // A quick throw: 60 points a sixtieth of a second, six times, up the
        // screen (towards the end) or down it (back to the start).
        const double from = down ? 480 : 140;
        const double step = down ? -60 : 60;
        shown->pointer().press({ 160, from });
        for (int i = 1; i <= 6; ++i) {
            pump(1.0 / 60);
            shown->pointer().move({ 160, from + step * i });
        }
        shown->pointer().release({ 160, from + step * 6 });
        loop.runUntil([&] { return !table->isDecelerating() && !table->isScrollAnimating(); }, 10);
        if (down && table->contentOffset().y >= table->maximumContentOffset().y - 1)
            down = false;
        else if (!down && table->contentOffset().y <= table->minimumContentOffset().y + 1)
            down = true;
    }

    bench::reportFrames(state, shown->frameStats());
    const auto decoded = pictures::ImageLoader::sharedInstance()->cache().memoryCount();
    state.counters["pictures_decoded"] = static_cast<double>(decoded);
    if (shown->frameStats().frames == 0)
        state.SkipWithError("the window painted no frame");
    else if (decoded == 0)
        state.SkipWithError("no picture was decoded: the tab was flung without its pictures");
    if (const char* png = std::getenv("SKARVO_BENCH_PNG"))
        render::Renderer::writePng(*window, png, 2);

    shown->close();
    shown.reset();
    screen->waitForCacheWrites();
    screen.reset();
    navigation.reset();
    window.reset();
    test::FakeAppState::uninstall();
    pictures::ImageLoader::setSharedInstance(nullptr);
    loop.reset();
    DBConnection::reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_HomeFlingInWindow)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
