/*
 * Checks the driver's core: finding views by visible text or by identifier, tapping, typing,
 * submitting, dragging, waiting on the clock, showing screens, and dumping the view tree and
 * snapshots. The fixture gives a key window a root screen with a title label, a button that counts
 * taps, a search field with a placeholder, a hidden label, and a label that lies wholly outside
 * its clipping parent. The last two must never be found by text. Most tests run on the fixture's
 * clock, which driver waits advance. Two tests switch to a real clock and put the fixture's
 * m_clock back after the drag.
 */
#include "platform/automation/Driver.h"

#include "platform/core/MainLoop.h"
#include "platform/core/MainThreadAllowance.h"
#include "platform/core/RealClock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using namespace ui;

class DriverTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        screen = ViewController::create();
        window->setRootViewController(screen);
        auto root = screen->view();

        title = Label::create({ 10, 30, 300, 20 });
        title->setText("机顶盒");
        root->addSubview(title);

        button = Button::create(ButtonType::Custom, { 10, 60, 100, 40 });
        button->setTitle("添加机顶盒");
        button->onTouchUpInside([this](Control&) { ++taps; });
        root->addSubview(button);

        field = TextField::create({ 10, 110, 300, 30 });
        field->setPlaceholder("搜索");
        root->addSubview(field);

        auto hidden = Label::create({ 10, 150, 100, 20 });
        hidden->setText("hidden");
        hidden->setHidden(true);
        root->addSubview(hidden);

        auto clip = View::create({ 10, 180, 50, 50 });
        clip->setClipsToBounds(true);
        // The label starts at x 60 inside a 50-wide parent that clips, so none of it shows.
        auto outside = Label::create({ 60, 0, 100, 20 });
        outside->setText("clipped away");
        clip->addSubview(outside);
        root->addSubview(clip);
    }
    void TearDown() override
    {
        window.reset();
        CoreFixture::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> screen;
    std::shared_ptr<Label> title;
    std::shared_ptr<Button> button;
    std::shared_ptr<TextField> field;
    int taps { 0 };
};

TEST_F(DriverTest, FindsOnlyWhatTheUserCanSee)
{
    // A driver made without a window takes the key window, as the next line checks.
    automation::Driver driver;
    EXPECT_EQ(driver.window(), window);
    EXPECT_EQ(driver.findView("机顶盒"), title);
    EXPECT_EQ(driver.findView("添加机顶盒"), button); // the button, not its title label
    // Only one view matches, although the button's title label holds the same text.
    EXPECT_EQ(driver.findViews("添加机顶盒").size(), 1u);
    EXPECT_EQ(driver.findView("搜索"), field);
    EXPECT_FALSE(driver.findView("hidden"));
    EXPECT_FALSE(driver.findView("clipped away"));
    // Only a whole text matches, not a part of one.
    EXPECT_FALSE(driver.findView("机顶"));
    // Visible texts come in order; the field's placeholder counts, and the hidden and clipped
    // labels do not.
    EXPECT_EQ(driver.visibleTexts(), (std::vector<std::string> { "机顶盒", "添加机顶盒", "搜索" }));

    // A solid view painted over a text hides it; a see-through one does not.
    auto shade = View::create({ 0, 20, 320, 40 });
    shade->setBackgroundColor(Color::black().withAlpha(0.5));
    screen->view()->addSubview(shade);
    EXPECT_EQ(driver.findView("机顶盒"), title);
    auto cover = View::create({ 0, 20, 320, 40 });
    cover->setBackgroundColor(Color::white());
    screen->view()->addSubview(cover);
    EXPECT_FALSE(driver.findView("机顶盒"));
    EXPECT_FALSE(driver.isVisible(*title));
    // Even at 0.9 alpha the cover counts as see-through, and the title is visible again.
    cover->setAlpha(0.9);
    EXPECT_TRUE(driver.isVisible(*title));
    cover->removeFromSuperview();

    // A modal screen covers everything below it.
    auto modal = ViewController::create();
    auto modalLabel = Label::create({ 0, 100, 320, 20 });
    modalLabel->setText("提示");
    modal->view()->addSubview(modalLabel);
    // The modal is presented without animation, so it is on top at once.
    screen->presentViewController(modal, false);
    EXPECT_FALSE(driver.findView("机顶盒"));
    EXPECT_EQ(driver.findView("提示"), modalLabel);
}

