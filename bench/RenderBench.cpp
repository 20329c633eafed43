// Paints a 320 x 568 window of 200 views (150 labels, 50 pictures, rounded
// cards) at the screen's scale 2, the load of a dense list screen. Reports
// the time per frame and its share of a 60 Hz frame budget (16.7 ms).
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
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
    cairo_surface_destroy(surface);
    const double perFrame = state.iterations() > 0 ? elapsed.count() / static_cast<double>(state.iterations()) : 0;
    state.counters["views"] = static_cast<double>(window->subviews().size());
    state.counters["ms_per_frame"] = perFrame;
    state.counters["budget_ratio"] = perFrame / 16.7;
}
BENCHMARK(RenderWindowFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
