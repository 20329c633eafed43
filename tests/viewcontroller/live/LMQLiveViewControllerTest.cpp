/*
 * Tests of the live channel list screen, run through the screen fixture's fake network and UI
 * driver. The screen fetches "live/list" when it opens and shows two channels a row; group tabs
 * and a mode filter choose which channels it lists. Further tests cover when it refetches, its
 * pull-to-refresh spinner, and replies that arrive after the box link has changed. Replies are
 * answered by request index, and time is moved on with advance().
 */
#include "viewcontroller/live/LMQLiveViewController.h"

#include "manager/LMQAppState.h"
#include "model/LMQLinkType.h"
#include "platform/core/NotificationCenter.h"
#include "model/LMQLiveItemModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/live/LMQLiveDetailViewController.h"
#include "viewcontroller/live/LMQLiveViewCell.h"

#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

json liveChannel(const std::string& id, long type, long mode)
{
    // Title, current and next texts come from the id, so tests find each channel's row by text
    // such as "频道a1".
    return { { "id", id }, { "title", "频道" + id }, { "current", "新闻" + id }, { "next", "天气" + id },
        { "type", type }, { "mode", mode } };
}

// Channels a1..a3 national, s1 satellite, l1 local of mode 0, l2 local of mode
// 1, p1 national of mode 2; one channel without its required id in the middle.
json liveListReply(int hasCondition = 1)
{
    // The entry at index 3 has no id; the screen is expected to drop it and show seven channels.
    json list = json::array({ liveChannel("a1", 1, 0), liveChannel("a2", 1, 1), liveChannel("s1", 2, 0),
        { { "title", "坏频道" }, { "type", 1 }, { "mode", 0 } }, liveChannel("l1", 3, 0), liveChannel("l2", 3, 1),
        liveChannel("a3", 1, 0), liveChannel("p1", 1, 2) });
    json reply = { { "total", 8 }, { "list", list },
        { "date", json::array({ { { "code", "d0" }, { "name", "今天" }, { "current", 1 } } }) } };
    // A negative argument leaves hasCondition out, so the condition test can set its own value or
    // omit the key.
    if (hasCondition >= 0)
        reply["hasCondition"] = hasCondition;
    return reply;
}

class LMQLiveViewControllerTest : public test::ScreenFixture {
protected:
    std::shared_ptr<LMQLiveViewController> open()
    {
        auto live = LMQLiveViewController::create();
        navigation = ui::NavigationController::create(live);
        navigation->setNavigationBarHidden(true);
        // Presenting the navigation controller makes the screen appear, which sends its first
        // fetch.
        present(navigation);
        return live;
    }

    static std::vector<std::string> idsOnScreen(const LMQLiveViewController& live)
    {
        std::vector<std::string> ids;
        // Ids are collected in the order of the screen's filtered list, so tests check both
        // membership and order.
        for (const auto& channel : live.listOnScreen())
            ids.push_back(channel->id());
        return ids;
    }

