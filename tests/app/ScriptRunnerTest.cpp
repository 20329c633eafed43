#include "app/ScriptRunner.h"

#include "platform/core/MainLoop.h"
#include "platform/render/Driver.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace ui;

class ScriptRunnerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        auto screen = ViewController::create();
        window->setRootViewController(screen);
        status = Label::create({ 10, 30, 300, 20 });
        status->setText("已断开");
        screen->view()->addSubview(status);
        auto connect = Button::create(ButtonType::Custom, { 10, 60, 100, 40 });
        connect->setTitle("连接");
        // The answer comes back a second later, as a reply would.
        connect->onTouchUpInside([this](Control&) {
            core::MainLoop::main().after(1.0, [this] { status->setText("已连接"); });
        });
        screen->view()->addSubview(connect);

        folder = std::filesystem::path(home()) / "run";
        std::filesystem::create_directories(folder);
        runner.emplace(driver);
        runner->setOutputDirectory(folder);
        runner->on_report = [this](const std::string& line) { reports.push_back(line); };
    }
    void TearDown() override
    {
        runner.reset();
        window.reset();
        CoreFixture::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Label> status;
    render::Driver driver;
    std::optional<app::ScriptRunner> runner;
    std::filesystem::path folder;
    std::vector<std::string> reports;
};

TEST_F(ScriptRunnerTest, RunsTheStepsInOrderAndWritesItsOutputsInTheFolder)
{
    const int code = runner->runText(
        "# connect the box\n"
        "\n"
        "expect \"已断开\"\n"
        "tap \"连接\"\n"
        "wait 1\n"
        "expect \"已连接\"\n"
        "tap 160 300\n"
        "drag 10 500 200 500\n"
        "snapshot shots/connected.png\n"
        "dump \"tree.txt\"\n");
    EXPECT_EQ(code, 0) << (reports.empty() ? "" : reports.back());
    EXPECT_TRUE(std::filesystem::exists(folder / "shots" / "connected.png"));
    std::ifstream tree(folder / "tree.txt");
    std::string first;
    std::getline(tree, first);
    EXPECT_EQ(first, "ui::Window (0 0 320 568)");
    EXPECT_FALSE(runner->failure());
}

TEST_F(ScriptRunnerTest, AFailingExpectStopsTheRunWithItsLineAndANonZeroCode)
{
    const int code = runner->runText("tap \"连接\"\nexpect \"已连接\"\nsnapshot never.png\n");
    EXPECT_EQ(code, 1);
    ASSERT_TRUE(runner->failure());
    EXPECT_EQ(runner->failure()->line, 2);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), "line 2: expected \"已连接\" but no visible view shows it");
    EXPECT_FALSE(std::filesystem::exists(folder / "never.png"));

    EXPECT_EQ(runner->runText("tap \"不存在\"\n"), 1);
    EXPECT_EQ(runner->failure()->line, 1);
    EXPECT_EQ(runner->runText("type \"abc\"\n"), 1);
}

TEST_F(ScriptRunnerTest, MalformedScriptsAreRefusedBeforeAnyStepRuns)
{
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        { "wait", "a number is missing" },
        { "wait -1", "wait takes 0 to 86400 seconds" },
        { "wait soon", "'soon' is not a number" },
        { "wait nan", "'nan' is not a number" },
        { "tap 10", "a number is missing" },
        { "tap \"open", "the text has no closing double quote" },
        { "type hello", "expected a text in double quotes" },
        { "drag 1 2 3", "a number is missing" },
        { "drag 1 2 3 4 5", "unexpected text after the step" },
        { "snapshot", "a file name is missing" },
        { "snapshot ../escape.png", "the file name '../escape.png' must be relative, without '..'" },
        { "dump /tmp/tree.txt", "the file name '/tmp/tree.txt' must be relative, without '..'" },
        { "pinch 1 2 3 4", "unknown step 'pinch'" },
        { "tap 1e9 2", "coordinate out of range" },
    };
    for (const auto& c : cases) {
        reports.clear();
        const std::string script = std::string("tap \"连接\"\n") + c.line + "\n";
        EXPECT_EQ(runner->runText(script), 2) << c.line;
        ASSERT_TRUE(runner->failure()) << c.line;
        EXPECT_EQ(runner->failure()->line, 2) << c.line;
        EXPECT_EQ(runner->failure()->message, c.why) << c.line;
    }
    // Nothing ran: the first line's tap never happened.
    advance(2);
    EXPECT_EQ(status->text(), "已断开");
}

TEST_F(ScriptRunnerTest, QuotedTextsKeepEscapesAndFilesAreReadFromDisk)
{
    std::vector<app::ScriptRunner::Problem> problems;
    auto steps = app::ScriptRunner::parse("  expect \"say \\\"hi\\\" \\\\ now\"  \n\t# note\ntap 1.5 -2\n", problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, "say \"hi\" \\ now");
    EXPECT_EQ(steps[1].kind, app::ScriptRunner::Kind::TapPoint);
    EXPECT_EQ(steps[1].numbers[0], 1.5);
    EXPECT_EQ(steps[1].numbers[1], -2);

    const auto script = folder / "check.txt";
    std::ofstream(script) << "expect \"已断开\"\r\ndump out.txt\r\n";
    app::ScriptRunner fromFile(driver);
    fromFile.on_report = [](const std::string&) {};
    EXPECT_EQ(fromFile.runFile(script), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "out.txt")); // beside the script
    EXPECT_EQ(fromFile.runFile(folder / "missing.txt"), 2);
}

} // namespace
