// Paints a 320 x 568 window of 200 views (150 labels, 50 pictures, rounded
// cards) at the screen's scale 2, the load of a dense list screen. Reports
// the time per frame and its share of a 60 Hz frame budget (16.7 ms).
// RenderCarouselFrame adds the Home tab's banner carousel over the cards
// (pictures at the screen's pixel size over a placeholder, translucent caption
// strips, each page kept as one picture) and turns it a frame at a time as its eased animation does, mostly
// between pixels, repainting only what changed (render::Repainter): its time
// per frame, a whole frame's, the one's share of the other, and a frame's
// where nothing changed (the processor time of each).
#include "platform/render/Renderer.h"
#include "platform/render/Repainter.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "BenchProcess.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

namespace {

std::shared_ptr<ui::Window> buildWindow()
{
    auto window = ui::Window::create({ 0, 0, 320, 568 });
    window->setBackgroundColor(ui::Color::rgb(245, 245, 245));
    auto thumb = ui::Image::filled(96, 96, ui::Color::rgb(75, 177, 255), 2);
    const std::string titles[] = { "机顶盒", "CCTV-1 综合", "重新加载", "Live channel 12", "请检查您的手机是否联网" };
    // 100 cards: labels and pictures in turn.
    for (int row = 0; row < 20; ++row) {
        for (int col = 0; col < 5; ++col) {
            const ui::Rect cell { 4.0 + col * 63, 4.0 + row * 28, 60, 26 };
            if ((row + col) % 2 == 0) {
                auto label = ui::Label::create(cell);
                label->setText(titles[(row * 5 + col) % 5]);
                label->setFont(ui::Font::systemFont(11));
                label->setTextColor(ui::Color::rgb(54, 54, 54));
                label->setBackgroundColor(ui::Color::white());
                label->setCornerRadius(4);
                window->addSubview(label);
            } else {
                auto image = ui::ImageView::create(cell);
                image->setImage(thumb);
                image->setContentMode(ui::ContentMode::ScaleAspectFill);
                image->setClipsToBounds(true);
                window->addSubview(image);
            }
        }
    }
    // The other 100: labels inside the cards' column strip, like cell details.
    for (int i = 0; i < 100; ++i) {
        auto label = ui::Label::create({ 4.0 + (i % 5) * 63, 4.0 + (i / 5) * 28 + 14, 60, 12 });
        label->setText(std::to_string(i) + " 已连接");
        label->setFont(ui::Font::systemFont(9));
        label->setTextColor(ui::Color::rgb(255, 129, 72));
        window->addSubview(label);
    }
    return window;
}

// Whether a painted frame (scale 2) shows the cards' picture where the card
// of row 7, column 0 lies, below the carousel: a frame without it painted
// nothing worth timing.
bool showsAPictureCard(cairo_surface_t* surface)
{
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data)
        return false;
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data + 412 * cairo_image_surface_get_stride(surface) + 68 * 4, sizeof pixel);
    const int want[] = { 75, 177, 255 };
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(static_cast<int>((pixel >> (16 - 8 * channel)) & 0xff) - want[channel]) > 2)
            return false;
    }
    return true;
}

void RenderWindowFrame(benchmark::State& state)
{
    auto window = buildWindow();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        render::Renderer::paintToSurface(*window, surface, 2);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    const bool painted = showsAPictureCard(surface);
    cairo_surface_destroy(surface);
    if (!painted)
        state.SkipWithError("the frame does not show the cards' pictures");
    const double perFrame = state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
    state.counters["views"] = static_cast<double>(window->subviews().size());
    state.counters["ms_per_frame"] = perFrame;
    state.counters["budget_ratio"] = perFrame / 16.7;
}
BENCHMARK(RenderWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// A banner picture at the screen's size (640 x 360 pixels for 320 x 180
// points), a gradient so that nothing in it is uniform.
std::shared_ptr<ui::Image> bannerPicture(const ui::Color& from, const ui::Color& to)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 360);
    cairo_t* cr = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 640, 360);
    cairo_pattern_add_color_stop_rgb(gradient, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, to.r, to.g, to.b);
    cairo_set_source(cr, gradient);
    cairo_paint(cr);
    cairo_pattern_destroy(gradient);
    cairo_destroy(cr);
    return ui::Image::adoptSurface(surface, 2);
}

