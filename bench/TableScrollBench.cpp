// Scrolling a 1,000-row table of text-and-image cells, each frame laid out
// and painted by the renderer into a screen-sized bitmap at scale 2: frames
// per second, and how many cells the table needed in all (reuse keeps it to
// about one screenful). With a display (xvfb-run), the same table flung in a
// desktop window: how long the window took to paint each frame.
#include "platform/core/Clock.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/core/RealClock.h"
#include "platform/desktop/DesktopWindow.h"
#include "platform/desktop/PointerInput.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include "BenchProcess.h"
#include "WindowBench.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr long kRows = 1000;
constexpr double kRowHeight = 80;
constexpr double kStep = 12; // points per frame: a brisk scroll at 60 frames a second

// A programme row: poster at the left, title and a second line beside it.
class ProgrammeCell : public ui::TableViewCell {
public:
    static std::shared_ptr<ProgrammeCell> create(const std::string& identifier)
    {
        return adopt(new ProgrammeCell(identifier));
    }

    explicit ProgrammeCell(const std::string& identifier)
        : TableViewCell(identifier)
        , poster(ui::ImageView::create({ 10, 5, 52, 70 }))
        , title(ui::Label::create({ 72, 14, 238, 24 }))
        , detail(ui::Label::create({ 72, 42, 238, 20 }))
    {
        poster->setContentMode(ui::ContentMode::ScaleAspectFill);
        poster->setClipsToBounds(true);
        title->setFont(ui::Font::systemFont(16));
        detail->setFont(ui::Font::systemFont(12));
        detail->setTextColor(ui::Color::rgb(130, 130, 130));
        contentView()->addSubview(poster);
        contentView()->addSubview(title);
        contentView()->addSubview(detail);
    }
    std::shared_ptr<ui::ImageView> poster;
    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> detail;
};

class Programmes : public ui::TableViewDataSource {
public:
    explicit Programmes(std::shared_ptr<ui::Image> image) : m_image(std::move(image)) {}

    long numberOfRows(ui::TableView&, long) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& path) override
    {
        auto cell = std::dynamic_pointer_cast<ProgrammeCell>(table.dequeueReusableCell("programme"));
        if (!cell) {
            cell = ProgrammeCell::create("programme");
            ++created;
        }
        cell->poster->setImage(m_image);
        cell->title->setText("第 " + std::to_string(path.row + 1) + " 集 · 城市之光 Episode " + std::to_string(path.row + 1));
        cell->detail->setText("CCTV-" + std::to_string(path.row % 15 + 1) + "  20:00 - 21:30  纪录片");
        return cell;
    }

    long created { 0 };

private:
    std::shared_ptr<ui::Image> m_image;
};

// A phone-sized window filled by the 1,000-row table.
struct TableScreen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Programmes> source;
};

std::shared_ptr<ui::Image> posterImage()
{
    auto image = ui::Image::named("home/button_live");
    return image ? image : ui::Image::filled(104, 140, ui::Color::rgb(75, 177, 255), 2);
}

TableScreen tableScreen(std::shared_ptr<ui::Image> image)
{
    TableScreen screen;
    screen.window = ui::Window::create({ 0, 0, 320, 568 });
    screen.table = ui::TableView::create({ 0, 0, 320, 568 });
    screen.table->setRowHeight(kRowHeight);
    screen.source = std::make_shared<Programmes>(std::move(image));
    screen.table->setDataSource(screen.source);
    screen.window->addSubview(screen.table);
    screen.table->reloadData();
    return screen;
}

