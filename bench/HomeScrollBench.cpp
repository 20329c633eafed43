// Scrolling the Home tab: the real screen (tab header, banner carousel, the
// demo server's index of categories two tiles a row) shown from the reply
// cache, scrolled down and up a step per frame, each frame laid out and
// painted by the renderer at scale 2 into a 320 x 568 bitmap. Reports the
// time per frame. The index request is held by a fake transport, so what is
// measured is the screen alone; pictures show their placeholders.
#include "manager/DBConnection.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQLink.h"
#include "platform/core/Clock.h"
#include "platform/core/Config.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Renderer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "view/CustomTableView.h"
#include "viewcontroller/home/LMQHomeViewController.h"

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

std::string demoIndexText()
{
    std::ifstream in(std::string(SKARVO_SOURCE_DIR) + "/tools/demo-server/data/home.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string index = text.str();
    // Picture addresses point nowhere: the placeholders show.
    for (std::size_t at = index.find("{base}"); at != std::string::npos; at = index.find("{base}", at))
        index.replace(at, 6, "http://127.0.0.1:9");
    return index;
}

void BM_HomeScrollRendered(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    core::Clock::setCurrent(std::make_shared<core::ManualClock>());
    core::MainLoop::main().adoptCurrentThread();
    core::MainLoop::main().reset();
    auto home = (std::filesystem::temp_directory_path() / "skarvo-bench-XXXXXX").string();
    if (!::mkdtemp(home.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    ::setenv("SKARVO_HOME", home.c_str(), 1);
    core::Config::reload();
    core::UserDefaults::standard().reload();
    DBConnection::reset();

    auto transport = std::make_shared<test::FakeHttpTransport>();
    net::HttpClient::setShared(std::make_shared<net::HttpClient>(transport));
    LMQHttpAdepter::setApiHost("http://api.bench/");
    auto appState = test::FakeAppState::install();
    appState->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    LMQDBManager::updateData(LMQTypeGetIndexList, appState->getCurLMQLink(), "0", demoIndexText());

    auto window = ui::Window::create({ 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    auto screen = LMQHomeViewController::create();
    auto navigation = ui::NavigationController::create(screen);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    core::MainLoop::main().runPending();
    auto table = screen->tableView();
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

    screen->waitForCacheWrites();
    screen.reset();
    navigation.reset();
    window.reset();
    test::FakeAppState::uninstall();
    net::HttpClient::setShared(nullptr);
    core::MainLoop::main().reset();
    DBConnection::reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_HomeScrollRendered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
