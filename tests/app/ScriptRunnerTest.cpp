/*
 * Covers app::ScriptRunner end to end: it parses script text or files into steps, runs them
 * against the window through an automation::Driver, reports failures and writes its outputs. A run
 * returns 0 when every step passed and 1 when a step failed or the run was stopped. It returns 2
 * when the script or file was refused before any step ran; in every failing case it leaves the
 * failing line in failure() and in the last report. The fixture installs a fake app state and
 * shows a screen with a status label and a connect button. A tap on the button changes the label
 * through a delayed call one second later, and snapshot and dump write below a run folder in the
 * fixture's home. Tests time their waits with the fixture's clock() and move time on with
 * advance().
 */
#include "app/ScriptRunner.h"

#include "app/ScreenRegistry.h"

#include "platform/core/MainLoop.h"
#include "platform/automation/Driver.h"
#include "platform/pictures/ThumbnailMaker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "viewcontroller/my/LMQMyViewController.h"

#include "support/CoreFixture.h"
#include "support/FakeAppState.h"
#include "support/HeldQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace ui;

class ScriptRunnerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The screens a script opens find this state, not a real manager.
        state = test::FakeAppState::install();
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
            // answer keeps the delayed call; the label only changes once the main loop reaches one
            // second later, so an expect straight after the tap fails, while wait 1 then expect
            // passes.
            answer = core::MainLoop::main().after(1.0, [this] { status->setText("已连接"); });
        });
        connect->setIdentifier("connect");
        screen->view()->addSubview(connect);

        folder = std::filesystem::path(home()) / "run";
        std::filesystem::create_directories(folder);
        runner.emplace(driver);
        // snapshot and dump name their files relative to this folder.
        runner->setOutputDirectory(folder);
        runner->on_report = [this](const std::string& line) { reports.push_back(line); };
    }
    void TearDown() override
    {
        runner.reset();
        window.reset();
        // Queued calls, such as a reply still pending, run after the window is gone but before the
        // fake state is uninstalled.
        core::MainLoop::main().runPending();
        test::FakeAppState::uninstall();
        CoreFixture::TearDown();
    }

    std::shared_ptr<test::FakeAppState> state;
    std::shared_ptr<Window> window;
    std::shared_ptr<Label> status;
    // The answer to "连接" on its way.
    core::DelayedCall answer;
    automation::Driver driver;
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
    // Each dump line names a view's class and frame as x, y, width and height, starting with the
    // window.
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
    // With no field tapped for editing, type has nowhere to go and fails while running.
    EXPECT_EQ(runner->runText("type \"abc\"\n"), 1);
}