void BM_TableScrollRendered(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    core::Clock::setSharedInstance(std::make_shared<core::ManualClock>());
    core::MainLoop::main().adoptCurrentThread();
    core::MainLoop::main().reset();

    auto screen = tableScreen(posterImage());
    auto& window = screen.window;
    auto& table = screen.table;
    const auto& source = screen.source;

    const double scale = 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(320 * scale),
                                                          static_cast<int>(568 * scale));
    const double end = table->maximumContentOffset().y;
    double y = 0;
    long frames = 0;
    for (auto _ : state) {
        y += kStep;
        if (y > end)
            y = 0;
        table->setContentOffset({ 0, y });
        window->layoutIfNeeded();
        render::Renderer::paintToSurface(*window, surface, scale);
        ++frames;
    }
    cairo_surface_destroy(surface);
    // To look at a frame: SKARVO_BENCH_PNG=/tmp/frame.png
    if (const char* png = std::getenv("SKARVO_BENCH_PNG"))
        render::Renderer::writePng(*window, png, scale);

    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["cells_created"] = static_cast<double>(source->created);
    state.counters["rows"] = static_cast<double>(kRows);
    if (source->created == 0)
        state.SkipWithError("the table made no row");
    window.reset();
    table.reset();
    core::MainLoop::main().reset();
}
BENCHMARK(BM_TableScrollRendered)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same scroll without painting: what the table itself costs per frame.
void BM_TableScrollLayoutOnly(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    core::Clock::setSharedInstance(std::make_shared<core::ManualClock>());
    core::MainLoop::main().adoptCurrentThread();
    core::MainLoop::main().reset();

    auto screen = tableScreen(ui::Image::filled(104, 140, ui::Color::rgb(75, 177, 255), 2));
    auto& window = screen.window;
    auto& table = screen.table;
    const auto& source = screen.source;
    const double end = table->maximumContentOffset().y;
    double y = 0;
    for (auto _ : state) {
        y += kStep;
        if (y > end)
            y = 0;
        table->setContentOffset({ 0, y });
        window->layoutIfNeeded();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["cells_created"] = static_cast<double>(source->created);
    if (source->created == 0)
        state.SkipWithError("the table made no row");
    window.reset();
    table.reset();
    core::MainLoop::main().reset();
}
BENCHMARK(BM_TableScrollLayoutOnly)->Unit(benchmark::kMicrosecond);

// Flings in a desktop window: the finger (the mouse) throws the list up,
// and it flies on by itself on the real clock while the window paints each
// frame and the X server shows it. The counters are the window's paint times
// (layout, painting the tree, handing the picture to the display), in wall
// time and in the main thread's processor time.
void BM_TableFlingInWindow(benchmark::State& state)
{
    core::Logging::setLevel(core::LogLevel::Warn);
    if (!bench::openDesktop(state))
        return;
    core::Clock::setSharedInstance(std::make_shared<core::RealClock>());
    auto& loop = core::MainLoop::main();
    loop.adoptCurrentThread();
    loop.reset();
    auto pump = [&](double seconds) { loop.runUntil([] { return false; }, seconds); };

    auto screen = tableScreen(posterImage());
    auto& window = screen.window;
    auto& table = screen.table;
    window->setBackgroundColor(ui::Color::white());
    window->makeKeyAndVisible();
    auto shown = desktop::DesktopWindow::create(window, "Skarvo list");
    shown->show();
    loop.runUntil([&] { return shown->frameStats().frames > 0; }, 30);
    pump(0.5);
    shown->resetFrameStats();

    for (auto _ : state) {
        if (table->contentOffset().y > table->maximumContentOffset().y - 3000)
            table->setContentOffset({ 0, 0 });
        // A quick throw: 60 points a sixtieth of a second, six times.
        shown->pointer().press({ 160, 480 });
        for (int i = 1; i <= 6; ++i) {
            pump(1.0 / 60);
            shown->pointer().move({ 160, 480 - 60.0 * i });
        }
        shown->pointer().release({ 160, 120 });
        loop.runUntil([&] { return !table->isDecelerating(); }, 10);
    }

    bench::reportFrames(state, shown->frameStats());
    if (shown->frameStats().frames == 0)
        state.SkipWithError("the window painted no frame");
    shown->close();
    shown.reset();
    window.reset();
    table.reset();
    loop.reset();
}
BENCHMARK(BM_TableFlingInWindow)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