    std::shared_ptr<ui::TableView> table() const { return driver.find<ui::TableView>("channels"); }
    std::shared_ptr<ui::RefreshControl> refresh() const { return driver.find<ui::RefreshControl>("refresh"); }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(LMQLiveViewControllerTest, ListsTheChannelsTwoARowAndSkipsOneThatDoesNotMap)
{
    auto live = open();
    ASSERT_EQ(fake->count(), 1u);
    EXPECT_EQ(pathOf(0), "live/list");
    // The first fetch asks for type 0 and mode 0.
    EXPECT_EQ(sent(0)["body"], json({ { "type", 0 }, { "mode", 0 } }));
    EXPECT_TRUE(refresh()->isRefreshing());
    // Before the first reply the filter offers all modes and TV.
    EXPECT_TRUE(driver.find("mode.all"));
    EXPECT_TRUE(driver.find("mode.tv"));
    EXPECT_FALSE(driver.find("mode.phone"));

    answer(0, liveListReply());
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "a1", "a2", "s1", "l1", "l2", "a3", "p1" }));
    // Seven channels at two a row need four rows, the last one half full.
    EXPECT_EQ(table()->numberOfRows(0), 4);
    EXPECT_TRUE(refresh()->isRefreshing());
    advance(LMQLiveViewController::kSpinnerDelay);
    // The spinner stays until kSpinnerDelay passes, even though the reply has already arrived.
    EXPECT_FALSE(refresh()->isRefreshing());
    EXPECT_TRUE(driver.findView("频道a1"));
    EXPECT_TRUE(driver.findView("新闻a1"));
    EXPECT_TRUE(driver.findView("天气a1"));

    // The last row of an odd list has an empty right half.
    ASSERT_TRUE(driver.scrollToRow(table(), ui::IndexPath { 0, 3 }));
    auto last = std::dynamic_pointer_cast<LMQLiveViewCell>(table()->cellForRow(ui::IndexPath { 0, 3 }));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->half(0).labelName->text(), "频道p1");
    EXPECT_EQ(last->half(1).labelName->text(), "");
    // The empty right half shows no name and no icon image.
    EXPECT_FALSE(last->half(1).iconImg->image());
    // A local channel of mode 0 makes the filter offer the phone too.
    EXPECT_TRUE(driver.find("mode.phone"));
    EXPECT_FALSE(driver.find("filterLine")->isHidden());
    EXPECT_FALSE(driver.find("filter")->isHidden());
}

TEST_F(LMQLiveViewControllerTest, TheConditionFlagsIntegerValueDecidesTheFilterButtonAndTheGroupFrames)
{
    // Replies in turn, each changing what the bar shows. With the filter the
    // groups keep their design frames; without it they share the bar.
    struct Case {
        const char* name;
        std::optional<json> hasCondition; // none: the key is left out
        bool filter;
    };
    const Case cases[] = {
        { "0", json(0), false },
        { "\"1\"", json("1"), true },
        { "\"0\"", json("0"), false },
        { "1.0", json(1.0), true },
        { "missing", std::nullopt, false },
        { "1", json(1), true },
        { "2", json(2), false },
        { "1.5", json(1.5), true },
        { "null", json(nullptr), false },
    };
    auto live = open();
    std::size_t request = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case after the first waits out the spinner and then pulls to refresh, which sends
        // the next request; request stays equal to the fake's count minus one.
        if (request > 0) {
            advance(LMQLiveViewController::kSpinnerDelay);
            ASSERT_TRUE(driver.pullToRefresh(table()));
        }
        ASSERT_EQ(fake->count(), request + 1);
        json reply = liveListReply(-1);
        if (c.hasCondition)
            reply["hasCondition"] = *c.hasCondition;
        answer(request++, reply);
        // In these cases only 1, "1", 1.0 and 1.5 show the filter; 0, "0", 2, null and a missing
        // key hide it.
        EXPECT_EQ(driver.find("filter")->isHidden(), !c.filter);
        EXPECT_EQ(driver.find("filterLine")->isHidden(), !c.filter);
        // With the filter, the group frames are x = 0, 58, 108 and 158 with widths 50, 50, 50 and
        // 80. Without it, each group is 80 wide at 80 × tag, so tag 2 sits at x = 160.
        const double withFilter[][2] = { { 0, 50 }, { 58, 50 }, { 108, 50 }, { 158, 80 } };
        for (long tag = 0; tag < 4; ++tag) {
            const auto frame = driver.find("group." + std::to_string(tag))->frame();
            const double x = c.filter ? withFilter[tag][0] : 80.0 * static_cast<double>(tag);
            const double width = c.filter ? withFilter[tag][1] : 80.0;
            EXPECT_DOUBLE_EQ(frame.origin.x, x) << tag;
            EXPECT_DOUBLE_EQ(frame.size.width, width) << tag;
        }
    }
}

