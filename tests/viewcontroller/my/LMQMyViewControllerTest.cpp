/*
 * Drives the my-tab screen through the shared screen fixture. Each test presents a fresh
 * LMQMyViewController with open(), then uses the driver to find views by text or identifier and to
 * tap them. The tests check what the screen presents modally over itself. The six entries must sit
 * two per row in three table rows, and each tap must present a particular screen with a particular
 * transition. An index outside the entries must only be logged. The last test shows that the
 * header's link button follows the link state when the tab appears, not when the view loads.
 */
#include "viewcontroller/my/LMQMyViewController.h"

#include "model/LMQLinkType.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "view/LMQTabHeaderView.h"
#include "platform/ui/NavigationController.h"
#include "viewcontroller/album/LMQMPhotoViewController.h"
#include "viewcontroller/box/LMQBoxViewController.h"
#include "viewcontroller/my/LMQMyViewCell.h"
#include "viewcontroller/remote/LMQControllerViewController.h"
#include "viewcontroller/search/LMQPlayHistoryViewController.h"
#include "viewcontroller/settings/LMQSettingViewController.h"
#include "viewcontroller/web/LMQPWebViewController.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class LMQMyViewControllerTest : public test::ScreenFixture {
protected:
    // Builds the screen and presents it through the fixture so the driver can find its views; the
    // screen is returned so tests can read presentedViewController() on it.
    std::shared_ptr<LMQMyViewController> open()
    {
        auto screen = LMQMyViewController::create();
        present(screen);
        return screen;
    }

    // Where `text` shows, in window points.
    ui::Rect placeOf(const std::string& text) const
    {
        auto view = driver.findView(text);
        // Gives an empty rect, with zero width, when the text is not on screen; the width
        // assertions in the layout test then fail instead of reading a null view. Converting to a
        // null view yields window coordinates.
        return view ? view->convertRectToView(view->bounds(), nullptr) : ui::Rect {};
    }
};

TEST_F(LMQMyViewControllerTest, SixEntriesTwoToARowInTheirOrder)
{
    auto screen = open();
    auto entries = driver.find<ui::TableView>("entries");
    ASSERT_TRUE(entries);
    // Six entries at two per row give three rows in section 0.
    EXPECT_EQ(screen->numberOfRows(*entries, 0), 3);

    const std::vector<std::pair<std::string, std::string>> rows {
        { "机顶盒", "播放历史" }, { "家庭相册", "遥控器" }, { "设置", "帮助" } };
    // Starts at 0, so the first row must lie below the window's top edge, and each later row must
    // lie lower than the row before it.
    double previousY = 0;
    for (const auto& [left, right] : rows) {
        const ui::Rect l = placeOf(left), r = placeOf(right);
        ASSERT_GT(l.size.width, 0) << left;
        ASSERT_GT(r.size.width, 0) << right;
        EXPECT_DOUBLE_EQ(l.origin.y, r.origin.y) << left << " and " << right << " share a row";
        // The +1 lets the right entry begin up to one point before the left one ends. For example,
        // a left entry ending at 160 and a right entry starting at 159.5 still pass, because 160 <
        // 160.5.
        EXPECT_LT(l.origin.x + l.size.width, r.origin.x + 1) << left << " is left of " << right;
        EXPECT_GT(l.origin.y, previousY) << left << " is below the row before";
        previousY = l.origin.y;
    }
    // Every entry has its icon.
    for (long row = 0; row < 3; ++row) {
        // Index pairs are {section, row}. Each cell carries two entries, so both of its icon views
        // must hold an image.
        auto cell = std::dynamic_pointer_cast<LMQMyViewCell>(entries->cellForRow({ 0, row }));
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->iconViewOne()->image()) << row;
        EXPECT_TRUE(cell->iconViewTwo()->image()) << row;
    }
}