TEST_F(DriverTest, TapsTypesAndDrags)
{
    automation::Driver driver(window);
    EXPECT_TRUE(driver.tap("添加机顶盒"));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(driver.tap("no such text"));

    // Typing fails while no field is being edited.
    EXPECT_FALSE(driver.type("abc"));
    // A tap at a point inside the field's frame (x 10 to 310, y 110 to 140) starts editing.
    driver.tap(Point(50, 125));
    ASSERT_TRUE(field->isEditing());
    EXPECT_TRUE(driver.type("浙江卫视"));
    EXPECT_EQ(field->text(), "浙江卫视");
    EXPECT_EQ(driver.findView("浙江卫视"), field);

    auto pan = PanGestureRecognizer::create();
    std::vector<Point> translations;
    double began = 0, ended = 0;
    // Records the shared clock's time when the pan begins and when it ends, and the translation at
    // its end.
    pan->addAction([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        if (r.state() == GestureRecognizer::State::Began)
            began = clock().now();
        if (r.state() == GestureRecognizer::State::Ended) {
            ended = clock().now();
            translations.push_back(p.translationInView(nullptr));
        }
    });
    screen->view()->addGestureRecognizer(pan);
    // A drag 100 points straight down gives a translation of (0, 100).
    driver.drag({ 100, 300 }, { 100, 400 });
    ASSERT_EQ(translations.size(), 1u);
    EXPECT_EQ(translations[0], Point(0, 100));
    EXPECT_GT(ended, began); // the moves take time on the clock
}

TEST_F(DriverTest, ATapWaitsForTheScreensToStopMoving)
{
    // The end of a dismissal may change what the screen below stands for; a
    // user's tap comes once the screens are still.
    automation::Driver driver(window);
    screen->presentViewController(ViewController::create(), false);
    int tapsWhenEnded = -1;
    // The completion records how many taps had happened when the dismissal ended.
    screen->dismissViewController(true, [&] { tapsWhenEnded = taps; });
    ASSERT_TRUE(screen->isTransitioning());
    const double before = clock().now();
    // The tap waits for the dismissal: the completion saw 0 taps, and the clock moved at least one
    // transition duration.
    EXPECT_TRUE(driver.tap("添加机顶盒"));
    EXPECT_EQ(tapsWhenEnded, 0);
    EXPECT_EQ(taps, 1);
    EXPECT_GE(clock().now() - before, ViewController::transitionDuration(ModalTransitionStyle::CoverVertical));
}

TEST_F(DriverTest, SubmitPressesTheReturnKeyOfTheFieldBeingEdited)
{
    struct Returns : TextFieldDelegate {
        bool shouldReturn(TextField& f) override
        {
            returned.push_back(f.text());
            return true;
        }
        std::vector<std::string> returned;
    };
    auto delegate = std::make_shared<Returns>();
    field->setDelegate(delegate);
    // With this set, the return key stays off while the text is empty, so submit fails until
    // something is typed.
    field->setEnablesReturnKeyAutomatically(true);
    automation::Driver driver(window);

    EXPECT_FALSE(driver.submit()) << "no field is being edited";
    ASSERT_TRUE(driver.tap("搜索"));
    EXPECT_FALSE(driver.submit()) << "the return key waits for a text";
    ASSERT_TRUE(driver.type("新闻"));
    EXPECT_TRUE(driver.submit());
    // The delegate got the typed text when return was pressed.
    EXPECT_EQ(delegate->returned, std::vector<std::string> { "新闻" });
}

TEST_F(DriverTest, WaitForTextRunsTheClockUntilTheTextShowsOrTheLimitPasses)
{
    automation::Driver driver(window);
    const double start = clock().now();
    auto connected = core::MainLoop::main().after(2.5, [this] { title->setText("已连接"); });
    // The wait runs the clock until the timer's text change at 2.5 seconds shows the text, within
    // the 10-second limit.
    EXPECT_TRUE(driver.waitForText("已连接", 10));
    EXPECT_GE(clock().now() - start, 2.5);
    EXPECT_LT(clock().now() - start, 2.6) << "the run goes on as soon as the text shows";

    EXPECT_TRUE(driver.waitForText("已连接", 0)) << "already there";
    const double before = clock().now();
    EXPECT_FALSE(driver.waitForText("已断开", 3));
    // A text that never shows makes the wait use its whole limit, exactly 3 seconds of clock.
    EXPECT_NEAR(clock().now() - before, 3, 1e-6);
}

