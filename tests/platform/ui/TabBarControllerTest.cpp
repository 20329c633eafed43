/*
 * Tests a tab bar controller with two tabs: "home", wrapped in a navigation controller whose bar
 * is hidden, and "live", shown directly. SetUp writes 40x40 red PNGs at scale 2 into a resources
 * folder under the fixture's home, points SKARVO_RESOURCES at it, reloads the config and clears
 * the named-image cache so the icons load from there. TabScreen supplies icon names through
 * TabBarItemProvider and counts each request. The tests check that a tap swaps the icons and runs
 * the appearance callbacks in order, the bar's geometry and colours, and that an out-of-range or
 * repeated selection does nothing.
 */
#include "ControllerFixture.h"

#include "platform/core/Config.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItemProvider.h"
#include "platform/ui/View.h"

#include "support/ScopedEnv.h"
#include "support/Create.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using test::CallLog;
using test::RecordingController;
using namespace ui;

// A tab screen that counts how often the bar asks for its icons.
class TabScreen : public RecordingController, public TabBarItemProvider {
public:
    // The name serves both as the log prefix and as the icon file name.
    TabScreen(CallLog* log, std::string name)
        : RecordingController(log, name)
        , m_name(std::move(name))
    {
    }
    std::string tabImageName() const override
    {
        // asked is mutable because the provider methods are const.
        ++asked;
        return "tabs/" + m_name;
    }
    std::string activeTabImageName() const override
    {
        ++asked;
        // The selected-state icon carries a "_choose" suffix.
        return "tabs/" + m_name + "_choose";
    }
    mutable int asked { 0 };

private:
    std::string m_name;
};

class TabBarControllerTest : public test::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        resources = std::filesystem::path(home()) / "resources";
        std::filesystem::create_directories(resources / "tabs");
        for (const char* name : { "home", "home_choose", "live", "live_choose" })
            Image::filled(40, 40, Color::red(), 2)->writePng((resources / "tabs" / (std::string(name) + "@2x.png")).string());
        // Held in an optional so that TearDown can end it before the base fixture tears down.
        env.emplace("SKARVO_RESOURCES", resources.string());
        // The config is reloaded so the new resources path takes effect, and the cache is cleared
        // so images loaded by an earlier test are not reused.
        core::Config::reload();
        Image::clearNamedCache();

        homeScreen = test::create<TabScreen>(&log, "home");
        liveScreen = test::create<TabScreen>(&log, "live");
        tabs = TabBarController::create();
        // The first tab sits inside a navigation container; its root answers.
        auto homeNav = NavigationController::create(homeScreen);
        homeNav->setNavigationBarHidden(true);
        tabs->setViewControllers({ homeNav, liveScreen });
        window->setRootViewController(tabs);
        // Cleared so each test sees only the calls it triggers, not those from building the tabs.
        log.clear();
    }
    void TearDown() override
    {
        // The environment override ends and the cache is cleared before the base fixture goes.
        env.reset();
        Image::clearNamedCache();
        ControllerFixture::TearDown();
    }
    void tapItem(std::size_t index)
    {
        auto item = tabs->tabItemView(index);
        // The item's centre in window coordinates, for a touch that begins and ends at the same
        // point.
        const Point p = item->convertPointToView(item->bounds().center(), nullptr);
        window->sendTouch(TouchPhase::Began, p);
        window->sendTouch(TouchPhase::Ended, p);
    }

    std::filesystem::path resources;
    std::optional<test::ScopedEnv> env;
    std::shared_ptr<TabScreen> homeScreen, liveScreen;
    std::shared_ptr<TabBarController> tabs;
};

TEST_F(TabBarControllerTest, TappingATabSwitchesAndEveryTabIsAskedForItsIcons)
{
    // Building the bar already asks both tabs, including the one nested in the navigation
    // controller.
    EXPECT_GT(homeScreen->asked, 0);
    EXPECT_GT(liveScreen->asked, 0);
    // Tab 0 starts selected, so it shows its "_choose" icon and tab 1 shows its plain one.
    EXPECT_EQ(tabs->shownImageName(0), "tabs/home_choose");
    EXPECT_EQ(tabs->shownImageName(1), "tabs/live");

    std::vector<std::size_t> picked;
    tabs->on_didSelect = [&](TabBarController&, std::size_t i) { picked.push_back(i); };
    const int homeAsked = homeScreen->asked, liveAsked = liveScreen->asked;
    tapItem(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_EQ(picked, (std::vector<std::size_t> { 1 }));
    // A selection change makes the bar ask both tabs for their icons again.
    EXPECT_GT(homeScreen->asked, homeAsked);
    EXPECT_GT(liveScreen->asked, liveAsked);
    EXPECT_EQ(tabs->shownImageName(0), "tabs/home");
    EXPECT_EQ(tabs->shownImageName(1), "tabs/live_choose");
    // The live screen loads lazily on its first selection, and it appears only after the home
    // screen has disappeared.
    EXPECT_EQ(log, (CallLog { "live:didLoad", "live:willAppear", "home:willDisappear", "home:didDisappear", "live:didAppear" }));
    EXPECT_TRUE(inWindow(liveScreen));
    EXPECT_FALSE(inWindow(homeScreen));

    // The item shows the asset by that name.
    auto icon = std::dynamic_pointer_cast<ImageView>(tabs->tabItemView(1)->subviews().front());
    ASSERT_TRUE(icon && icon->image());
    EXPECT_EQ(icon->image()->size(), Size(20, 20));
}

TEST_F(TabBarControllerTest, BarIsFiftyHighWithAHairlineTopEdgeAndNoTitles)
{
    auto bar = tabs->tabBar();
    EXPECT_EQ(tabs->tabBarHeight(), 50);
    // The window is 568 high, so the 50-point bar starts at 568 - 50 = 518.
    EXPECT_EQ(bar->frame(), Rect(0, 518, 320, 50));
    EXPECT_EQ(bar->backgroundColor(), Color::rgb(245, 245, 245));
    EXPECT_EQ(tabs->topEdgeColor(), Color(0, 0, 0, 0.5));
    EXPECT_FALSE(tabs->showsTitles());
    // The two items split the 320-point width equally, 160 each.
    EXPECT_EQ(tabs->tabItemView(0)->frame(), Rect(0, 0, 160, 50));
    EXPECT_EQ(tabs->tabItemView(1)->frame(), Rect(160, 0, 160, 50));
    // The content fills the area above the bar, 518 high.
    EXPECT_EQ(homeScreen->view()->convertRectToView(homeScreen->view()->bounds(), nullptr), Rect(0, 0, 320, 518));
}

TEST_F(TabBarControllerTest, SelectingPastTheLastTabOrTheSelectedOneChangesNothing)
{
    // Index 7 is past the two tabs and index 0 is already selected, so neither call logs anything.
    tabs->setSelectedIndex(7);
    tabs->setSelectedIndex(0);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(log.empty());
    // Out-of-range queries give nullptr and an empty name.
    EXPECT_EQ(tabs->tabItemView(7), nullptr);
    EXPECT_EQ(tabs->shownImageName(7), "");
}

} // namespace
