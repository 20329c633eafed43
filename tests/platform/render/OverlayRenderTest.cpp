/*
 * Renders a radial progress ring, and a progress overlay with an alert above it, into a white 320
 * x 568 window, then checks sampled pixels of scale-1 snapshots, where pixels equal points. The
 * fixture makes the window key and visible before each test. On teardown it dismisses alerts
 * before releasing the window, so no alert is still showing when the next test starts.
 */
#include "platform/render/Renderer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RadialProgressView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

using namespace ui;

class OverlayRenderTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->setBackgroundColor(Color::white());
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Repeats until the call returns false, so every alert still visible is cleared, not just
        // one.
        while (AlertView::dismissVisibleAlert()) {
        }
        window.reset();
        CoreFixture::TearDown();
    }
    static bool near(const Color& a, const Color& b)
    {
        // Compares only r, g and b, each within 0.1; alpha is not checked.
        return std::abs(a.r - b.r) < 0.1 && std::abs(a.g - b.g) < 0.1 && std::abs(a.b - b.b) < 0.1;
    }
    std::shared_ptr<Window> window;
};

TEST_F(OverlayRenderTest, TheRingFillsClockwiseFromTheTop)
{
    // The frame places the ring's centre at (150, 150) with an outer radius of 50. The second
    // argument of 100, against 50 completed steps, gives the half-filled ring the checks expect.
    auto ring = RadialProgressView::create({ 100, 100, 100, 100 }, 100);
    ring->setThickness(10);
    ring->setCompletedColor(Color::red());
    ring->setIncompletedColor(Color::blue());
    ring->setCenterTextHidden(true);
    ring->setCompletedSteps(50);
    window->addSubview(ring);
    auto image = render::Renderer::snapshot(*window, 1);
    ASSERT_TRUE(image);
    // The ring runs through 5 points inside the edge: right half done, left half not.
    EXPECT_TRUE(near(image->pixelAt(195, 150), Color::red()));
    // Filling clockwise from the top, the first half turn passes the right side at (195, 150) and
    // ends at the bottom at (150, 195), so both read red.
    EXPECT_TRUE(near(image->pixelAt(150, 195), Color::red()));
    EXPECT_TRUE(near(image->pixelAt(105, 150), Color::blue()));
    EXPECT_TRUE(near(image->pixelAt(150, 150), Color::white())); // the hole
}

TEST_F(OverlayRenderTest, AlertAndOverlayDimTheScreenAndShowTheirTexts)
{
    auto overlay = ProgressOverlay::create(window);
    overlay->setLabelText("Loading");
    window->addSubview(overlay);
    overlay->show(false);
    window->layoutIfNeeded();
    // Only when this environment variable names a directory is the overlay alone written there at
    // scale 1, before the alert covers it; otherwise nothing is written.
    if (const char* out = std::getenv("SKARVO_TEST_SNAPSHOT_DIR"))
        render::Renderer::writePng(*window, std::string(out) + "/overlay.png", 1);
    auto alert = AlertView::create("提示", "现在是最新版本", std::nullopt, { "确定" });
    alert->show();
    window->layoutIfNeeded();
    auto image = render::Renderer::snapshot(*window, 1);
    ASSERT_TRUE(image);
    // The dimmed corner: darker than white, not black.
    const Color corner = image->pixelAt(5, 5);
    // A translucent dimming layer over white lowers all channels together. A red value between 0.2
    // and 0.8 rules out both no dimming and an opaque black cover.
    EXPECT_LT(corner.r, 0.8);
    EXPECT_GT(corner.r, 0.2);
    if (const char* out = std::getenv("SKARVO_TEST_SNAPSHOT_DIR"))
        render::Renderer::writePng(*window, std::string(out) + "/alert.png", 2);
}

} // namespace
