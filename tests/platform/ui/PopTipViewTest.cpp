/*
 * Tests a tip bubble that points at a view, inside a 320 by 568 window holding a screen view, a
 * field to point at and a full-width button further down. A shared delegate counts only the
 * dismissals made by the user. tap() sends a touch begin and end through the window, and advance()
 * moves the fixture's clock so auto-dismiss timers fire.
 */
#include "platform/ui/Button.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/PopTipViewDelegate.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ui;

struct Dismissals : PopTipViewDelegate {
    void popTipViewWasDismissedByUser(PopTipView&) override { ++count; }
    int count { 0 };
};

class PopTipViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        screen = View::create({ 0, 0, 320, 568 });
        window->addSubview(screen);
        // The field spans y 100 to 140 and its centre is at x 160 (20 + 280 / 2), so a bubble
        // placed below it starts at y 140 or more, with its centre near x 160.
        field = View::create({ 20, 100, 280, 40 });
        screen->addSubview(field);
        // The button covers y 400 to 500, so a tap at (160, 450) reaches it unless the tip takes
        // the tap first.
        other = Button::create(ButtonType::Custom, { 0, 400, 320, 100 });
        other->onTouchUpInside([this](Control&) { ++otherTaps; });
        screen->addSubview(other);
        tip = PopTipView::create("请正确输入设备编号");
        tip->setDelegate(dismissals);
    }
    void tap(Point p)
    {
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<View> screen, field;
    std::shared_ptr<Button> other;
    int otherTaps { 0 };
    std::shared_ptr<PopTipView> tip;
    std::shared_ptr<Dismissals> dismissals { std::make_shared<Dismissals>() };
};

TEST_F(PopTipViewTest, PointsAtTheViewAndATapAnywhereDismissesItOnce)
{
    tip->setBubbleColor(Color::lightGray());
    tip->setTextColor(Color::darkGray());
    tip->setDismissTapAnywhere(true);
    ASSERT_TRUE(tip->presentPointingAtView(field, screen, true));
    const Rect bubble = tip->bubble()->frame();
    EXPECT_FALSE(tip->pointsDown());
    EXPECT_GE(bubble.origin.y, 140);
    EXPECT_NEAR(bubble.origin.x + bubble.size.width / 2, 160, 1);

    tip->setMessage("a much longer message that wraps onto more than one line of the bubble");
    EXPECT_GT(tip->bubble()->frame().size.height, bubble.size.height);

    tap({ 160, 450 }); // on the button below: taken by the bubble
    EXPECT_EQ(otherTaps, 0);
    // With dismiss-tap-anywhere on, the first tap only removes the tip and counts once. The second
    // tap reaches the button and adds no dismissal.
    EXPECT_FALSE(tip->isShowing());
    EXPECT_EQ(tip->superview(), nullptr);
    EXPECT_EQ(dismissals->count, 1);
    tap({ 160, 450 });
    EXPECT_EQ(otherTaps, 1);
    EXPECT_EQ(dismissals->count, 1);
}

TEST_F(PopTipViewTest, AutoDismissRunsOnTheClockAndCodeDismissalIsSilent)
{
    tip->presentPointingAtView(field, screen, true);
    tip->autoDismissAnimated(true, 1.0);
    tap({ 160, 450 }); // outside the bubble: passes to the screen
    EXPECT_EQ(otherTaps, 1);
    // The one-second timer has not fired at 0.9 seconds and has fired at 1.0, and its dismissal
    // counts as the user's.
    advance(0.9);
    EXPECT_TRUE(tip->isShowing());
    advance(0.1);
    EXPECT_FALSE(tip->isShowing());
    EXPECT_EQ(dismissals->count, 1);

    auto second = PopTipView::create("x");
    second->setDelegate(dismissals);
    auto bottom = View::create({ 0, 530, 320, 30 });
    screen->addSubview(bottom);
    second->presentPointingAtView(bottom, screen, false); // no room below: above it
    EXPECT_TRUE(second->pointsDown());
    EXPECT_LE(second->bubble()->frame().origin.y + second->bubble()->frame().size.height, 530);
    second->autoDismissAnimated(false, 1.0);
    // Dismissing from code adds nothing to the count, and running two more seconds past the
    // one-second timer adds nothing either.
    second->dismissAnimated(false);
    advance(2);
    EXPECT_EQ(dismissals->count, 1);

    // A bubble dropped before its timer fires is simply gone.
    auto third = PopTipView::create("y");
    third->presentPointingAtView(field, screen, false);
    third->autoDismissAnimated(false, 1.0);
    third->dismissAnimated(false);
    third.reset();
    advance(2);
    // A null target makes presenting fail and return false.
    EXPECT_FALSE(tip->presentPointingAtView(nullptr, screen, false));
}

} // namespace
