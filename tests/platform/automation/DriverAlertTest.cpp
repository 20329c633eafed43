/*
 * Checks that the driver presses alert buttons by title on the frontmost alert first, and on the
 * action sheet below once the alert has gone. The fixture makes a key window and a driver bound to
 * it. Teardown dismisses every visible alert before releasing the window, so no alert carries into
 * the next test. Button presses are recorded in pressed, with the sheet's indices offset by 10 so
 * that the two callbacks can be told apart.
 */
#include "platform/automation/Driver.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui;

class DriverAlertTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        driver = automation::Driver(window);
    }
    void TearDown() override
    {
        // dismissVisibleAlert returns true while it dismissed one, so the loop runs until none is
        // left.
        while (AlertView::dismissVisibleAlert()) {
        }
        window.reset();
        CoreFixture::TearDown();
    }
    std::shared_ptr<Window> window;
    automation::Driver driver;
    // The alert pushes its button index and the sheet pushes 10 plus its index.
    std::vector<int> pressed;
};

TEST_F(DriverAlertTest, PressesTheTopAlertsButtonThenTheSheetsByTitle)
{
    auto sheet = ActionSheet::create(std::nullopt, "取消", { "重试失败任务", "全部取消任务" },
                                     [this](ActionSheet&, int i) { pressed.push_back(10 + i); });
    sheet->showInView(window);
    auto alert = AlertView::create("", "你确认删除吗？", "取消", { "确定" }, [this](AlertView&, int i) { pressed.push_back(i); });
    alert->show();
    EXPECT_TRUE(driver.findView("你确认删除吗？"));

    EXPECT_FALSE(driver.pressAlertButton("重试失败任务")); // the alert is on top and has no such button
    EXPECT_TRUE(driver.pressAlertButton("确定"));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_TRUE(driver.pressAlertButton("全部取消任务"));
    // Once the sheet's button has been pressed, no alert or sheet is left, so even a cancel title
    // is not found.
    EXPECT_FALSE(driver.pressAlertButton("取消"));
    // The alert's other button came as index 1, and the sheet's second listed button as 10 + 1.
    EXPECT_EQ(pressed, (std::vector<int> { 1, 11 }));
}

} // namespace
