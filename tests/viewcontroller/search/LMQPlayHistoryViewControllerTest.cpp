/*
 * Tests the play-history screen, shown as the root of a navigation controller with its bar hidden.
 * On opening, the screen requests history/list and shows the reply's days as table sections with
 * positional headings. It caches the reply under the current link and formats each item's play
 * time and episode. A tapped row opens the programme's detail. Failures and refusals alert with
 * the 绑定 button while keeping the last list, and a reply with no history is ignored. Without a
 * box, a link bar shows; returning with a new link hides the bar and fetches again.
 */
#include "viewcontroller/search/LMQPlayHistoryViewController.h"
#include "viewcontroller/box/LMQBoxViewController.h"

#include "manager/LMQDBManager.h"
#include "manager/LMQHttpReqType.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/search/LMQPlayHistoryViewCell.h"

#include "SearchScreenFixture.h"

namespace {

// Builds one history item. playEpisode is set only for a non-empty episode, so items without one
// hide the cell's episode label.
nlohmann::json played(const std::string& id, const std::string& title, std::int64_t seconds, std::int64_t cateId,
    const std::string& episode = {})
{
    nlohmann::json item { { "source", "vod" }, { "id", id }, { "title", title }, { "playTime", seconds },
        { "cateId", cateId }, { "rateCode", "HD" } };
    if (!episode.empty())
        item["playEpisode"] = episode;
    return item;
}

class LMQPlayHistoryViewControllerTest : public test::SearchScreenFixture {
protected:
    void open()
    {
        screen = LMQPlayHistoryViewController::create();
        container = ui::NavigationController::create(screen);
        container->setNavigationBarHidden(true);
        present(container);
    }

    std::shared_ptr<ui::TableView> days() const { return driver.find<ui::TableView>("historyDays"); }
    std::shared_ptr<ui::View> linkBar() const { return driver.find<ui::View>("linkBar"); }

    std::shared_ptr<LMQPlayHistoryViewCell> cellAt(long section, long row)
    {
        return std::dynamic_pointer_cast<LMQPlayHistoryViewCell>(days()->cellForRow({ section, row }));
    }

    // Four days, the first with two titles; the server's "index" values do
    // not decide the headings.
    static nlohmann::json fourDays()
    {
        // The third day is empty (total 0), so the test can check that an empty day still keeps
        // its section.
        return { { "stbNo", "86001001" },
            { "list",
                { { { "index", "3" }, { "total", "2" },
                      { "items", { played("v1", "Sports News", 125, 0, "第3期"), played("v2", "纪录片", 3601, 9) } } },
                    { { "index", "0" }, { "total", "1" }, { "items", { played("v3", "电影", 45, 2) } } },
                    { { "index", "1" }, { "total", "0" }, { "items", nlohmann::json::array() } },
                    { { "index", "2" }, { "total", "1" }, { "items", { played("v4", "综艺", 0, 4) } } } } } };
    }