// The Home tab's carousel: a placeholder picture behind a paging strip of
// five banners of 320 x 180, each with a translucent caption strip.
std::shared_ptr<ui::ScrollView> addCarousel(ui::Window& window)
{
    auto placeholder = ui::ImageView::create({ 0, 0, 320, 180 });
    placeholder->setImage(bannerPicture(ui::Color::rgb(230, 230, 230), ui::Color::rgb(200, 200, 200)));
    window.addSubview(placeholder);
    auto strip = ui::ScrollView::create({ 0, 0, 320, 180 });
    strip->setPagingEnabled(true);
    strip->setContentSize({ 320 * 5, 180 });
    strip->setBackgroundColor(ui::Color::clear());
    const ui::Color colours[] = { ui::Color::rgb(75, 177, 255), ui::Color::rgb(255, 129, 72),
        ui::Color::rgb(42, 139, 232), ui::Color::rgb(255, 120, 30), ui::Color::rgb(131, 131, 131) };
    const auto shade = ui::Image::filled(640, 56, ui::Color::black().withAlpha(0.4), 2);
    for (int page = 0; page < 5; ++page) {
        auto banner = ui::ImageView::create({ 320.0 * page, 0, 320, 180 });
        banner->setImage(bannerPicture(colours[page], colours[(page + 2) % 5]));
        banner->setContentMode(ui::ContentMode::ScaleAspectFill);
        banner->setClipsToBounds(true);
        banner->setShouldRasterize(true);
        strip->addSubview(banner);
        auto caption = ui::ImageView::create({ 0, 152, 320, 28 });
        caption->setImage(shade);
        banner->addSubview(caption);
        auto title = ui::Label::create({ 10, 4, 300, 20 });
        title->setText("热门推荐 " + std::to_string(page + 1));
        title->setTextColor(ui::Color::white());
        title->setTextAlignment(ui::TextAlignment::Center);
        caption->addSubview(title);
    }
    window.addSubview(strip);
    return strip;
}

// This thread's processor time in milliseconds: on a busy machine the
// painting's own cost, apart from waits for a processor.
double threadMilliseconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double millisecondsPerFrame(const std::function<void()>& frame, int frames)
{
    const double start = threadMilliseconds();
    for (int i = 0; i < frames; ++i)
        frame();
    return (threadMilliseconds() - start) / frames;
}

void RenderCarouselFrame(benchmark::State& state)
{
    auto window = buildWindow();
    auto strip = addCarousel(*window);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    render::Repainter repainter;
    repainter.paint(*window, surface, 2, 0);
    // A turn to the next banner takes about twenty frames, eased, so most
    // offsets fall between pixels.
    int step = 0;
    auto turn = [&] {
        step = (step + 1) % 80;
        const double t = (step % 20) / 20.0;
        strip->setContentOffset({ 320.0 * (step / 20) + 320 * t * t * (3 - 2 * t), 0 });
    };
    const double start = threadMilliseconds();
    for (auto _ : state) {
        turn();
        benchmark::DoNotOptimize(repainter.paint(*window, surface, 2, 0));
    }
    const double perFrame
        = state.iterations() > 0 ? (threadMilliseconds() - start) / static_cast<double>(state.iterations()) : 0;
    const double whole = millisecondsPerFrame(
        [&] {
            turn();
            render::Renderer::paintToSurface(*window, surface, 2);
        },
        50);
    // A frame where nothing changed: only the walk that finds what did.
    const double unchanged = millisecondsPerFrame([&] { repainter.paint(*window, surface, 2, 0); }, 50);
    const bool painted = showsAPictureCard(surface);
    cairo_surface_destroy(surface);
    if (!painted)
        state.SkipWithError("the frame does not show the cards' pictures");
    state.counters["ms_per_frame"] = perFrame;
    state.counters["unchanged_ms_per_frame"] = unchanged;
    state.counters["whole_ms_per_frame"] = whole;
    state.counters["share_of_whole"] = whole > 0 ? perFrame / whole : 0;
}
BENCHMARK(RenderCarouselFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