TEST_F(LMQLiveViewControllerTest, GroupsAndModeFilterChooseTheList)
{
    auto live = open();
    answer(0, liveListReply());

    ASSERT_TRUE(driver.tap("央视"));
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "a1", "a2", "a3", "p1" }));
    EXPECT_TRUE(driver.find<ui::Button>("group.1")->isSelected());
    EXPECT_FALSE(driver.find<ui::Button>("group.0")->isSelected());

    // The phone filter keeps channels of mode 2 and of both.
    ASSERT_TRUE(driver.tapId("filter"));
    EXPECT_FALSE(driver.find("filterMenu")->isHidden());
    // Mode 2 (phone) keeps a1, a3 and p1 from the group, and drops a2, whose mode is 1.
    ASSERT_TRUE(driver.tapId("mode.phone"));
    EXPECT_TRUE(driver.find("filterMenu")->isHidden());
    EXPECT_EQ(live->conditionFlag(), 2);
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "a1", "a3", "p1" }));

    // The selected group tapped again: the filtered list and a tap on it stay in step.
    ASSERT_TRUE(driver.tap("央视"));
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "a1", "a3", "p1" }));
    ASSERT_TRUE(driver.tap("频道a3"));
    auto page = std::dynamic_pointer_cast<LMQLiveDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->preSelectItemIndex(), 1);
    ASSERT_EQ(page->selectArray().size(), 3u);
    // The detail page receives the filtered list and the tapped channel's index in it, 1 for a3,
    // rather than its place in the full list.
    EXPECT_EQ(page->selectArray()[1]->id(), "a3");
    navigation->popViewController(false);

    // Another group drops the filter.
    ASSERT_TRUE(driver.tap("本地频道"));
    // Choosing another group resets the condition flag to -1, meaning no filter.
    EXPECT_EQ(live->conditionFlag(), -1);
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "l1", "l2" }));

    // A reply keeps the filter and the group.
    ASSERT_TRUE(driver.tapId("filter"));
    ASSERT_TRUE(driver.tapId("mode.tv"));
    // Mode 1 (TV) keeps l1 (mode 0) and l2 (mode 1).
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "l1", "l2" }));
    ASSERT_TRUE(driver.pullToRefresh(table()));
    answer(1, liveListReply());
    // After a refresh reply, both the flag and the chosen group survive.
    EXPECT_EQ(live->conditionFlag(), 1);
    EXPECT_EQ(idsOnScreen(*live), (std::vector<std::string> { "l1", "l2" }));
}

TEST_F(LMQLiveViewControllerTest, TheRightChannelOfARowOpensItsPageOverTheListOnScreen)
{
    auto live = open();
    answer(0, liveListReply());
    ASSERT_TRUE(driver.tap("频道l1"));
    auto page = std::dynamic_pointer_cast<LMQLiveDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    // l1 is the right half of row 1 and sits at index 3 of the seven channels on screen.
    EXPECT_EQ(page->preSelectItemIndex(), 3);
    EXPECT_EQ(page->selectArray().size(), 7u);
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    navigation->popViewController(false);

    // Past the end of the list: nothing opens.
    ASSERT_TRUE(driver.scrollToRow(table(), ui::IndexPath { 0, 3 }));
    auto last = std::dynamic_pointer_cast<LMQLiveViewCell>(table()->cellForRow(ui::IndexPath { 0, 3 }));
    ASSERT_TRUE(last);
    const auto& empty = *last->half(1).button;
    // The button's centre is converted to window coordinates, because the driver taps at a point
    // on screen.
    driver.tap(empty.convertRectToView(empty.bounds(), nullptr).center());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LMQLiveViewControllerTest, RefetchesAfterFiveSecondsInTheBackgroundOrAfterALinkChange)
{
    auto live = open();
    answer(0, liveListReply());

    // At 3 s a new appearance does not refetch; by 6 s the five-second window has passed and it
    // does.
    advance(3);
    live->viewDidAppear(false);
    EXPECT_EQ(fake->count(), 1u);
    advance(3);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 2u);
    // A timed refetch runs without the spinner.
    EXPECT_FALSE(refresh()->isRefreshing());

    // A pull while a request runs ends the spinner and sends nothing.
    ASSERT_TRUE(driver.pullToRefresh(table()));
    EXPECT_FALSE(refresh()->isRefreshing());
    EXPECT_EQ(fake->count(), 2u);
    answer(1, liveListReply());

    // Entering the background makes the next appearance refetch at once, without waiting five
    // seconds.
    core::NotificationCenter::defaultCenter().post(core::kAppDidEnterBackground);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 3u);
    answer(2, liveListReply());

    // The link changes: the list empties at once, the next appearance fetches with the spinner.
    core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification);
    // A link change empties the list immediately, before any new fetch.
    EXPECT_EQ(table()->numberOfRows(0), 0);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 4u);
    EXPECT_TRUE(refresh()->isRefreshing());
    answer(3, liveListReply());
    EXPECT_EQ(live->needUpdateFlag(), LMQLiveViewController::NeedUpdate::None);
    EXPECT_EQ(table()->numberOfRows(0), 4);
}

