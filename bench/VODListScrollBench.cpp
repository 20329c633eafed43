// Scrolling the on-demand category list of 210 titles (ten pages of 21
// pulled up) with their posters, each frame laid out and painted into a
// screen-sized bitmap at scale 2: time per frame (the benchmark's time per
// iteration), frames a second, how many poster rows the list made in all
// (reuse keeps it to a screenful) and how many posters were decoded. The
// API and the posters come from a transport in this process that answers at
// once, so only the application's own work is measured. A run whose list
// lacks its titles or shows no poster measured nothing: it fails.
#include "additions/UIScreenAdditions.h"
#include "manager/DBConnection.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQCateModel.h"
#include "model/LMQItemDataModel.h"
#include "model/LMQItemModel.h"
#include "platform/automation/Driver.h"
#include "platform/core/Clock.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpTransport.h"
#include "platform/pictures/ImageCache.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "viewcontroller/vod/LMQVODItemListView.h"
#include "viewcontroller/vod/LMQVODViewController.h"

#include "BenchHome.h"
#include "BenchProcess.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kTitles = 210;
constexpr double kStep = 12; // points per frame: a brisk scroll at 60 frames a second

// A poster: a vertical gradient with a disc, as PNG bytes.
std::string posterPng(int seed)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 192, 256);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, 256);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.3 + 0.05 * (seed % 10), 0.4, 0.8);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.2, 0.15, 0.3);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_arc(cr, 96, 90, 40, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string bytes;
    cairo_surface_write_to_png_stream(surface, [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    }, &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

// Answers the catalogue, the category's pages and every poster, on the next
// turn of the main loop.
class CatalogueTransport : public net::HttpTransport {
public:
    void start(net::HttpTransferId, const net::HttpRequest& request, net::HttpTransportHandlers handlers) override
    {
        net::HttpResponse response;
        response.status = 200;
        if (request.method == "GET") {
            response.headers.set("Content-Type", "image/png");
            response.body = m_posters[std::hash<std::string>()(request.url) % 8];
        } else {
            response.headers.set("Content-Type", "application/json");
            response.body = reply(request).dump();
        }
        core::MainLoop::main().post([done = handlers.done, response]() mutable { done(std::move(response), std::nullopt); });
    }
    void abort(net::HttpTransferId) override {}

private:
    static nlohmann::json reply(const net::HttpRequest& request)
    {
        nlohmann::json body = nlohmann::json::object();
        if (request.url.find("vod/index") != std::string::npos) {
            body = { { "list", { { { "source", "vod" }, { "name", "天合点播" },
                                   { "cates", { { { "cateId", 1 }, { "name", "电影" }, { "image", "" } } } } } } } };
        } else if (request.url.find("vod/list") != std::string::npos) {
            const auto sent = nlohmann::json::parse(request.body)["body"];
            const int pageNo = sent.value("pageNo", 1);
            const int pageSize = sent.value("pageSize", 21);
            nlohmann::json list = nlohmann::json::array();
            for (int i = (pageNo - 1) * pageSize; i < std::min(kTitles, pageNo * pageSize); ++i)
                list.push_back({ { "id", "t" + std::to_string(i) }, { "title", "影片 " + std::to_string(i + 1) },
                    { "caption", i % 3 == 0 ? "高清" : "" }, { "image", "http://bench.test/poster/" + std::to_string(i) + ".png" } });
            body = { { "total", kTitles }, { "list", list } };
        }
        return { { "result", { { "code", 1 }, { "msg", "" } } }, { "body", body } };
    }

    std::string m_posters[8] { posterPng(0), posterPng(1), posterPng(2), posterPng(3), posterPng(4), posterPng(5),
        posterPng(6), posterPng(7) };
};

void BM_VODListScroll(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    auto clock = std::make_shared<core::ManualClock>();
    // The store, the settings and the picture caches of a run of its own
    // (the benchmark runs this function more than once, and other benches
    // may run beside it).
    const auto home = bench::startOnMainLoop(clock);
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(std::make_shared<CatalogueTransport>()));
    pictures::ImageLoader::setSharedInstance(nullptr);
    LMQHttpAdepter::setApiHost("http://bench.test/");

    auto window = ui::Window::create({ 0, 0, screenWidth(), screenHeight() });
    window->makeKeyAndVisible();
    auto tab = LMQVODViewController::create();
    window->setRootViewController(tab);
    window->layoutIfNeeded();
    core::MainLoop::main().runPending();

    // The category, then nine pages pulled up.
    auto category = LMQItemDataModel::create();
    category->setCateId(1);
    category->setName("电影");
    auto section = LMQItemModel::create();
    section->setSource("vod");
    tab->clickVoidItem(category, section);
    core::MainLoop::main().runPending();
    const automation::Driver driver(window);
    auto list = driver.find<LMQVODItemListView>("categoryList");
    for (int page = 2; page <= kTitles / 21; ++page) {
        list->footerRereshing();
        core::MainLoop::main().runPending();
    }
    clock->advance(1);
    core::MainLoop::main().runPending();
    auto table = driver.find<ui::TableView>("titles");
    window->layoutIfNeeded();

    const double scale = 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(screenWidth() * scale),
                                                          static_cast<int>(screenHeight() * scale));
    std::set<const ui::TableViewCell*> cells;
    const double end = table->maximumContentOffset().y;
    double y = 0;
    long frames = 0;
    for (auto _ : state) {
        y += kStep;
        if (y > end)
            y = 0;
        table->setContentOffset({ 0, y });
        // Posters that came in since the last frame.
        core::MainLoop::main().runPending();
        window->layoutIfNeeded();
        render::Renderer::paintToSurface(*window, surface, scale);
        for (const auto& cell : table->visibleCells())
            cells.insert(cell.get());
        ++frames;
    }
    cairo_surface_destroy(surface);
    // To look at a frame: SKARVO_BENCH_PNG=/tmp/frame.png
    if (const char* png = std::getenv("SKARVO_BENCH_PNG"))
        render::Renderer::writePng(*window, png, scale);

    const auto titles = list->cateModel() ? list->cateModel()->list().count() : 0;
    const auto posters = pictures::ImageLoader::sharedInstance()->cache().memoryCount();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["titles"] = static_cast<double>(titles);
    state.counters["cells_created"] = static_cast<double>(cells.size());
    state.counters["posters_decoded"] = static_cast<double>(posters);
    if (static_cast<int>(titles) != kTitles || cells.empty())
        state.SkipWithError("the list did not make its rows of 210 titles");
    else if (posters == 0)
        state.SkipWithError("no poster was decoded: the list scrolled without its pictures");
    window.reset();
    tab.reset();
    pictures::ImageLoader::setSharedInstance(nullptr);
    net::HttpClient::setSharedInstance(nullptr);
    core::MainLoop::main().reset();
    DBConnection::reset();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_VODListScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
