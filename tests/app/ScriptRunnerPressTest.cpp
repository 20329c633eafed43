/*
 * Checks the press step of app::ScriptRunner, which answers a button on the alert shown on top.
 * The fixture's only button shows a new alert on each tap; the alert has a cancel title and one
 * other button and records the index it reports. TearDown dismisses every alert still showing
 * before it releases the runner and the window.
 */
#include "app/ScriptRunner.h"

#include "platform/automation/Driver.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ui;

class ScriptRunnerPressTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        auto ask = Button::create(ButtonType::Custom, { 10, 60, 100, 40 });
        ask->setTitle("删除");
        ask->onTouchUpInside([this](Control&) {
            // The callback receives the chosen button's index; pressing the single other button is
            // expected to report 1.
            AlertView::create("", "你确认删除吗？", "取消", { "确定" }, [this](AlertView&, int index) { answers.push_back(index); })
                ->show();
        });
        window->addSubview(ask);
        driver = automation::Driver(window);
        runner.emplace(driver);
        runner->on_report = [this](const std::string& line) { reports.push_back(line); };
    }
    void TearDown() override
    {
        // dismissVisibleAlert is called until it returns false, so the alert left open by the
        // failing press does not outlive the test.
        while (AlertView::dismissVisibleAlert()) {
        }
        runner.reset();
        window.reset();
        CoreFixture::TearDown();
    }
    std::shared_ptr<Window> window;
    automation::Driver driver;
    std::optional<app::ScriptRunner> runner;
    std::vector<std::string> reports;
    std::vector<int> answers;
};

TEST_F(ScriptRunnerPressTest, PressAnswersTheAlertOnTopAndFailsWithoutSuchAButton)
{
    EXPECT_EQ(runner->runText("tap \"删除\"\nexpect \"你确认删除吗？\"\npress \"确定\"\n"), 0)
        << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(answers, std::vector<int> { 1 });

    EXPECT_EQ(runner->runText("tap \"删除\"\npress \"稍后\"\n"), 1);
    ASSERT_TRUE(runner->failure());
    EXPECT_EQ(runner->failure()->line, 2);
    EXPECT_EQ(reports.back(), "line 2: no alert or action sheet has a button \"稍后\"");
    // An unquoted title is a malformed line, refused with 2 before anything runs.
    EXPECT_EQ(runner->runText("press 确定\n"), 2); // the title must be quoted
}

} // namespace
