/*
 * Tests the launch screen. It shows a launch image sized for the screen with a turning spinner,
 * polls the login state on a timer, and once login is done fades and pushes a four-tab bar onto
 * the navigation stack. With no network, or a failed login, it shows a retry page instead. On a
 * first run it shows a three-page guide, whose button on the last page starts the login itself. It
 * also shows update alerts when an "LMQAPPUpdateVersion" notification arrives. launch() puts the
 * root in a navigation controller with a hidden bar, so stackSize() is 1 until the tab bar is
 * pushed and 2 after.
 */
#include "viewcontroller/shell/LMQMViewController.h"

#include "additions/UIScreenAdditions.h"

#include "platform/automation/Driver.h"
#include "platform/core/Config.h"
#include "platform/core/Network.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItemProvider.h"
#include "platform/ui/Window.h"
#include "view/LMQTNetView.h"
#include "viewcontroller/home/LMQHomeViewController.h"
#include "viewcontroller/live/LMQLiveViewController.h"
#include "viewcontroller/my/LMQMyViewController.h"
#include "viewcontroller/vod/LMQVODViewController.h"

#include "support/ScopedEnv.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

class LMQMViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Forces the network to count as reachable so results do not depend on the host; TearDown
        // clears the override.
        core::Network::setReachableOverride(true);
    }
    void TearDown() override
    {
        core::Network::setReachableOverride(std::nullopt);
        root.reset();
        navigation.reset();
        ScreenFixture::TearDown();
    }

    // The window's navigation container around the root screen, as at launch.
    void launch(bool firstRun)
    {
        // The first-run flag is set before the screen is created, since it decides between guide
        // and launch image while the screen loads.
        state->setFristRun(firstRun);
        root = LMQMViewController::create();
        navigation = ui::NavigationController::create(root);
        navigation->setNavigationBarHidden(true);
        useRoot(navigation);
    }

    std::size_t stackSize() const { return navigation->viewControllers().size(); }

    std::shared_ptr<ui::ImageView> launchImage() const { return driver.find<ui::ImageView>("launchImage"); }
    std::shared_ptr<ui::ImageView> spinner() const { return driver.find<ui::ImageView>("spinner"); }
    std::shared_ptr<LMQTNetView> retryPage() const { return driver.find<LMQTNetView>("retryPage"); }
    std::shared_ptr<ui::ScrollView> guide() const { return driver.find<ui::ScrollView>("guide"); }
    std::shared_ptr<ui::PageControl> pageDots() const { return driver.find<ui::PageControl>("pageDots"); }
    std::shared_ptr<ui::Button> enterButton() const { return driver.find<ui::Button>("enter"); }
    std::shared_ptr<ui::ImageView> guideSpinner() const { return driver.find<ui::ImageView>("guideSpinner"); }

    // A finger's swipe across the guide, from right to left, as a user pages on.
    void swipeToNextPage()
    {
        // Drags from 20 points inside the right edge to 20 points from the left, then waits a
        // second so the pager settles and the page is taken.
        const double width = window->bounds().width();
        driver.drag({ width - 20, 300 }, { 20, 300 });
        advance(1);
    }

    std::shared_ptr<LMQMViewController> root;
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(LMQMViewControllerTest, GuidePagesAndLaunchImageFollowTheScreen)
{
    launch(false);
    // On the default 320 by 568 screen the guide has three entries and uses the -568h images.
    ASSERT_EQ(root->dataArray().size(), 3u);
    EXPECT_EQ(root->dataArray()[0]["id"], "1");
    EXPECT_EQ(root->dataArray()[0]["image"], "lead_2-568h.png");
    EXPECT_EQ(root->dataArray()[2]["image"], "lead_4-568h.png");
    EXPECT_EQ(LMQMViewController::launchImageName(), "LaunchImage-700-568h.png");
    EXPECT_FALSE(isSmallScreen());
    ASSERT_TRUE(launchImage()->image()) << "the generated launch image is missing";
    // As high as the view, centred, and the spinner 80 points above the bottom.
    EXPECT_EQ(launchImage()->frame().size.height, 568);
    EXPECT_NEAR(launchImage()->frame().origin.x + launchImage()->frame().size.width / 2, 160, 0.5);
    // The spinner's bottom edge sits 80 points above the 568-point bottom, at 488.
    EXPECT_EQ(spinner()->frame().origin.y + spinner()->frame().size.height, 568 - 80);
    EXPECT_EQ(root->supportedInterfaceOrientations(), ui::InterfaceOrientationMask::Portrait);
}