    std::shared_ptr<LMQPlayHistoryViewController> screen;
    std::shared_ptr<ui::NavigationController> container;
};

TEST_F(LMQPlayHistoryViewControllerTest, ShowsTheServersHistoryByDayAndCachesTheReply)
{
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    open();
    ASSERT_EQ(apiRequests("history/list").size(), 1u);
    // The request body is empty; the box id travels in the head, as the last test checks through
    // stbId.
    EXPECT_EQ(lastBody("history/list"), nlohmann::json::object());
    EXPECT_TRUE(linkBar()->isHidden());

    answerLast("history/list", fourDays());
    ASSERT_EQ(days()->numberOfSections(), 4);
    std::vector<std::string> headings;
    for (long section = 0; section < 4; ++section) {
        auto header = days()->headerViewForSection(section);
        ASSERT_TRUE(header);
        headings.push_back(test::SearchScreenFixture::labelText(*header));
    }
    // Headings follow position, not "index": the first day is 今天, the second 昨天, and all later
    // ones 更早.
    EXPECT_EQ(headings, (std::vector<std::string> { "今天", "昨天", "更早", "更早" }));
    // The empty day stays a section with no rows.
    EXPECT_EQ(days()->numberOfRows(2), 0);

    auto withEpisode = cellAt(0, 0);
    ASSERT_TRUE(withEpisode);
    EXPECT_EQ(withEpisode->titleLabel()->text(), "Sports News");
    EXPECT_FALSE(withEpisode->jiLabel()->isHidden());
    EXPECT_EQ(withEpisode->jiLabel()->text(), "第3期");
    // 125 seconds reads as 2 minutes 5 seconds.
    EXPECT_EQ(withEpisode->timeLabel()->text(), "2分5秒");
    // With an episode the time sits at x 239; without one it moves left into the episode's column
    // at 169.
    EXPECT_EQ(withEpisode->timeLabel()->frame().origin.x, 239);

    // No episode: the time takes the episode's column; an unknown kind
    // gets the first icon.
    auto without = cellAt(0, 1);
    ASSERT_TRUE(without);
    EXPECT_TRUE(without->jiLabel()->isHidden());
    EXPECT_EQ(without->timeLabel()->text(), "1小时");
    EXPECT_EQ(without->timeLabel()->frame().origin.x, 169);
    // cateId 9 has no icon of its own and falls back to icon 1, while cateId 4 maps to icon 5.
    EXPECT_EQ(LMQPlayHistoryViewController::iconForCateId(9), "mine_picture_history/icon_minehistory_1");
    EXPECT_EQ(LMQPlayHistoryViewController::iconForCateId(4), "mine_picture_history/icon_minehistory_5");

    // The reply is cached under the history request type, the current link and the key "0".
    auto cached = LMQDBManager::getData(LMQTypeGetPlayHistory, state->getCurLMQLink(), "0");
    ASSERT_TRUE(cached);
    EXPECT_EQ(nlohmann::json::parse(*cached)["list"].size(), 4u);
}

TEST_F(LMQPlayHistoryViewControllerTest, PlayTimesReadInHoursMinutesAndSeconds)
{
    // Below an hour, whole minutes read as 分钟, otherwise as 分 and 秒; zero and negative times give
    // an empty string.
    const std::vector<std::pair<std::int64_t, std::string>> cases { { 45, "45秒" }, { 120, "2分钟" }, { 125, "2分5秒" },
        { 3600, "1小时" }, { 3601, "1小时" }, { 3660, "1小时1分钟" }, { 3661, "1时1分1秒" }, { 0, "" }, { -5, "" } };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(LMQPlayHistoryViewCell::playTimeText(seconds), text) << seconds;
}

TEST_F(LMQPlayHistoryViewControllerTest, ARowOpensItsProgrammeAndAReusedRowForgetsItsTime)
{
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    open();
    answerLast("history/list", fourDays());
    ASSERT_TRUE(driver.tap("电影"));
    // Lets the push finish before the top controller is read.
    core::MainLoop::main().runPending();
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(container->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "v3");
    EXPECT_EQ(detail->reqDetailModel()->title(), "电影");
    EXPECT_EQ(detail->source(), "vod");

    // A reused cell given a zero-second item must clear its earlier 1小时 rather than keep showing
    // it.
    auto cell = LMQPlayHistoryViewCell::create();
    cell->playHistory(LMQPlayHistoryItemModel::fromJSON(played("a", "甲", 3600, 0)));
    cell->playHistory(LMQPlayHistoryItemModel::fromJSON(played("b", "乙", 0, 0)));
    EXPECT_EQ(cell->timeLabel()->text(), "");
}

TEST_F(LMQPlayHistoryViewControllerTest, AFailureAlertsAndKeepsTheListShown)
{
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    open();
    // A transport failure shows the generic 获取数据失败 alert. It is dismissed so that later checks see
    // only new alerts.
    failLast("history/list");
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "获取数据失败", "绑定" }));
    ASSERT_TRUE(ui::AlertView::dismissVisibleAlert());

    screen->reqPHAction();
    answerLast("history/list", fourDays());
    screen->reqPHAction();
    // A raw reply whose result code 1301 carries the server's message; runPending delivers it
    // before the checks.
    fake->respond(apiRequests("history/list").back(), 200, "application/json",
        R"({"result":{"code":1301,"msg":"没有绑定机顶盒"},"body":{}})");
    core::MainLoop::main().runPending();
    EXPECT_EQ(visibleAlert(), (std::vector<std::string> { "没有绑定机顶盒", "绑定" }));
    // The refusal leaves the four days loaded by the previous reply on screen.
    EXPECT_EQ(days()->numberOfSections(), 4);
}

