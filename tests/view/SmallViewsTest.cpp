/*
 * Tests four small view classes: the pass-through LMQHittestView and LMQHittestButton,
 * LMQProhibitEventView, which swallows touches over its area, and CDetailLabel's handle state.
 * SetUp puts a full-width button 200 high under everything, and it counts taps in belowTaps. Each
 * test can then see whether a touch got past a cover.
 */
#include "view/CDetailLabel.h"
#include "view/LMQHittestButton.h"
#include "view/LMQHittestView.h"
#include "view/LMQProhibitEventView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

class SmallViewsTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        below = ui::Button::create(ui::ButtonType::Custom, { 0, 0, 320, 200 });
        // The lambda captures this. It only increments the fixture's counter, which lives as long
        // as the window holds the button.
        below->onTouchUpInside([this](ui::Control&) { ++belowTaps; });
        window->addSubview(below);
    }
    void tap(ui::Point point)
    {
        window->sendTouch(ui::TouchPhase::Began, point);
        window->sendTouch(ui::TouchPhase::Ended, point);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::Button> below;
    int belowTaps { 0 };
};

TEST_F(SmallViewsTest, PassThroughViewsLetBareTouchesThroughAndKeepSubviewTouches)
{
    // Both pass-through classes get the same checks. The cover is removed at the end so the next
    // pass starts with only the button below.
    for (bool asButton : { false, true }) {
        SCOPED_TRACE(asButton ? "button" : "view");
        std::shared_ptr<ui::View> cover = asButton ? std::static_pointer_cast<ui::View>(LMQHittestButton::create({ 0, 0, 320, 200 }))
                                                   : std::static_pointer_cast<ui::View>(LMQHittestView::create({ 0, 0, 320, 200 }));
        auto inner = ui::Button::create(ui::ButtonType::Custom, { 10, 10, 50, 50 });
        int innerTaps = 0;
        // innerTaps is local to each pass and captured by reference, so the count starts at zero
        // for each class.
        inner->onTouchUpInside([&](ui::Control&) { ++innerTaps; });
        cover->addSubview(inner);
        window->addSubview(cover);
        belowTaps = 0;

        // (200, 100) is on the cover but outside the inner button, so the touch must pass through
        // to the button below.
        tap({ 200, 100 });
        EXPECT_EQ(belowTaps, 1);
        // (30, 30) hits the inner button, which takes the touch, so the count below does not
        // change.
        tap({ 30, 30 });
        EXPECT_EQ(innerTaps, 1);
        EXPECT_EQ(belowTaps, 1);
        cover->removeFromSuperview();
    }
}

TEST_F(SmallViewsTest, ProhibitViewSwallowsTouchesOverItsArea)
{
    // The cover spans y 0 to 100. A tap at y = 50 is swallowed, and one at y = 150, below the
    // cover, reaches the button.
    auto cover = LMQProhibitEventView::create({ 0, 0, 320, 100 });
    window->addSubview(cover);
    tap({ 100, 50 });
    EXPECT_EQ(belowTaps, 0);
    tap({ 100, 150 });
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(SmallViewsTest, DetailLabelKeepsItsOwnersState)
{
    auto label = CDetailLabel::create({ 0, 0, 100, 20 });
    // A new label starts with handle state 0.
    EXPECT_EQ(label->handleState(), 0);
    label->setHandleState(1);
    EXPECT_EQ(label->handleState(), 1);
}

} // namespace
