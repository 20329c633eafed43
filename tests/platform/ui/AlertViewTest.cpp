/*
 * Tests AlertView and ActionSheet by showing them over a key window and pressing their buttons,
 * either by title or with real touches sent to the window. The fixture's tap helper lays out the
 * window, converts a view's bounds to window coordinates and sends a Began/Ended pair at its
 * centre. The checks cover button numbering, which alert or sheet counts as visible, dismissing
 * without callbacks, a shown alert being kept alive, text input, and how the two kinds stack.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

class AlertViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Dismisses shown alerts one at a time until none is left, so an alert from one test
        // cannot stay visible into the next.
        while (AlertView::dismissVisibleAlert()) {
        }
        window.reset();
        CoreFixture::TearDown();
    }
    void tap(const std::shared_ptr<View>& view)
    {
        window->layoutIfNeeded();
        // Passing nullptr as the target converts into window coordinates, which is what sendTouch
        // takes.
        const Rect r = view->convertRectToView(view->bounds(), nullptr);
        const Point p { r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2 };
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }
    std::shared_ptr<Window> window;
    std::vector<int> pressed;
};

TEST_F(AlertViewTest, ButtonsAreNumberedCancelFirstThenOthersInOrder)
{
    struct Case {
        std::optional<std::string> cancel;
        std::vector<std::string> others;
        std::string press;
        int index;
    };
    // With a cancel title, cancel takes index 0 and the others follow from 1, so C among A, B, C
    // is 3; without one, the others start at 0 and cancelButtonIndex is -1.
    const std::vector<Case> cases {
        { "取消", { "确定" }, "取消", 0 },
        { "取消", { "确定" }, "确定", 1 },
        { "Cancel", { "A", "B", "C" }, "C", 3 },
        { std::nullopt, { "确定" }, "确定", 0 },
        { std::nullopt, { "A", "B" }, "B", 1 },
    };
    for (const auto& c : cases) {
        pressed.clear();
        auto alert = AlertView::create("", "msg", c.cancel, c.others, [this](AlertView&, int i) { pressed.push_back(i); });
        EXPECT_EQ(alert->cancelButtonIndex(), c.cancel ? 0 : -1);
        ASSERT_TRUE(alert->show());
        EXPECT_EQ(AlertView::visibleAlert(), alert);
        // A real tap on the button, as a user would.
        std::shared_ptr<Button> target;
        for (auto& b : alert->buttons())
            if (b->currentTitle() == c.press)
                target = b;
        ASSERT_TRUE(target);
        tap(target);
        EXPECT_EQ(pressed, std::vector<int> { c.index }) << c.press;
        // After the tap the alert is hidden, removed from its superview and no longer the visible
        // one.
        EXPECT_FALSE(alert->isVisible());
        EXPECT_EQ(alert->superview(), nullptr);
        EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    }
}

TEST_F(AlertViewTest, TheWindowKeepsAShownAlertAliveAndItBlocksTheScreenBelow)
{
    auto below = Button::create(ButtonType::Custom, { 0, 0, 320, 568 });
    int belowTaps = 0;
    below->onTouchUpInside([&](Control&) { ++belowTaps; });
    window->addSubview(below);
    // Only a weak reference outlives the block, so the alert stays alive only if showing it gave
    // ownership to the window.
    std::weak_ptr<AlertView> weak;
    {
        auto alert = AlertView::create("提示", "", "确定", {}, [this](AlertView&, int i) { pressed.push_back(i); });
        alert->show();
        weak = alert;
    }
    ASSERT_FALSE(weak.expired());
    // A touch at 5,5 lands on the full-screen button below, but the alert keeps it from getting
    // through.
    window->sendTouch(TouchPhase::Began, { 5, 5 });
    window->sendTouch(TouchPhase::Ended, { 5, 5 });
    EXPECT_EQ(belowTaps, 0);
    EXPECT_TRUE(weak.lock()->pressButtonWithTitle("确定"));
    EXPECT_EQ(pressed, std::vector<int> { 0 });
    // Pressing the button dismisses the alert and drops the window's reference, which was the last
    // strong one.
    EXPECT_TRUE(weak.expired());
}

TEST_F(AlertViewTest, DismissingTheShownAlertSkipsItsCallbackAndTakesTheTopOne)
{
    auto first = AlertView::create("one", "", "OK", {}, [this](AlertView&, int) { pressed.push_back(1); });
    auto second = AlertView::create("two", "", "OK", {}, [this](AlertView&, int) { pressed.push_back(2); });
    first->show();
    second->show();
    EXPECT_EQ(AlertView::visibleAlert(), second);
    // The last alert shown is the top; dismissing it reveals the earlier one, and once none is
    // left the call returns false.
    EXPECT_TRUE(AlertView::dismissVisibleAlert());
    EXPECT_EQ(AlertView::visibleAlert(), first);
    EXPECT_TRUE(AlertView::dismissVisibleAlert());
    EXPECT_FALSE(AlertView::dismissVisibleAlert());
    EXPECT_TRUE(pressed.empty());
    // An index out of range closes without the callback.
    first->show();
    // 7 is far past the single OK button at index 0.
    first->dismissWithClickedButtonIndex(7, false);
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(pressed.empty());
    // An index with no button has an empty title.
    EXPECT_EQ(first->buttonTitleAtIndex(7), "");
}

TEST_F(AlertViewTest, WithoutAKeyWindowNothingShows)
{
    // An alert whose window went away is no longer the one shown, and can show again.
    auto kept = AlertView::create("t", "m", "OK", {});
    kept->show();
    // Replacing the key window leaves the alert on the old window, so it no longer counts as
    // visible.
    window = Window::create({ 0, 0, 320, 568 });
    window->makeKeyAndVisible();
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    // Showing it again moves it into the new key window.
    EXPECT_TRUE(kept->show());
    EXPECT_EQ(kept->window(), window);
    EXPECT_EQ(AlertView::visibleAlert(), kept);
    AlertView::dismissVisibleAlert();

    // With no window at all, show fails and the alert stays hidden.
    window.reset();
    auto alert = AlertView::create("t", "m", "OK", {});
    EXPECT_FALSE(alert->show());
    EXPECT_FALSE(alert->isVisible());
}

TEST_F(AlertViewTest, TextInputAlertHandsTheTypedTextToOkAndNothingToCancel)
{
    std::vector<std::string> results;
    auto make = [&] {
        return AlertView::textInput(
            "机顶盒命名", "取消", "确定", [&] { results.push_back("cancel"); },
            [&](const std::string& text) { results.push_back("ok:" + text); });
    };
    auto alert = make();
    ASSERT_TRUE(alert->textField());
    EXPECT_EQ(alert->alertViewStyle(), AlertViewStyle::PlainTextInput);
    alert->show();
    // The text field becomes first responder on show and gives that up once a button is pressed.
    EXPECT_EQ(window->firstResponder(), alert->textField());
    // The spaces are kept: the OK callback gets the text exactly as typed.
    alert->textField()->setText(" 客厅 ");
    alert->pressButtonWithTitle("确定");
    EXPECT_EQ(window->firstResponder(), nullptr);

    alert = make();
    alert->show();
    alert->pressButtonWithTitle("取消");
    // Each press runs only its own callback: OK receives the text and cancel receives nothing.
    EXPECT_EQ(results, (std::vector<std::string> { "ok: 客厅 ", "cancel" }));
}

TEST_F(AlertViewTest, ActionSheetNumbersOthersFirstAndCancelLast)
{
    auto anchor = Button::create(ButtonType::Custom, { 250, 20, 60, 30 });
    window->addSubview(anchor);
    auto make = [&] {
        return ActionSheet::create(std::nullopt, "取消", { "重试失败任务", "全部取消任务" },
                                   [this](ActionSheet&, int i) { pressed.push_back(i); });
    };
    auto sheet = make();
    // The two other titles take 0 and 1, so cancel comes last at 2.
    EXPECT_EQ(sheet->cancelButtonIndex(), 2);
    ASSERT_TRUE(sheet->showInView(anchor));
    EXPECT_EQ(ActionSheet::visibleSheet(), sheet);
    tap(sheet->buttons()[1]);
    EXPECT_EQ(pressed, std::vector<int> { 1 });
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);

    sheet = make();
    sheet->showInView(anchor);
    EXPECT_TRUE(sheet->pressButtonWithTitle("重试失败任务"));
    // The first press closed the sheet, so the second press finds nothing and the callback runs
    // once.
    EXPECT_FALSE(sheet->pressButtonWithTitle("重试失败任务")); // gone already, no second call

    // A tap on the dimmed area above the sheet is the cancel button.
    sheet = make();
    sheet->showInView(anchor);
    // 160,40 lies above the sheet's buttons in the dimmed area; the tap counts as cancel and logs
    // 2.
    window->sendTouch(TouchPhase::Began, { 160, 40 });
    window->sendTouch(TouchPhase::Ended, { 160, 40 });
    EXPECT_EQ(pressed, (std::vector<int> { 1, 0, 2 }));
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(AlertViewTest, AnAlertOverASheetIsEachKindsOwnTop)
{
    // Sheet indices are offset by 10 so the shared log tells the sheet's presses apart from the
    // alert's.
    auto sheet = ActionSheet::create("分享", "取消", { "微信" }, [this](ActionSheet&, int i) { pressed.push_back(10 + i); });
    auto alert = AlertView::create("提示", "", "取消", {}, [this](AlertView&, int i) { pressed.push_back(i); });
    // showInView(nullptr) still succeeds while a key window is present.
    ASSERT_TRUE(sheet->showInView(nullptr));
    ASSERT_TRUE(alert->show());
    EXPECT_EQ(ActionSheet::visibleSheet(), sheet);
    EXPECT_EQ(AlertView::visibleAlert(), alert);
    // Closing the alert quietly leaves the sheet up and answering.
    EXPECT_TRUE(AlertView::dismissVisibleAlert());
    EXPECT_EQ(AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(ActionSheet::visibleSheet(), sheet);
    // The sheet still answers once the alert is gone, and the alert's quiet dismissal added
    // nothing to the log.
    EXPECT_TRUE(sheet->pressButtonWithTitle("微信"));
    EXPECT_EQ(pressed, std::vector<int> { 10 });
    EXPECT_EQ(ActionSheet::visibleSheet(), nullptr);
}

} // namespace