TEST_F(LMQMViewControllerTest, WaitsWithATurningSpinnerThenFadesIntoTheFourTabs)
{
    launch(false);
    // A screen that is not logged in asks for a login once at launch, then starts a timer to poll
    // the state.
    EXPECT_EQ(state->loginCalls(), 1);
    ASSERT_TRUE(root->timer());
    EXPECT_FALSE(spinner()->isHidden());
    // The spinner turns once per second while the launch waits.
    EXPECT_EQ(ui::Animation::rotationPeriod(spinner().get()), 1.0);

    state->setLoginState(LMQLoginStateRequesting);
    // Three seconds of polling while the login is still requested push nothing.
    advance(3);
    EXPECT_EQ(stackSize(), 1u);

    state->setLoginState(LMQLoginStateDone);
    advance(1);
    // The next poll, within a second, sees Done: it hides and stops the spinner and starts the
    // fade.
    EXPECT_TRUE(spinner()->isHidden());
    EXPECT_FALSE(ui::Animation::isRotating(spinner().get()));
    EXPECT_EQ(stackSize(), 1u) << "the tab bar comes after the fade";
    advance(0.3);
    // The push follows the 0.3-second fade; advance(0) runs the work queued when the fade ends.
    advance(0);
    ASSERT_EQ(stackSize(), 2u);
    EXPECT_EQ(navigation->viewControllers().front(), root);
    // The timer is cleared once the tab bar is in.
    EXPECT_FALSE(root->timer());

    auto tabs = root->tabBarController();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(navigation->topViewController(), tabs);
    EXPECT_EQ(tabs->tabBarHeight(), 50);
    EXPECT_FALSE(tabs->showsTitles());
    ASSERT_EQ(tabs->viewControllers().size(), 4u);
    auto home = std::dynamic_pointer_cast<ui::NavigationController>(tabs->viewControllers()[0]);
    ASSERT_TRUE(home);
    EXPECT_TRUE(home->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQHomeViewController>(home->topViewController()));
    // The first tab is a navigation controller, so its icons are read from its top screen, the i
    // == 0 case below.
    const std::vector<std::pair<std::string, std::string>> icons {
        { "home/button_home-page", "home/button_home-page_choose" },
        { "home/button_live", "home/button_live_choose" },
        { "home/button_on-demand", "home/button_on-demand_choose" },
        { "home/button_mine", "home/button_mine_choose" },
    };
    for (std::size_t i = 0; i < icons.size(); ++i) {
        auto screen = i == 0 ? home->topViewController() : tabs->viewControllers()[i];
        auto* provider = dynamic_cast<ui::TabBarItemProvider*>(screen.get());
        ASSERT_TRUE(provider) << i;
        EXPECT_EQ(provider->tabImageName(), icons[i].first);
        EXPECT_EQ(provider->activeTabImageName(), icons[i].second);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQLiveViewController>(tabs->viewControllers()[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQVODViewController>(tabs->viewControllers()[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQMyViewController>(tabs->viewControllers()[3]));

    // Nothing more happens: no poll runs and enterHome is once only.
    advance(5);
    // Five more seconds and a direct enterHome call push nothing and ask for no login, so entry
    // happens once.
    root->enterHome();
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(state->loginCalls(), 1);
}

TEST_F(LMQMViewControllerTest, LoggedInAtLoadPushesTheTabBarFromTheLoadItself)
{
    // Logged in before load: the tab bar is pushed during the load, with no login call and no
    // timer.
    state->setLoginState(LMQLoginStateDone);
    launch(false);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_EQ(state->loginCalls(), 0);
    EXPECT_FALSE(root->timer());
}

TEST_F(LMQMViewControllerTest, NoNetworkShowsTheRetryPageWhoseButtonPollsAgainUntilTheLoginFailsAgain)
{
    // Unreachable at launch: the retry page sits on the launch image, and neither timer nor login
    // starts, even after five seconds.
    core::Network::setReachableOverride(false);
    launch(false);
    const auto first = retryPage();
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isHidden());
    EXPECT_EQ(retryPage()->superview(), launchImage());
    EXPECT_FALSE(root->timer());
    EXPECT_EQ(state->loginCalls(), 0);
    advance(5);
    EXPECT_FALSE(retryPage()->isHidden());

    // "重新加载": the page fades out, then the wait starts with a slower spinner.
    ASSERT_TRUE(driver.tap("重新加载"));
    EXPECT_TRUE(retryPage()->isHidden());
    EXPECT_EQ(state->loginCalls(), 0);
    advance(0.3);
    EXPECT_EQ(state->loginCalls(), 1);
    ASSERT_TRUE(root->timer());
    EXPECT_EQ(ui::Animation::rotationPeriod(spinner().get()), 1.5);

    // A failed login shows the same page again, stops the timer and hides the spinner.
    state->setLoginState(LMQLoginStateFailed);
    advance(1);
    EXPECT_EQ(retryPage(), first) << "the same page is reused";
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(root->timer());
    EXPECT_TRUE(spinner()->isHidden());

    // The server is back and the next try gets through.
    ASSERT_TRUE(driver.tap("重新加载"));
    advance(0.3);
    state->setLoginState(LMQLoginStateDone);
    // 1.3 seconds cover the next poll, within one second, plus the 0.3-second fade; advance(0)
    // then runs the push.
    advance(1.3);
    advance(0);
    EXPECT_EQ(stackSize(), 2u);
}

TEST_F(LMQMViewControllerTest, FailedLoginWithoutTheGuideShowsTheRetryPage)
{
    launch(false);
    // BadReply counts as a failed login too when no guide shows.
    state->setLoginState(LMQLoginStateBadReply);
    advance(1);
    ASSERT_TRUE(retryPage());
    EXPECT_FALSE(retryPage()->isHidden());
    EXPECT_FALSE(root->timer());
    EXPECT_EQ(stackSize(), 1u);
}

TEST_F(LMQMViewControllerTest, GuidePagerTracksItsPageAndHidesTheDotsOnTheLast)
{
    // First run: the guide shows over a hidden launch image, and no login or timer starts until
    // the button is tapped.
    launch(true);
    ASSERT_TRUE(guide());
    EXPECT_TRUE(driver.isVisible(*guide())) << "the guide shows";
    EXPECT_TRUE(launchImage()->isHidden());
    EXPECT_FALSE(root->timer()) << "the guide asks for no login by itself";
    EXPECT_EQ(state->loginCalls(), 0);
    auto pager = guide();
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->subviews().size() >= 3, true);
    // Three pages of the 320-point width give a content width of 960; the dots sit 70 points above
    // the bottom.
    EXPECT_EQ(pager->contentSize().width, 320 * 3);
    EXPECT_TRUE(pager->isPagingEnabled());
    ASSERT_TRUE(pageDots());
    EXPECT_EQ(pageDots()->numberOfPages(), 3);
    EXPECT_EQ(pageDots()->frame().origin.y, 568 - 70);
    ASSERT_TRUE(enterButton());
    EXPECT_EQ(enterButton()->frame().origin.x, 94);
    // The button keeps 94 points on each side, so it is 320 minus 188, or 132 points wide.
    EXPECT_EQ(enterButton()->frame().size.width, 320 - 188);

    // A finger pages on and back; the page is taken once the pager stops.
    struct Step {
        // Each 280-point drag moves at most one page. The third left drag stays on the last page
        // 2. The dots hide only on page 2, and the page counts only once the pager stops.
        double dx; // finger movement
        long page;
        bool dotsHidden;
    };
    for (const Step& step : { Step { -280, 1, false }, Step { -280, 2, true }, Step { -280, 2, true }, Step { 280, 1, false },
             Step { 280, 0, false } }) {
        const long before = pageDots()->currentPage();
        // Left drags start at x 300 and right drags at x 20, so the finger stays on the screen.
        const ui::Point from { step.dx < 0 ? 300.0 : 20.0, 300 };
        driver.drag(from, { from.x + step.dx, from.y });
        EXPECT_EQ(pageDots()->currentPage(), before) << "still moving";
        advance(1);
        EXPECT_EQ(pager->contentOffset().x, 320 * step.page);
        EXPECT_EQ(pageDots()->currentPage(), step.page) << step.dx;
        EXPECT_EQ(pageDots()->isHidden(), step.dotsHidden) << step.dx;
    }
}

TEST_F(LMQMViewControllerTest, GuideEnterRetriesAfterAFailedLoginAndEntersAtOnceWhenLoggedIn)
{
    launch(true);
    auto button = enterButton();
    const auto pager = guide();
    ASSERT_TRUE(pager);
    // Before the last page the button is off screen, so the tap misses.
    EXPECT_FALSE(driver.tap(button)) << "the button is on the last page";
    swipeToNextPage();
    swipeToNextPage();
    const auto withText = button->currentBackgroundImage();
    ASSERT_TRUE(withText);
    ASSERT_TRUE(driver.tap(button));
    // The tap disables the button, asks for a login once and swaps the button's background for one
    // with the spinner turning on it.
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(state->loginCalls(), 1);
    EXPECT_TRUE(ui::Animation::isRotating(guideSpinner().get()));
    const auto waiting = button->currentBackgroundImage();
    EXPECT_TRUE(waiting && waiting != withText) << "the button's text gives way to the spinner turning on it";

    // A failed login gives the button back enabled with its first image and stops the spinner; the
    // guide shows no retry page and starts no timer.
    state->setLoginState(LMQLoginStateFailed);
    advance(1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->currentBackgroundImage(), withText);
    EXPECT_TRUE(guideSpinner()->isHidden());
    EXPECT_FALSE(ui::Animation::isRotating(guideSpinner().get()));
    EXPECT_FALSE(retryPage()) << "the guide never shows the retry page";
    EXPECT_FALSE(root->timer());

    ASSERT_TRUE(driver.tap(button));
    EXPECT_EQ(state->loginCalls(), 2);
    ASSERT_TRUE(driver.tap(button));
    // A tap while the login is waiting is ignored, since the button is disabled.
    EXPECT_EQ(state->loginCalls(), 2) << "disabled while it waits";
    state->setLoginState(LMQLoginStateFailed);
    advance(1);
    ASSERT_TRUE(button->isEnabled());
    // Logged in meanwhile by the manager's own tries: the tap enters at once.
    state->setLoginState(LMQLoginStateDone);
    ASSERT_TRUE(driver.tap(button));
    EXPECT_EQ(state->loginCalls(), 2);
    EXPECT_EQ(stackSize(), 2u);
    EXPECT_TRUE(pager->subviews().empty()) << "the guide pages go with the guide";
    advance(3);
    EXPECT_EQ(stackSize(), 2u);
}

// After login the fade enables the button again. A tap before the fade ends pushes the tab bar at
// once, and the fade's own end must not push a second time.
TEST_F(LMQMViewControllerTest, EnterPressedDuringTheFadeStillPushesTheTabBarOnce)
{
    launch(true);
    swipeToNextPage();
    swipeToNextPage();
    ASSERT_TRUE(driver.tap(enterButton()));
    state->setLoginState(LMQLoginStateDone);
    advance(1);
    // The fade enabled the button again; the user presses it before the fade ends.
    ASSERT_TRUE(enterButton()->isEnabled());
    ASSERT_TRUE(driver.tap(enterButton()));
    EXPECT_EQ(stackSize(), 2u);
    advance(0.3);
    advance(0);
    advance(2);
    EXPECT_EQ(stackSize(), 2u);
}

TEST_F(LMQMViewControllerTest, EnterTappedJustAfterTheLastSwipeIsTaken)
{
    state->setLoginState(LMQLoginStateDone);
    launch(true);
    driver.drag({ 300, 300 }, { 20, 300 });
    // Waiting 0.6 seconds after each drag is enough for the pager to settle, so a tap right after
    // the second wait is on the last page.
    driver.wait(0.6);
    driver.drag({ 300, 300 }, { 20, 300 });
    driver.wait(0.6);
    ASSERT_TRUE(driver.tap(enterButton()));
    EXPECT_EQ(stackSize(), 2u);
}

// The screens the application meets, from the 3.5-inch phone on.
struct ScreenCase {
    const char* name;
    double width, height, scale;
    const char* launchImage;
    const char* firstGuideImage;
    bool small;
};

// gtest calls this to print a case in failure messages.
void PrintTo(const ScreenCase& screen, std::ostream* os)
{
    *os << screen.width << " x " << screen.height << " at scale " << screen.scale;
}

class LMQMViewControllerScreenTest : public LMQMViewControllerTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void SetUp() override
    {
        LMQMViewControllerTest::SetUp();
        const ScreenCase& screen = GetParam();
        // The screen size reaches the code through these environment variables, which take effect
        // only after Config is reloaded.
        m_env.emplace_back("SKARVO_SCREEN_WIDTH", std::to_string(screen.width));
        m_env.emplace_back("SKARVO_SCREEN_HEIGHT", std::to_string(screen.height));
        m_env.emplace_back("SKARVO_SCREEN_SCALE", std::to_string(screen.scale));
        core::Config::reload();
        useScreenSize(screen.width, screen.height);
    }
    void TearDown() override
    {
        LMQMViewControllerTest::TearDown();
        m_env.clear();
        // The variables are restored when m_env is cleared, and the reload makes Config read them
        // again.
        core::Config::reload();
    }

    // A deque keeps each ScopedEnv in place as more are added.
    std::deque<test::ScopedEnv> m_env;
};

TEST_P(LMQMViewControllerScreenTest, LaunchImageAndRetryPageCoverTheScreen)
{
    const ScreenCase& screen = GetParam();
    core::Network::setReachableOverride(false);
    launch(false);
    EXPECT_EQ(LMQMViewController::launchImageName(), screen.launchImage);
    EXPECT_EQ(isSmallScreen(), screen.small);
    ASSERT_TRUE(launchImage()->image()) << screen.launchImage << " is missing";
    EXPECT_EQ(launchImage()->frame().size.height, screen.height);
    EXPECT_NEAR(launchImage()->frame().midX(), screen.width / 2, 0.5);

    // The page lies over the screen whatever shape the launch image has.
    ASSERT_TRUE(retryPage());
    // Converted to window coordinates, the page must cover the whole screen exactly, whatever
    // shape the launch image has.
    const ui::Rect page = retryPage()->convertRectToView(retryPage()->bounds(), nullptr);
    EXPECT_NEAR(page.x(), 0, 1e-9);
    EXPECT_NEAR(page.y(), 0, 1e-9);
    EXPECT_NEAR(page.width(), screen.width, 1e-9);
    EXPECT_NEAR(page.height(), screen.height, 1e-9);
    auto reload = driver.findView("重新加载");
    ASSERT_TRUE(reload);
    const ui::Rect whole = reload->convertRectToView(reload->bounds(), nullptr);
    // The visible part equals the whole rectangle, so no edge of the reload button is clipped.
    EXPECT_EQ(driver.visibleRect(*reload), std::optional<ui::Rect>(whole)) << "the reload button shows whole";
    EXPECT_NEAR(whole.midX(), screen.width / 2, 0.5);
    EXPECT_TRUE(driver.findView("数据加载失败"));
    ASSERT_TRUE(driver.tap(reload));
    advance(0.3);
    EXPECT_EQ(state->loginCalls(), 1);
}

TEST_P(LMQMViewControllerScreenTest, GuideFitsTheScreenAndItsButtonIsReached)
{
    const ScreenCase& screen = GetParam();
    launch(true);
    EXPECT_EQ(root->dataArray()[0]["image"], screen.firstGuideImage);
    EXPECT_EQ(guide()->contentSize().width, screen.width * 3);
    const ui::Rect button = enterButton()->frame();
    // The button ends 60 points above the bottom on small screens and 80 otherwise; on 320 by 480
    // its bottom is at 420.
    EXPECT_EQ(button.maxY(), screen.height - (screen.small ? 60 : 80));
    EXPECT_EQ(button.x(), 94);
    swipeToNextPage();
    swipeToNextPage();
    EXPECT_EQ(pageDots()->currentPage(), 2);
    ASSERT_TRUE(driver.tap(enterButton()));
    EXPECT_EQ(state->loginCalls(), 1);
}

// The image names depend on scale as well as size: 320 by 480 uses lead_2.png at scale 2 but
// lead_2-667h.png at scale 1, and 375 by 667 uses LaunchImage.png at scale 3.
INSTANTIATE_TEST_SUITE_P(Screens, LMQMViewControllerScreenTest,
    ::testing::Values(ScreenCase { "small", 320, 480, 2, "LaunchImage.png", "lead_2.png", true },
        ScreenCase { "small_at_scale_one", 320, 480, 1, "LaunchImage.png", "lead_2-667h.png", true },
        ScreenCase { "four_inch", 320, 568, 2, "LaunchImage-700-568h.png", "lead_2-568h.png", false },
        ScreenCase { "four_point_seven_inch", 375, 667, 2, "LaunchImage-800-667h", "lead_2-667h.png", false },
        ScreenCase { "four_point_seven_inch_at_scale_three", 375, 667, 3, "LaunchImage.png", "lead_2-667h.png", false },
        ScreenCase { "five_point_five_inch", 414, 736, 3, "LaunchImage-800-Portrait-736h.png", "lead_2-667h.png", false }),
    [](const ::testing::TestParamInfo<ScreenCase>& screen) { return std::string(screen.param.name); });

TEST_F(LMQMViewControllerTest, UpdateOffersPickTheirAlertByVersionAndOpenOnlyWebURLs)
{
    struct Case {
        const char* info;
        const char* message;
        std::vector<std::string> buttons;
    };
    // forceUpdate 1 or "1" forces; 1e300 gives the optional alert. A version equal to the app's,
    // or a missing url or version, gives the up-to-date message, here without a build suffix. The
    // lower version 0.9 is still offered.
    const std::vector<Case> cases {
        { R"({"forceUpdate": 1, "url": "https://example.test/app", "version": "1.3.0"})", "强制升级(1.3.0)", { "前往" } },
        { R"({"forceUpdate": 0, "url": "https://example.test/app", "version": "0.9"})", "有新版本(0.9)，请升级", { "取消", "前往" } },
        { R"({"forceUpdate": "1", "url": "http://example.test/app", "version": "2.0"})", "强制升级(2.0)", { "前往" } },
        { R"({"forceUpdate": 1e300, "url": "https://example.test/app", "version": "2.1"})", "有新版本(2.1)，请升级", { "取消", "前往" } },
        { R"({"url": "https://example.test/app", "version": "1.0.0"})", "现在是最新版本", { "确定" } },
        { R"({"forceUpdate": 1, "url": "https://example.test/app", "version": "1.0.0"})", "现在是最新版本", { "确定" } },
        { R"({"forceUpdate": 1, "version": "3.0"})", "现在是最新版本", { "确定" } },
        { R"({"forceUpdate": 1, "url": "https://example.test/app"})", "现在是最新版本", { "确定" } },
    };
    launch(false);
    for (const auto& c : cases) {
        const Json info = Json::parse(c.info);
        core::NotificationCenter::defaultCenter().post("LMQAPPUpdateVersion", nullptr, info);
        auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert) << c.info;
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), c.message) << c.info;
        std::vector<std::string> titles;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            titles.push_back(alert->buttonTitleAtIndex(i));
        EXPECT_EQ(titles, c.buttons) << c.info;
        ui::AlertView::dismissVisibleAlert();
    }

    // "前往" opens the offered address; "取消" only closes.
    opened.clear();
    // A notification with no info shows no alert.
    core::NotificationCenter::defaultCenter().post("LMQAPPUpdateVersion");
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    Json offer = Json::parse(R"({"forceUpdate": 0, "url": "https://example.test/new", "version": "1.1"})");
    core::NotificationCenter::defaultCenter().post("LMQAPPUpdateVersion", nullptr, offer);
    ASSERT_TRUE(driver.pressAlertButton("取消"));
    EXPECT_TRUE(opened.empty());
    core::NotificationCenter::defaultCenter().post("LMQAPPUpdateVersion", nullptr, offer);
    ASSERT_TRUE(driver.pressAlertButton("前往"));
    EXPECT_EQ(opened, std::vector<std::string> { "https://example.test/new" });
    EXPECT_FALSE(ui::AlertView::visibleAlert());

    // A forced offer to something that is not a web address opens nothing.
    Json unsafe = Json::parse(R"({"forceUpdate": 1, "url": "file:///etc/passwd", "version": "9"})");
    core::NotificationCenter::defaultCenter().post("LMQAPPUpdateVersion", nullptr, unsafe);
    ASSERT_TRUE(driver.pressAlertButton("前往"));
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
}

} // namespace
