/*
 * Checks that TouchView reports began, ended and cancelled to a TouchViewDelegate that it holds by
 * weak_ptr, and only for touches inside its frame. PhaseLog has no moved override, so the moved
 * touch leaves no entry. Once the delegate is released, further touches must go to nobody.
 */
#include "view/TouchView.h"

#include "view/TouchViewDelegate.h"

#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

struct PhaseLog : TouchViewDelegate {
    void viewTouchesBegan(TouchView&, const ui::Touches&, const ui::Event&) override { phases.push_back("began"); }
    void viewTouchesEnded(TouchView&, const ui::Touches&, const ui::Event&) override { phases.push_back("ended"); }
    void viewTouchesCancelled(TouchView&, const ui::Touches&, const ui::Event&) override { phases.push_back("cancelled"); }
    std::vector<std::string> phases;
};

class TouchViewTest : public test::CoreFixture {};

TEST_F(TouchViewTest, ReportsEachPhaseTheDelegateAnswers)
{
    auto window = ui::Window::create({ 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    auto delegate = std::make_shared<PhaseLog>();
    auto view = TouchView::create({ 0, 0, 320, 300 }, delegate);
    window->addSubview(view);

    // Two touch sequences, one ended and one cancelled, give four entries; the moved phase gives
    // none.
    window->sendTouch(ui::TouchPhase::Began, { 10, 10 });
    window->sendTouch(ui::TouchPhase::Moved, { 20, 10 });
    window->sendTouch(ui::TouchPhase::Ended, { 20, 10 });
    window->sendTouch(ui::TouchPhase::Began, { 10, 10 });
    window->sendTouch(ui::TouchPhase::Cancelled, { 10, 10 });
    EXPECT_EQ(delegate->phases, (std::vector<std::string> { "began", "ended", "began", "cancelled" }));

    // Outside the view nothing is reported; a gone delegate is not called.
    window->sendTouch(ui::TouchPhase::Began, { 10, 400 });
    // y = 400 is below the 300-high view, so the count stays at four.
    EXPECT_EQ(delegate->phases.size(), 4u);
    // This drops the only strong reference. The following touches inside the view must find no
    // delegate to call.
    delegate.reset();
    window->sendTouch(ui::TouchPhase::Began, { 10, 10 });
    window->sendTouch(ui::TouchPhase::Ended, { 10, 10 });
}

} // namespace