TEST_F(LMQMyViewControllerTest, SettingsAndHelpOpenNewScreensOverTheTab)
{
    auto screen = open();

    ASSERT_TRUE(driver.tap("设置"));
    auto settings = std::dynamic_pointer_cast<LMQSettingViewController>(screen->presentedViewController());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    // Dismissing without animation and then draining the main loop lets the dismissal complete, so
    // the next tap presents over a screen that has nothing on top.
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();

    // Runs twice, so help also opens a new web screen with the same title and address after an
    // earlier one was dismissed.
    for (int time = 0; time < 2; ++time) {
        ASSERT_TRUE(driver.tap("帮助"));
        auto help = std::dynamic_pointer_cast<LMQPWebViewController>(screen->presentedViewController());
        ASSERT_TRUE(help);
        EXPECT_EQ(help->title(), "帮助");
        EXPECT_EQ(help->url(), "http://api.test/orvel-web/api/help");
        EXPECT_EQ(help->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
        screen->dismissViewController(false);
        core::MainLoop::main().runPending();
    }
}

TEST_F(LMQMyViewControllerTest, TheOtherEntriesOpenTheirScreens)
{
    auto screen = open();
    const auto close = [&] {
        screen->dismissViewController(false);
        core::MainLoop::main().runPending();
    };

    ASSERT_TRUE(driver.tap("机顶盒"));
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(boxes);
    // Opened from this entry, isCallBack is false. Opened from the header's link button, it is
    // true, as a later test checks.
    EXPECT_FALSE(boxes->isCallBack()) << "the entry's box list stays open after a link";
    EXPECT_EQ(boxes->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve);
    close();

    ASSERT_TRUE(driver.tap("播放历史"));
    // Play history arrives wrapped in a navigation controller with its bar hidden, and it covers
    // vertically, while the box and settings screens cross-dissolve.
    auto container = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->isNavigationBarHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQPlayHistoryViewController>(container->topViewController()));
    EXPECT_EQ(container->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
    close();

    ASSERT_TRUE(driver.tap("家庭相册"));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQMPhotoViewController>(screen->presentedViewController()));
    close();

    ASSERT_TRUE(driver.tap("遥控器"));
    EXPECT_TRUE(std::dynamic_pointer_cast<LMQControllerViewController>(screen->presentedViewController()));
    close();
}

TEST_F(LMQMyViewControllerTest, TheHeadersLinkButtonOpensABoxListThatClosesOnceLinked)
{
    auto screen = open();
    ASSERT_TRUE(driver.tapId("linkBox"));
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(boxes);
    EXPECT_TRUE(boxes->isCallBack());
    EXPECT_EQ(boxes->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
}

TEST_F(LMQMyViewControllerTest, AnIndexOutsideTheEntriesIsLoggedAndOpensNothing)
{
    auto screen = open();
    test::LogCapture log;
    // Each pair is (row, item within the row). Row 3 is past the three rows, item 2 is past the
    // two per row, and there is a negative value on each side; none may present anything.
    for (const auto& [row, sub] : std::vector<std::pair<long, long>> { { 3, 0 }, { 2, 2 }, { -1, 0 }, { 0, -1 } }) {
        screen->clickItemAction(row, sub);
        EXPECT_FALSE(screen->presentedViewController()) << row << "," << sub;
    }
    // Checked once after the loop, so the error prefix only has to appear in the log at least once
    // across the four calls.
    EXPECT_TRUE(log.contains("clickItemAction data is error=")) << log.text();
}

TEST_F(LMQMyViewControllerTest, TheHeaderFollowsTheLinkOnlyOnceTheTabHasAppeared)
{
    // The link is set before the screen exists. Calling view() loads the screen without presenting
    // it, so no appearance has happened yet and the unlinked layout shows.
    state->setCurLMQLink(LMQLinkTypeBox, 1, 12, "客厅");
    auto screen = LMQMyViewController::create();
    screen->view();
    EXPECT_FALSE(screen->headerView()->linkBox()->isHidden()) << "unlinked layout until the tab appears";

    present(screen);
    EXPECT_TRUE(driver.find("linkBox")->isHidden());

    // Clearing the link changes nothing by itself; only the next viewDidAppear brings the link
    // button back.
    state->setCurLMQLink(0, 0, 0, "");
    screen->viewDidAppear(false);
    EXPECT_FALSE(driver.find("linkBox")->isHidden());
}

} // namespace