TEST_F(ScriptRunnerTest, StepsReachAViewByItsIdentifier)
{
    EXPECT_EQ(runner->runText("expect id \"connect\"\n"
                              "tap id \"connect\"\n"
                              "wait 1\n"
                              "expect \"已连接\"\n"
                              "dump tree.txt\n"),
        0)
        << (reports.empty() ? "" : reports.back());
    std::ifstream tree(folder / "tree.txt");
    std::stringstream text;
    text << tree.rdbuf();
    // A button's dump line adds its title and, when it has one, its identifier.
    EXPECT_NE(text.str().find("ui::Button (10 60 100 40) \"连接\" id=\"connect\"\n"), std::string::npos) << text.str();

    EXPECT_EQ(runner->runText("tap id \"disconnect\"\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: no visible view has the identifier \"disconnect\" to tap");
    EXPECT_EQ(runner->runText("expect id \"status\"\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: expected the identifier \"status\" but no visible view has it");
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
        { "wait \"已连接\" soon", "'soon' is not a number" },
        { "wait \"已连接\" 90000", "wait takes 0 to 86400 seconds" },
        { "wait \"已连接", "the text has no closing double quote" },
        { "scroll \"x\" up", "scroll takes a text, then 'sideways' for a horizontal list" },
        { "submit now", "unexpected text after the step" },
        { "open LMQMyViewController", "expected a text in double quotes" },
        { "open \"NoSuchViewController\"", "no screen is called 'NoSuchViewController'" },
        { "wait screen LMQMyViewController", "expected a text in double quotes" },
        { "wait screen \"LMQMyViewController\" never", "'never' is not a number" },
        { "wait gone 已连接", "expected a text in double quotes" },
        { "wait images soon", "'soon' is not a number" },
        { "wait still soon", "'soon' is not a number" },
        { "tap id connect", "expected a text in double quotes" },
        { "expect id", "expected a text in double quotes" },
        { "tap id \"connect\" now", "unexpected text after the step" },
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

TEST_F(ScriptRunnerTest, WaitingForATextGoesOnOnceItShowsAndFailsWithItsLineWhenItNeverDoes)
{
    const double start = clock().now();
    EXPECT_EQ(runner->runText("tap \"连接\"\nwait \"已连接\" 30\nexpect \"已连接\"\n"), 0)
        << (reports.empty() ? "" : reports.back());
    // The wait goes on as soon as the text shows, about one second in, not at its 30-second limit.
    EXPECT_LT(clock().now() - start, 1.1) << "no longer than the reply took";

    status->setText("已断开");
    EXPECT_EQ(runner->runText("\nwait \"已连接\" 2.5\n"), 1);
    EXPECT_EQ(reports.back(), "line 2: \"已连接\" did not show within 2.5 seconds");
    // Without a number, the wait's limit is 30 seconds.
    EXPECT_EQ(runner->runText("wait \"已连接\"\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: \"已连接\" did not show within 30 seconds");

    // The other way round: until the old text has gone.
    const double tapped = clock().now();
    EXPECT_EQ(runner->runText("tap \"连接\"\nwait gone \"已断开\" 30\nexpect \"已连接\"\n"), 0)
        << (reports.empty() ? "" : reports.back());
    EXPECT_LT(clock().now() - tapped, 1.1);
    // The button keeps showing its own title, so waiting for that text to go runs out after 2
    // seconds.
    EXPECT_EQ(runner->runText("wait gone \"连接\" 2\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: \"连接\" still showed after 2 seconds");
}

TEST_F(ScriptRunnerTest, AStoppedRunEndsTheStepUnderWayAtOnceAndRunsNoMore)
{
    // Stopped two seconds into a wait of ten minutes (the window closed).
    const double start = clock().now();
    auto close = core::MainLoop::main().after(2.0, [this] { runner->stop("the window was closed"); });
    EXPECT_EQ(runner->runText("wait 1\nwait \"从未出现\" 600\ntap \"连接\"\n"), 1);
    EXPECT_LT(clock().now() - start, 2.1);
    EXPECT_EQ(reports, (std::vector<std::string> { "line 2: the window was closed: the script stops here" }));
    EXPECT_TRUE(runner->isStopped());

    // Stopped between steps: the next one does not run.
    reports.clear();
    EXPECT_EQ(runner->runText("\ntap \"连接\"\n"), 1);
    EXPECT_EQ(reports, (std::vector<std::string> { "line 2: the window was closed: the script stops here" }));
    advance(2);
    EXPECT_EQ(status->text(), "已断开") << "the tap never happened";
}

TEST_F(ScriptRunnerTest, AStopDuringAWaitOfSecondsFailsThatWait)
{
    // Stopped two seconds in (the window closed, or a stop signal): the wait
    // under way fails, named by its line, whether steps follow it or not.
    // (On this manual clock the wait's time passes all the same; the
    // window's wait on the real clock returns at the stop.)
    struct Case {
        const char* script;
        int line;
        const char* reported;
    };
    const Case cases[] = {
        { "wait 600\n", 1, "line 1: signal 15 arrived: the script stops here" },
        { "wait 1\n\nwait 600\ntap \"连接\"\n", 3, "line 3: signal 15 arrived: the script stops here" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // A run of its own: a stopped driver stays stopped.
        automation::Driver stoppable;
        app::ScriptRunner run(stoppable);
        reports.clear();
        run.on_report = [this](const std::string& line) { reports.push_back(line); };
        // The stop captures this case's runner; cancelling it after the run keeps it from reaching
        // a runner that has gone out of scope.
        auto stop = core::MainLoop::main().after(2.0, [&run] { run.stop("signal 15 arrived"); });
        EXPECT_EQ(run.runText(c.script), 1);
        stop.cancel();
        EXPECT_EQ(reports, (std::vector<std::string> { c.reported }));
        // 0 stands in for "no failure", so a missing failure cannot pass as a line number.
        EXPECT_EQ(run.failure() ? run.failure()->line : 0, c.line);
    }
    advance(2);
    EXPECT_EQ(status->text(), "已断开") << "no step ran after the wait";
}

TEST_F(ScriptRunnerTest, WaitingForATextToGoGoesOnOnceItIsGoneAndFailsWhenItStays)
{
    status->setText("连接中");
    const double start = clock().now();
    EXPECT_EQ(runner->runText("tap \"连接\"\nwait gone \"连接中\" 30\nexpect \"已连接\"\n"), 0)
        << (reports.empty() ? "" : reports.back());
    EXPECT_LT(clock().now() - start, 1.1) << "no longer than the reply took";

    // A text that keeps showing makes wait gone fail once its 2 seconds are up.
    EXPECT_EQ(runner->runText("wait gone \"已连接\" 2\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: \"已连接\" still showed after 2 seconds");
    EXPECT_EQ(runner->runText("wait gone \"无此文字\" 2\n"), 0) << "what never showed is gone at once";
}

// Thumbnails of the photos kept for upload, and those a photo picker makes
// with a maker of its own, are pictures a snapshot waits for too, as are
// those a list asks for on the loop's next turn.
TEST_F(ScriptRunnerTest, WaitingForPicturesWaitsForTheThumbnailsBeingMade)
{
    // Run once with the maker installed as the shared instance and once with a maker only the
    // posted request knows.
    for (const bool shared : { true, false }) {
        SCOPED_TRACE(shared ? "the shared maker" : "a picker's own maker");
        test::HeldQueue worker;
        // A held worker cannot make the thumbnail, so wait images must run out of time.
        worker.hold();
        auto maker = pictures::ThumbnailMaker::create(1u << 20, worker.queue());
        if (shared)
            pictures::ThumbnailMaker::setSharedInstance(maker);
        bool made = false;
        // The request is posted, so it is only made on the main loop's next turn, after the run
        // has already begun.
        core::MainLoop::main().post([&made, maker] {
            maker->want(&made,
                { { "photo", [] { return ui::Image::filled(4, 4, ui::Color::white()); },
                    [&made](const std::shared_ptr<ui::Image>&) { made = true; } } });
        });
        EXPECT_EQ(runner->runText("wait images 2\n"), 1);
        EXPECT_EQ(reports.back(), "line 1: pictures were still loading after 2 seconds");

        worker.release();
        // Once the worker is released, the loop runs until the thumbnail's callback fires;
        // runUntil gives false if it never does.
        ASSERT_TRUE(core::MainLoop::main().runUntil([&made] { return made; }));
        EXPECT_EQ(runner->runText("wait images 1\n"), 0) << (reports.empty() ? "" : reports.back());
        // Clears the shared maker so neither the next case nor later tests see it.
        pictures::ThumbnailMaker::setSharedInstance(nullptr);
    }
}

// As in a desktop window, where animations play frame by frame.
TEST_F(ScriptRunnerTest, WaitingForStillnessGoesOnOnceAnimationsEndButNotForATurningSpinner)
{
    // Animations are switched back off at the end so later tests do not play them.
    Animation::setPlaysAnimations(true);
    auto spinner = View::create({ 10, 120, 20, 20 });
    status->superview()->addSubview(spinner);
    Animation::startRotation(spinner, 1.0);
    // A rotation that only ends when stopped does not count as movement, so the wait passes at
    // once.
    EXPECT_EQ(runner->runText("wait still 1\n"), 0) << "a spinner turns until it is stopped";

    const double start = clock().now();
    Animation::animate(1.5, [this] { status->setAlpha(0.2); });
    EXPECT_EQ(runner->runText("wait still 10\nexpect \"已断开\"\n"), 0) << (reports.empty() ? "" : reports.back());
    // The run lasts as long as the 1.5-second fade, within a tenth of a second.
    EXPECT_NEAR(clock().now() - start, 1.5, 0.1) << "as long as the fade took";

    Animation::animate(5, [this] { status->setAlpha(1); });
    // A five-second fade still runs when the two-second limit ends.
    EXPECT_EQ(runner->runText("wait still 2\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: the screen still moved after 2 seconds");
    Animation::setPlaysAnimations(false);
}

TEST_F(ScriptRunnerTest, SubmitPressesReturnOnTheFieldBeingEdited)
{
    auto field = TextField::create({ 10, 120, 300, 30 });
    field->setPlaceholder("搜索");
    std::vector<std::string> searched;
    // Return on the field ends editing on exit and records the text the field holds.
    field->addTarget(ControlEvent::EditingDidEndOnExit, [&](Control&) { searched.push_back(field->text()); });
    window->rootViewController()->view()->addSubview(field);

    EXPECT_EQ(runner->runText("submit\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: no text field is being edited with its return key enabled");
    // Tapping the placeholder text starts editing the field, type fills it, and submit presses
    // return once.
    EXPECT_EQ(runner->runText("tap \"搜索\"\ntype \"新闻\"\nsubmit\n"), 0) << reports.back();
    EXPECT_EQ(searched, std::vector<std::string> { "新闻" });
}

TEST_F(ScriptRunnerTest, OpenShowsAScreenByItsClassName)
{
    const auto names = app::ScreenRegistry::shared().classNames();
    for (const char* name : { "LMQHomeViewController", "LMQLiveViewController", "LMQVODViewController", "LMQMyViewController" }) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_TRUE(app::ScreenRegistry::shared().make(name)) << name;
    }
    // A plain ui::ViewController is not a registered screen, so make gives nothing for it.
    EXPECT_FALSE(app::ScreenRegistry::shared().make("ui::ViewController"));

    // The screen is only waited for, never opened, so the wait runs out.
    EXPECT_EQ(runner->runText("wait screen \"LMQMyViewController\" 0.5\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: no LMQMyViewController showed within 0.5 seconds");
    EXPECT_EQ(runner->runText("open \"LMQMyViewController\"\nwait screen \"LMQMyViewController\"\n"), 0) << reports.back();
    // open presents the screen over the root view controller, which stays in place.
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQMyViewController>(window->rootViewController()->presentedViewController()));
}

TEST_F(ScriptRunnerTest, FilesMayStartWithAByteOrderMarkAndEndTheirLinesWithCRLF)
{
    const std::string script = "\xEF\xBB\xBFwait 0.5\r\n"
                               "# a note\r\n"
                               "\r\n"
                               "tap \"连接\"\r\n"
                               "wait \"已连接\" 5\r\n"
                               "tap 10 20\r\n"
                               "drag 10 500 200 500\r\n"
                               "expect \"已连接\"\r\n"
                               "swipe \"已连接\" left\r\n"
                               "dump tree.txt\r\n"
                               "snapshot \"shot.png\"\r\n"
                               "open \"LMQMyViewController\"\r\n";
    std::vector<app::ScriptRunner::Problem> problems;
    const auto steps = app::ScriptRunner::parse(script, problems);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems.front().message);
    // Twelve lines minus a comment and a blank give 10 steps: dump is at index 7 and open at index
    // 9.
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].line, 1);
    EXPECT_EQ(steps[7].text, "tree.txt");
    EXPECT_EQ(steps[9].text, "LMQMyViewController");

    const auto file = folder / "windows.txt";
    // Written in binary, so the CRLF line ends reach the file unchanged.
    std::ofstream(file, std::ios::binary) << script;
    app::ScriptRunner fromFile(driver);
    fromFile.on_report = [this](const std::string& line) { reports.push_back(line); };
    EXPECT_EQ(fromFile.runFile(file), 0) << reports.back();
    // This runner never had an output folder set, yet the dump lands in folder, where the script
    // file lies.
    EXPECT_TRUE(std::filesystem::exists(folder / "tree.txt"));
}

TEST_F(ScriptRunnerTest, WhatIsNoScriptFileIsRefusedWithTwo)
{
    std::filesystem::create_directories(folder / "steps");
    struct Case {
        std::filesystem::path path;
        const char* says;
    };
    // A folder, a device larger than the 1024 KiB limit, and a missing file whose message comes
    // from the system; each is refused with 2.
    const Case cases[] = {
        { folder / "steps", "it is a folder" },
        { "/dev/zero", "is larger than 1024 KiB" },
        { folder / "missing.txt", "No such file or directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        app::ScriptRunner fromFile(driver);
        fromFile.on_report = [this](const std::string& line) { reports.push_back(line); };
        EXPECT_EQ(fromFile.runFile(c.path), 2);
        ASSERT_TRUE(fromFile.failure());
        EXPECT_NE(fromFile.failure()->message.find(c.says), std::string::npos) << fromFile.failure()->message;
    }
}

TEST_F(ScriptRunnerTest, OutputsNeverLeaveTheFolderThroughALink)
{
    const auto outside = std::filesystem::path(home()) / "outside";
    std::filesystem::create_directories(outside);
    std::ofstream(outside / "kept.txt") << "kept";
    std::filesystem::create_directory_symlink(outside, folder / "out");
    // Both links are planted inside the output folder and lead outside it.
    std::filesystem::create_symlink(outside / "kept.txt", folder / "tree.txt");

    // The snapshot name passes parsing; it is the link that makes it fail while running, with 1.
    EXPECT_EQ(runner->runText("snapshot out/shot.png\n"), 1);
    EXPECT_NE(reports.back().find("line 1: 'out/shot.png' leads out of"), std::string::npos) << reports.back();
    // A file link is refused too: kept.txt still holds its own text afterwards.
    EXPECT_EQ(runner->runText("dump tree.txt\n"), 1);
    EXPECT_FALSE(std::filesystem::exists(outside / "shot.png"));
    std::ifstream kept(outside / "kept.txt");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
}

TEST_F(ScriptRunnerTest, QuotedTextsKeepEscapesAndFilesAreReadFromDisk)
{
    std::vector<app::ScriptRunner::Problem> problems;
    // In the script, a backslash before a quote keeps the quote, and a doubled backslash gives
    // one. Leading and trailing blanks and a tab-indented comment are skipped, and numbers may be
    // fractional or negative.
    auto steps = app::ScriptRunner::parse("  expect \"say \\\"hi\\\" \\\\ now\"  \n\t# note\ntap 1.5 -2\n", problems);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].text, "say \"hi\" \\ now");
    EXPECT_EQ(steps[1].kind, app::ScriptRunner::Kind::TapPoint);
    EXPECT_EQ(steps[1].numbers[0], 1.5);
    EXPECT_EQ(steps[1].numbers[1], -2);

    const auto script = folder / "check.txt";
    // Written in text mode, yet the CRLF in the literal still reaches the runner's reading.
    std::ofstream(script) << "expect \"已断开\"\r\ndump out.txt\r\n";
    app::ScriptRunner fromFile(driver);
    fromFile.on_report = [](const std::string&) {};
    EXPECT_EQ(fromFile.runFile(script), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "out.txt")); // beside the script
    // A missing script file is refused with 2, like any file that cannot be read.
    EXPECT_EQ(fromFile.runFile(folder / "missing.txt"), 2);
}

} // namespace