TEST_F(DriverTest, ADragOnTheRealClockMovesAtAFingersPace)
{
    // The real clock for once: what is measured is the pace of the moves.
    core::Clock::setSharedInstance(std::make_shared<core::RealClock>());
    auto pan = PanGestureRecognizer::create();
    Point velocity;
    pan->addAction([&](GestureRecognizer& r) {
        if (r.state() == GestureRecognizer::State::Ended)
            velocity = static_cast<PanGestureRecognizer&>(r).velocityInView(nullptr);
    });
    screen->view()->addGestureRecognizer(pan);
    automation::Driver driver(window);
    driver.drag({ 100, 300 }, { 100, 340 });
    // The fixture's clock is put back right after the drag, so the checks and teardown run on it.
    core::Clock::setSharedInstance(m_clock);
    // 10 points a sixtieth of a second apart: 600 points a second at most.
    EXPECT_GT(velocity.y, 100);
    // 610 leaves a little slack above the 600 points a second that the pace allows.
    EXPECT_LE(velocity.y, 610);
}

TEST_F(DriverTest, ADragOnTheRealClockMovesTheListUnderItHoweverBusyTheMachine)
{
    // A list whose content is a button: a finger that rests on it for a
    // moment before moving gives the button the touch, and the list stays.
    auto list = ScrollView::create({ 0, 200, 320, 300 });
    list->setContentSize({ 320, 1000 });
    auto row = Button::create(ButtonType::Custom, { 0, 0, 320, 1000 });
    list->addSubview(row);
    screen->view()->addSubview(list);
    core::Clock::setSharedInstance(std::make_shared<core::RealClock>());
    automation::Driver driver(window);
    // The main thread is held up longer than that moment just as the
    // finger goes down (a busy machine does that to the whole process).
    core::MainLoop::main().post([] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); });
    driver.drag({ 160, 450 }, { 160, 250 });
    const double moved = list->contentOffset().y;
    list->setContentOffset(list->contentOffset()); // stops what the release set going
    core::Clock::setSharedInstance(m_clock);
    // The list moved more than 150 of the 200 points dragged, so the drag reached the list despite
    // the 250 ms hold-up.
    EXPECT_GT(moved, 150);
    EXPECT_FALSE(row->isHighlighted());
}

TEST_F(DriverTest, ShowsAScreenWhereTheUserWouldSeeIt)
{
    automation::Driver driver(window);
    auto first = ViewController::create();
    EXPECT_TRUE(driver.show(first));
    EXPECT_EQ(screen->presentedViewController(), first) << "a screen without a navigation container presents it";
    EXPECT_FALSE(driver.show(first)) << "already shown";

    // The application's shape: a navigation container around a tab bar
    // whose first tab has a navigation container of its own.
    auto tabScreen = ViewController::create();
    auto tabNavigation = NavigationController::create(tabScreen);
    auto tabs = TabBarController::create(50);
    tabs->setViewControllers({ tabNavigation, ViewController::create() });
    auto root = NavigationController::create(ViewController::create());
    auto other = Window::create({ 0, 0, 320, 568 });
    other->setRootViewController(root);
    other->makeKeyAndVisible();
    root->pushViewController(tabs, false);
    automation::Driver app(other);
    // isShowingScreen matches the exact class name of a screen on display, including containers;
    // "ui::TabBar" below therefore does not match.
    EXPECT_TRUE(app.isShowingScreen("ui::TabBarController"));
    EXPECT_TRUE(app.isShowingScreen("ui::NavigationController"));
    auto pushed = ViewController::create();
    // show pushes onto the navigation container inside the selected tab, not onto the outer one.
    EXPECT_TRUE(app.show(pushed));
    EXPECT_EQ(tabNavigation->topViewController(), pushed);
    tabs->setSelectedIndex(1);
    EXPECT_TRUE(app.isShowingScreen("ui::TabBarController"));
    EXPECT_FALSE(app.isShowingScreen("ui::TabBar"));
    root->popViewController(false);
    EXPECT_FALSE(app.isShowingScreen("ui::TabBarController"));
    // After the pop, the tab bar is gone, and waiting up to one second does not bring it back.
    EXPECT_FALSE(app.waitForScreen("ui::TabBarController", 1));

    auto empty = Window::create({ 0, 0, 320, 568 });
    auto made = ViewController::create();
    // In a window with no root screen, show makes the screen the root; a null screen is refused.
    EXPECT_TRUE(automation::Driver(empty).show(made));
    EXPECT_EQ(empty->rootViewController(), made);
    EXPECT_FALSE(automation::Driver(empty).show(nullptr));
}

