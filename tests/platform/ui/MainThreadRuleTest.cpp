// Views and controllers change on the main thread only: in the builds the
// tests run in, a change made on another thread stops the program and says
// where, instead of racing the main loop.

#include "platform/core/MainThread.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

class MainThreadRuleTest : public test::CoreFixture {};

void onAWorker(const std::function<void()>& change)
{
    std::thread worker(change);
    worker.join();
}

TEST_F(MainThreadRuleTest, AViewOrControllerChangedOffTheMainThreadStopsTheProgramNamingTheCall)
{
    if (!SK_THREAD_CHECKS_ON)
        GTEST_SKIP() << "a release build does not check threads";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto view = ui::View::create({ 0, 0, 100, 100 });
    auto label = ui::Label::create({ 0, 0, 50, 20 });
    auto controller = ui::ViewController::create();
    struct Case {
        const char* change;
        std::function<void()> make;
        // The function the message names (a setter of what is painted
        // names the one place all of them pass through).
        const char* named;
    };
    const std::vector<Case> cases {
        { "frame", [&] { view->setFrame({ 1, 2, 3, 4 }); }, "setFrame" },
        { "hidden", [&] { view->setHidden(true); }, "assignDisplayed" },
        { "subview", [&] { view->addSubview(label); }, "insertSubview" },
        { "label text", [&] { label->setText("变"); }, "assignDisplayed" },
        { "controller's view", [&] { controller->view(); }, "view" },
        { "appearance", [&] { controller->beginAppearanceTransition(true, false); }, "beginAppearanceTransition" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        EXPECT_DEATH(onAWorker(c.make), std::string(": ") + c.named + " called off the main thread");
    }
}

TEST_F(MainThreadRuleTest, OnTheMainThreadTheSameChangesJustHappen)
{
    auto view = ui::View::create({ 0, 0, 100, 100 });
    auto label = ui::Label::create({ 0, 0, 50, 20 });
    view->setFrame({ 1, 2, 3, 4 });
    view->addSubview(label);
    label->setText("变");
    EXPECT_EQ(view->frame(), (ui::Rect { 1, 2, 3, 4 }));
    EXPECT_EQ(label->superview(), view);
    core::assertMainThread(__func__, __FILE__, __LINE__);
}

TEST_F(MainThreadRuleTest, APictureDecodedOnTheMainThreadStopsTheProgramNamingTheCall)
{
    if (!SK_THREAD_CHECKS_ON)
        GTEST_SKIP() << "a release build does not check threads";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto data = ui::Image::filled(4, 4, ui::Color::red())->pngData();
    const std::string bytes(data.begin(), data.end());
    const auto path = (std::filesystem::path(home()) / "dot.png").string();
    std::ofstream(path, std::ios::binary) << bytes;

    EXPECT_DEATH(ui::Image::fromData(bytes), ": fromData called on the main thread");
    EXPECT_DEATH(ui::Image::fromFile(path), ": fromFile called on the main thread");

    // On a worker, or where an allowance lives, the same decodes just happen.
    std::shared_ptr<ui::Image> fromWorker;
    onAWorker([&] { fromWorker = ui::Image::fromFile(path); });
    EXPECT_TRUE(fromWorker);
    core::MainThreadAllowance allowed;
    EXPECT_TRUE(ui::Image::fromData(bytes));
}

} // namespace