TEST_F(LMQLiveViewControllerTest, AReplyForAnEarlierLinkDoesNotFillTheList)
{
    state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    auto live = open();
    state->setCurLMQLink(LMQLinkTypeBox, 0, 34, "书房");
    core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification);
    // This reply answers a request made for box 12 after the link has moved to box 34, so the list
    // stays empty and the screen still wants a fetch with the spinner.
    answer(0, liveListReply());
    EXPECT_EQ(table()->numberOfRows(0), 0);
    EXPECT_EQ(live->needUpdateFlag(), LMQLiveViewController::NeedUpdate::WithSpinner);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 2u);
    // The new request carries the new box in its head.
    EXPECT_EQ(sent(1)["head"]["stbId"], 34);
    answer(1, liveListReply());
    EXPECT_EQ(table()->numberOfRows(0), 4);
    EXPECT_EQ(live->needUpdateFlag(), LMQLiveViewController::NeedUpdate::None);
}

TEST_F(LMQLiveViewControllerTest, AChannelWithoutGuideSaysSo)
{
    auto live = open();
    answer(0, { { "total", 1 }, { "hasCondition", 1 },
                  { "list", json::array({ { { "id", "x" }, { "title", "无节目" }, { "type", 1 }, { "mode", 0 } } }) },
                  { "date", json::array() } });
    auto row = std::dynamic_pointer_cast<LMQLiveViewCell>(table()->cellForRow(ui::IndexPath { 0, 0 }));
    ASSERT_TRUE(row);
    // A channel without current or next programmes shows the no-guide text and leaves the next
    // line empty.
    EXPECT_EQ(row->half(0).nowTvTitle->text(), "暂无节目单");
    EXPECT_EQ(row->half(0).nextTvTitle->text(), "");
}

TEST_F(LMQLiveViewControllerTest, AReplyThatIsNoChannelListCountsAsHandledAndKeepsTheListShown)
{
    auto live = open();
    answer(0, liveListReply());
    advance(6);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 2u);
    // An array is not a channel list; the rows stay as they were, and the timer restarts from this
    // reply.
    answer(1, json::array({ 1, 2 }));
    EXPECT_EQ(table()->numberOfRows(0), 4) << "the channels shown stay";
    advance(3);
    live->viewDidAppear(false);
    EXPECT_EQ(fake->count(), 2u) << "handled: the next fetch is due five seconds after it";

    // A failure is not handled: the five seconds still count from the last reply handled.
    advance(3);
    live->viewDidAppear(false);
    ASSERT_EQ(fake->count(), 3u);
    // A 1404 answer is not counted as handled, so the next appearance refetches at once, the last
    // handled reply being six seconds old.
    answer(2, json::object(), 1404);
    EXPECT_EQ(table()->numberOfRows(0), 4);
    live->viewDidAppear(false);
    EXPECT_EQ(fake->count(), 4u);
}

} // namespace
