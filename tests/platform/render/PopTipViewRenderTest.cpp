// The pop-up tip as the screen shows it: a bubble with a pointer that runs
// from the bubble's edge to the view it points at, in the bubble's colour.
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace ui;

class PopTipViewRenderTest : public test::CoreFixture {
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
        window.reset();
        CoreFixture::TearDown();
    }
    static bool near(const Color& a, const Color& b)
    {
        return std::abs(a.r - b.r) < 0.05 && std::abs(a.g - b.g) < 0.05 && std::abs(a.b - b.b) < 0.05;
    }
    std::shared_ptr<Window> window;
};

TEST_F(PopTipViewRenderTest, ThePointerRunsFromTheBubbleToTheViewItPointsAt)
{
    const Color bubble = Color::rgb(230, 230, 230);
    struct Case {
        const char* name;
        Rect target;
    };
    // Room below the view: the bubble hangs under it. None: it stands over it.
    // A view near the side: the pointer still leaves the bubble under the view.
    for (const Case& c : { Case { "below", { 20, 100, 280, 40 } }, Case { "above", { 100, 520, 120, 40 } },
             Case { "near the side", { 280, 200, 30, 30 } } }) {
        SCOPED_TRACE(c.name);
        auto target = View::create(c.target);
        window->addSubview(target);
        auto tip = PopTipView::create("输入过长");
        tip->setBubbleColor(bubble);
        tip->setTextColor(Color::darkGray());
        ASSERT_TRUE(tip->presentPointingAtView(target, window, false));
        auto image = render::Renderer::snapshot(*window, 1);
        ASSERT_TRUE(image);
        if (const char* out = std::getenv("SKARVO_TEST_SNAPSHOT_DIR"))
            render::Renderer::writePng(*window, std::string(out) + "/pop-tip-" + c.name + ".png", 2);

        const Rect box = tip->bubble()->frame();
        const double middle = std::clamp(c.target.midX(), box.minX() + 16, box.maxX() - 16);
        // The pointer's tip touches the view's edge facing the bubble.
        const Point tipPoint = tip->pointerTip();
        EXPECT_NEAR(tipPoint.x, middle, 0.5);
        EXPECT_NEAR(tipPoint.y, tip->pointsDown() ? c.target.minY() : c.target.maxY(), 0.5);
        // Between the bubble and the view: the bubble's colour along the
        // pointer's middle, the screen's beside it.
        const double gapY = tip->pointsDown() ? box.maxY() + 4 : box.minY() - 4;
        EXPECT_TRUE(near(image->pixelAt(static_cast<int>(middle), static_cast<int>(gapY)), bubble));
        EXPECT_TRUE(near(image->pixelAt(static_cast<int>(middle) + 12, static_cast<int>(gapY)), Color::white()));
        tip->dismissAnimated(false);
        target->removeFromSuperview();
    }
}

} // namespace