TEST_F(DriverTest, WaitMovesTheManualClockAndRunsWhatFallsDue)
{
    automation::Driver driver;
    bool fired = false;
    auto fire = core::MainLoop::main().after(2.0, [&] { fired = true; });
    // 1.9 seconds is short of the 2.0 due time; the next 0.1 reaches it exactly, and the timer
    // fires.
    driver.wait(1.9);
    EXPECT_FALSE(fired);
    driver.wait(0.1);
    EXPECT_TRUE(fired);
}

TEST_F(DriverTest, FindsAndTapsViewsByTheirIdentifier)
{
    automation::Driver driver(window);
    button->setIdentifier("add");
    auto icon = View::create({ 200, 60, 40, 40 });
    icon->setIdentifier("icon");
    icon->setHidden(true);
    screen->view()->addSubview(icon);

    EXPECT_EQ(driver.find("add"), button);
    EXPECT_EQ(driver.find<Button>("add"), button);
    // The typed find also checks the view's class.
    EXPECT_FALSE(driver.find<Label>("add")) << "another class";
    EXPECT_EQ(driver.find("icon"), icon) << "found though hidden";
    EXPECT_FALSE(driver.findVisible("icon"));
    EXPECT_FALSE(driver.find("none"));
    // An empty identifier finds nothing, though views without identifiers exist.
    EXPECT_FALSE(driver.find(""));

    EXPECT_TRUE(driver.tapId("add"));
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(driver.tapId("icon")) << "a hidden view cannot be tapped";

    // The frontmost of two carrying one identifier; a covered one is not tapped.
    auto front = Button::create(ButtonType::Custom, { 10, 60, 100, 40 });
    front->setIdentifier("add");
    front->setBackgroundColor(Color::white());
    int frontTaps = 0;
    front->onTouchUpInside([&](Control&) { ++frontTaps; });
    screen->view()->addSubview(front);
    // The front button has the same frame, is opaque and was added later, so it covers the first;
    // the tap goes only to it.
    EXPECT_EQ(driver.findVisible("add"), front);
    EXPECT_TRUE(driver.tapId("add"));
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(taps, 1);

    // The dump lists hidden views too, with their identifiers.
    EXPECT_NE(driver.dump().find("ui::View (200 60 40 40) hidden id=\"icon\"\n"), std::string::npos) << driver.dump();
}

TEST_F(DriverTest, DumpsTheTreeWithTextsAndMarkersAndSnapshotsToPng)
{
    automation::Driver driver;
    // A running rotation shows in the dump as a marker with its duration.
    Animation::startRotation(title, 1.0);
    const std::string dump = driver.dump();
    EXPECT_NE(dump.find("ui::Window (0 0 320 568)\n"), std::string::npos) << dump;
    // Indentation is two spaces a level: window, root view, then the label at four spaces.
    EXPECT_NE(dump.find("    ui::Label (10 30 300 20) \"机顶盒\" rotating=1s\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("ui::Button (10 60 100 40) \"添加机顶盒\"\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"hidden\""), std::string::npos);
    EXPECT_NE(dump.find(" hidden\n"), std::string::npos);
    // A text inside a hidden view is not on screen, and the dump says so.
    auto strip = View::create({ 0, 300, 320, 20 });
    strip->setHidden(true);
    auto failure = Label::create({ 0, 0, 320, 20 });
    failure->setText("上传失败");
    strip->addSubview(failure);
    screen->view()->addSubview(strip);
    // This label is not hidden itself, but it sits in a hidden view, so it is marked hidden, at
    // six spaces for its depth.
    EXPECT_NE(driver.dump().find("      ui::Label (0 0 320 20) hidden \"上传失败\"\n"), std::string::npos) << driver.dump();
    strip->removeFromSuperview();

    const auto folder = std::filesystem::path(home());
    std::string error;
    ASSERT_TRUE(driver.dumpToFile(folder / "tree.txt", &error)) << error;
    std::ifstream in(folder / "tree.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The file holds exactly the text that dump returned.
    EXPECT_EQ(text.str(), dump);

    ASSERT_TRUE(driver.snapshot(folder / "shot.png", &error)) << error;
    core::MainThreadAllowance readBack; // the test reads what it wrote
    auto image = Image::fromFile((folder / "shot.png").string());
    ASSERT_TRUE(image);
    // 640 by 1136 is twice the 320 by 568 window, so the snapshot is taken at scale 2.
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 1136);
    // Writing into a folder that does not exist fails and fills error.
    EXPECT_FALSE(driver.snapshot(folder / "missing-folder" / "shot.png", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
