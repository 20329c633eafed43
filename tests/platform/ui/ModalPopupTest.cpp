/*
 * Tests ModalPopup, which centres a content view in the key window over a background and releases
 * itself when the background is tapped or dismiss is called. Also tests how RadialProgressView
 * clamps its step counts. The fixture gives each test a 320 x 568 key window; tap sends a Began
 * and an Ended touch at the same point with no clock advance between them.
 */
#include "platform/ui/Button.h"
#include "platform/ui/ModalPopup.h"
#include "platform/ui/RadialProgressView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ui;

class ModalPopupTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void tap(Point p)
    {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    std::shared_ptr<Window> window;
};

TEST_F(ModalPopupTest, CentresItsContentAndATapOutsideDismissesIt)
{
    auto content = View::create({ 0, 0, 260, 160 });
    content->setBackgroundColor(Color::white());
    auto inside = Button::create(ButtonType::Custom, { 10, 10, 100, 40 });
    int insideTaps = 0;
    inside->onTouchUpInside([&](Control&) { ++insideTaps; });
    content->addSubview(inside);
    int dismissed = 0;
    std::weak_ptr<ModalPopup> weak;
    {
        auto popup = ModalPopup::create(content);
        popup->didFinishDismissing = [&] { ++dismissed; };
        // The only local reference is dropped when the block ends, so weak staying alive
        // afterwards shows that something else holds the popup while it shows.
        ASSERT_TRUE(popup->show(true));
        weak = popup;
    }
    ASSERT_FALSE(weak.expired());
    // Centring: (320 - 260) / 2 = 30 and (568 - 160) / 2 = 204.
    EXPECT_EQ(content->frame(), (Rect { 30, 204, 260, 160 }));

    tap({ 60, 234 }); // the content's button
    EXPECT_EQ(insideTaps, 1);
    // A tap on the content's plain area, where there is no control, still does not count as a
    // background tap.
    tap({ 160, 300 }); // the content's plain area
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(dismissed, 0);

    tap({ 10, 10 }); // the background
    EXPECT_EQ(dismissed, 1);
    // Once dismissed, the popup is released.
    EXPECT_TRUE(weak.expired());
}

TEST_F(ModalPopupTest, CodeDismissesAndABackgroundTapCanBeTurnedOff)
{
    auto popup = ModalPopup::create(View::create({ 0, 0, 100, 100 }), ModalPopupBackground::Clear);
    int dismissed = 0;
    popup->didFinishDismissing = [&] { ++dismissed; };
    popup->setShouldDismissOnBackgroundTouch(false);
    popup->show(false);
    tap({ 10, 10 });
    EXPECT_TRUE(popup->isShowing());
    popup->dismiss(false);
    // The second dismiss is ignored, so didFinishDismissing runs only once.
    popup->dismiss(false);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(dismissed, 1);

    // With the key window gone, show returns false.
    window.reset();
    EXPECT_FALSE(ModalPopup::create(View::create())->show(false));
}

TEST(RadialProgressViewTest, StepsStayInRangeAndTheRingShowsTheCompletedPart)
{
    auto ring = RadialProgressView::create({ 0, 0, 42, 42 }, 100);
    ring->setThickness(6);
    ring->setCenterTextHidden(true);
    ring->setCompletedColor(Color::white());
    ring->setCompletedSteps(100);
    EXPECT_DOUBLE_EQ(ring->progress(), 1);
    EXPECT_TRUE(ring->isCenterTextHidden());
    // Completed steps are clamped to the range 0 to total.
    ring->setCompletedSteps(250);
    EXPECT_EQ(ring->completedSteps(), 100);
    ring->setCompletedSteps(-3);
    EXPECT_EQ(ring->completedSteps(), 0);
    ring->setCompletedSteps(37);
    EXPECT_EQ(ring->centerLabel()->text(), "37%");
    // A total of 0 is raised to 1, and the completed steps are clamped again to the new total, so
    // 37 becomes 1.
    ring->setTotalSteps(0);
    EXPECT_EQ(ring->totalSteps(), 1);
    EXPECT_EQ(ring->completedSteps(), 1);
}

} // namespace