TEST_F(LMQPlayHistoryViewControllerTest, ARefusalIsLoggedWithTheServersCodeAndMessage)
{
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    test::LogCapture log;
    open();
    refuseLast("history/list", 1301, "没有绑定机顶盒");
    // The log line quotes both the server's code and its message.
    EXPECT_TRUE(log.contains("play history failed: server 1301 \"没有绑定机顶盒\"")) << log.text();
}

TEST_F(LMQPlayHistoryViewControllerTest, AReplyThatIsNoHistoryKeepsTheListShownAndAlertsNothing)
{
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    open();
    answerLast("history/list", fourDays());
    screen->reqPHAction();
    // A body that is an array holds no history: it is ignored with no alert, and the shown list
    // stays.
    answerLast("history/list", nlohmann::json::array({ 1, 2 }));
    EXPECT_TRUE(visibleAlert().empty());
    EXPECT_EQ(days()->numberOfSections(), 4);
}

TEST_F(LMQPlayHistoryViewControllerTest, WithoutABoxTheTipBarShowsAndANewLinkFetchesAgainOnReturn)
{
    // No boxes: the link bar shows and pushes the table down below y 90.
    state->logInWithBoxes(nlohmann::json::array());
    open();
    EXPECT_FALSE(linkBar()->isHidden());
    EXPECT_TRUE(driver.waitForText("连接机顶盒后同步机顶盒播放历史", 1));
    EXPECT_GT(days()->frame().origin.y, 90);
    // The fetch still happens without a box; an empty list gives no sections and no alert.
    answerLast("history/list", { { "list", nlohmann::json::array() } });
    EXPECT_EQ(days()->numberOfSections(), 0);
    EXPECT_TRUE(visibleAlert().empty());

    // Shown again with the same link: nothing is fetched.
    auto other = ui::ViewController::create();
    // Presenting and dismissing another screen with the link unchanged triggers no second fetch.
    screen->presentViewController(other, false);
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    EXPECT_EQ(apiRequests("history/list").size(), 1u);

    // "连接" opens the box list, which closes itself once a box is linked;
    // back here the bar goes and the box's history is asked for.
    ASSERT_TRUE(driver.tap("连接"));
    auto boxes = std::dynamic_pointer_cast<LMQBoxViewController>(screen->presentedViewController());
    ASSERT_TRUE(boxes);
    EXPECT_TRUE(boxes->isCallBack());
    EXPECT_EQ(boxes->modalTransitionStyle(), ui::ModalTransitionStyle::CoverVertical);
    // A box is linked while the box list is up, so on return the screen finds a new link: the bar
    // hides, the table rises to 44.5, and history is fetched with that box's stbId.
    state->logInWithBoxes({ { { "id", 86001001 }, { "name", "客厅" }, { "status", 1 } } });
    screen->dismissViewController(false);
    core::MainLoop::main().runPending();
    EXPECT_TRUE(linkBar()->isHidden());
    EXPECT_EQ(days()->frame().origin.y, 44.5);
    ASSERT_EQ(apiRequests("history/list").size(), 2u);
    EXPECT_EQ(sent(apiRequests("history/list").back())["head"]["stbId"], 86001001);
    // The box's history takes the place of the list shown before the link.
    answerLast("history/list", fourDays());
    EXPECT_EQ(days()->numberOfSections(), 4);
    EXPECT_TRUE(driver.waitForText("Sports News", 1));
}

} // namespace
