/*
 * Tests the Home tab: it fetches the index for the linked box, shows any index cached under that
 * link first, and replaces it with a reply that maps. It also covers failures, whose spinner stops
 * after a delay and which are logged, tiles and banners that push detail or web pages, and a
 * header that changes with the link. SetUp logs in with a single box, id 12. open puts the tab in
 * its own navigation container, and the helpers find views by name and pick out index requests
 * among the picture requests on the same fake.
 */
#include "viewcontroller/home/LMQHomeViewController.h"

#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQHomeItemCateModel.h"
#include "model/LMQLink.h"
#include "model/LMQShowDetailModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RefreshControl.h"
#include "view/CustomTableView.h"
#include "view/LMQAutoScrollView.h"
#include "view/LMQTabHeaderView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/home/LMQHomeViewContextCell.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/web/LMQWebDetailViewController.h"

#include "support/LogCapture.h"
#include "support/ScreenFixture.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The reply has two banners, one "vod" and one "define" with a jump URL, and two categories; the
// first holds three items, so it fills two rows of two, and its third item has only a source and
// an id. firstCategory lets tests tell replies apart.
json homeIndexReply(const std::string& firstCategory = "热播推荐")
{
    return {
        { "adList", json::array({
            { { "source", "vod" }, { "id", "b1" }, { "image", "http://img.test/b1.png" }, { "desc", "夏日片单" } },
            { { "source", "define" }, { "id", "b2" }, { "image", "http://img.test/b2.png" }, { "desc", "观影季" },
              { "jumpUrl", "http://pages.test/summer" } },
        }) },
        { "cateList", json::array({
            { { "cateName", firstCategory }, { "items", json::array({
                { { "source", "vod" }, { "id", "v1" }, { "image", "http://img.test/v1.png" }, { "title", "山海" } },
                { { "source", "define" }, { "id", "p1" }, { "image", "http://img.test/p1.png" }, { "title", "活动页" },
                  { "jumpUrl", "http://pages.test/event" } },
                { { "source", "varno" }, { "id", "n1" } },
            }) } },
            { { "cateName", "少儿" }, { "items", json::array({
                { { "source", "vod" }, { "id", "k1" }, { "title", "小熊" } },
            }) } },
        }) },
    };
}

class LMQHomeViewControllerTest : public test::ScreenFixture {
protected:
    void SetUp() override
    {
        ScreenFixture::SetUp();
        // Box id 12 is what requests send as stbId and what the cache is keyed under.
        state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
    }

    // The Home tab in its own navigation container, as the tab bar holds it.
    std::shared_ptr<LMQHomeViewController> open()
    {
        auto home = LMQHomeViewController::create();
        navigation = ui::NavigationController::create(home);
        // The navigation bar is hidden, as on the tab.
        navigation->setNavigationBarHidden(true);
        present(navigation);
        return home;
    }

    std::shared_ptr<ui::TableView> table() const { return driver.find<ui::TableView>("categories"); }
    std::shared_ptr<LMQAutoScrollView> banners() const { return driver.find<LMQAutoScrollView>("banners"); }
    bool refreshing() const
    {
        // Reads the refresh control attached to the top edge of the categories table.
        return ui::RefreshControl::attachedTo(*table(), ui::RefreshControl::Edge::Top)->isRefreshing();
    }

    std::shared_ptr<LMQHomeViewContextCell> row(long section, long row) const
    {
        return std::dynamic_pointer_cast<LMQHomeViewContextCell>(table()->cellForRow(ui::IndexPath { section, row }));
    }

    // The link or the city changes while the tab shows.
    static void linkChanged() { core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification); }
    // The tab appears again: a page pushed over it is popped.
    void reappear()
    {
        // Pushing and popping without animation makes the tab appear again, and runPending lets
        // anything that starts on appearing run.
        navigation->pushViewController(ui::ViewController::create(), false);
        navigation->popViewController(false);
        window->layoutIfNeeded();
        core::MainLoop::main().runPending();
    }

    static std::shared_ptr<LMQLink> boxLink(std::int64_t deviceID)
    {
        auto link = LMQLink::create();
        link->setLinkType(LMQLinkTypeBox);
        link->setDeviceID(deviceID);
        return link;
    }

    static std::optional<std::string> cached(long deviceID)
    {
        // Reads the index stored for that device's box link under key "0"; an empty optional means
        // nothing was stored.
        return LMQDBManager::getData(LMQTypeGetIndexList, boxLink(deviceID), "0");
    }

    // Request `nth` of the index requests (aborts the test when there is
    // none); the pictures go through the same transport, in between.
    std::size_t indexRequest(std::size_t nth) const
    {
        const auto found = apiRequests("index/list");
        EXPECT_GT(found.size(), nth);
        // Out of range, it returns the fake's count, an index no request has, after the EXPECT
        // above has already failed.
        return nth < found.size() ? found[nth] : fake->count();
    }

    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(LMQHomeViewControllerTest, FetchesTheIndexShowsItAndCachesItUnderTheLink)
{
    auto home = open();
    // Opening sends exactly one index request, with an empty body.
    ASSERT_EQ(apiRequests("index/list").size(), 1u);
    EXPECT_EQ(sent(indexRequest(0))["body"], json::object());
    EXPECT_EQ(sent(indexRequest(0))["head"]["stbId"], 12);
    EXPECT_TRUE(refreshing());
    // Until the reply arrives, the table has no sections even though the spinner runs.
    EXPECT_EQ(table()->numberOfSections(), 0);

    answer(indexRequest(0), homeIndexReply());
    core::MainLoop::main().runPending();
    EXPECT_EQ(home->downState(), LMQReqStateDone);
    EXPECT_FALSE(refreshing());
    EXPECT_EQ(table()->numberOfSections(), 2);
    // Three items in rows of two give 2 rows; one item gives 1.
    EXPECT_EQ(table()->numberOfRows(0), 2);
    EXPECT_EQ(table()->numberOfRows(1), 1);
    EXPECT_EQ(banners()->nPageCount(), 2);
    EXPECT_TRUE(driver.findView("热播推荐"));
    EXPECT_TRUE(driver.findView("山海"));
    EXPECT_TRUE(driver.findView("夏日片单"));

    // The cache is written off the main path, so the test waits before reading it.
    home->waitForCacheWrites();
    const auto text = cached(12);
    ASSERT_TRUE(text);
    const auto stored = json::parse(*text);
    EXPECT_EQ(stored["cateList"][0]["cateName"], "热播推荐");
    EXPECT_EQ(stored["adList"][1]["jumpUrl"], "http://pages.test/summer");
}

TEST_F(LMQHomeViewControllerTest, ShowsTheCachedIndexFirstAndTheReplyInItsPlace)
{
    auto link = boxLink(12);
    // The cache is seeded under box 12, so the cached page shows before any reply.
    ASSERT_TRUE(LMQDBManager::updateData(LMQTypeGetIndexList, link, "0", homeIndexReply("昨日推荐").dump()));
    auto home = open();
    EXPECT_TRUE(driver.findView("昨日推荐"));
    EXPECT_EQ(table()->numberOfSections(), 2);

    answer(indexRequest(0), homeIndexReply("今日推荐"));
    core::MainLoop::main().runPending();
    EXPECT_FALSE(driver.findView("昨日推荐"));
    EXPECT_TRUE(driver.findView("今日推荐"));
    // After the reply, the banner carousel's timer is running.
    EXPECT_TRUE(banners()->isTimerRunning());
}

// Nothing replaces the page unless a reply maps and belongs to the link of
// now: the cache and the pending refetch stay as they were.
TEST_F(LMQHomeViewControllerTest, AFailureAReplyThatDoesNotMapAndAStaleReplyKeepThePage)
{
    auto link = boxLink(12);
    ASSERT_TRUE(LMQDBManager::updateData(LMQTypeGetIndexList, link, "0", homeIndexReply("缓存").dump()));
    auto home = open();

    // A failure: silent, the spinner ends half a second later.
    core::Error offline;
    offline.domain = core::kHttpClientErrorDomain;
    offline.code = 7;
    fake->fail(indexRequest(0), offline);
    core::MainLoop::main().runPending();
    EXPECT_EQ(home->downState(), LMQReqStateFailed);
    // The failure leaves the spinner running until kFailureSpinnerDelay has passed.
    EXPECT_TRUE(refreshing());
    advance(LMQHomeViewController::kFailureSpinnerDelay);
    EXPECT_FALSE(refreshing());
    EXPECT_TRUE(driver.findView("缓存"));

    // The link changes: the next appearance fetches again.
    linkChanged();
    reappear();
    ASSERT_EQ(apiRequests("index/list").size(), 2u);
    // A reply with only an empty "adList" does not replace the page, and the tab still needs an
    // update.
    answer(indexRequest(1), { { "adList", json::array() } });
    advance(LMQHomeViewController::kFailureSpinnerDelay);
    EXPECT_TRUE(driver.findView("缓存"));
    EXPECT_TRUE(home->needsUpdate());

    // A reply for a link that is gone by the time it arrives.
    reappear();
    ASSERT_EQ(apiRequests("index/list").size(), 3u);
    // The current link moves to device 34 before request 2 is answered, so that reply belongs to a
    // link that is no longer current.
    state->setCurLMQLink(LMQLinkTypeBox, 0, 34, "书房");
    answer(indexRequest(2), homeIndexReply("旧盒子"));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(driver.findView("缓存"));
    EXPECT_FALSE(driver.findView("旧盒子"));
    EXPECT_TRUE(home->needsUpdate());
    home->waitForCacheWrites();
    // Its own link's cache still gets it.
    ASSERT_TRUE(cached(12));
    EXPECT_EQ(json::parse(*cached(12))["cateList"][0]["cateName"], "旧盒子");

    // The fetch for the new link fills the page and clears the flag.
    reappear();
    ASSERT_EQ(apiRequests("index/list").size(), 4u);
    // The new request carries the new box's id.
    EXPECT_EQ(sent(indexRequest(3))["head"]["stbId"], 34);
    answer(indexRequest(3), homeIndexReply("书房推荐"));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(driver.findView("书房推荐"));
    EXPECT_FALSE(home->needsUpdate());
    home->waitForCacheWrites();
    ASSERT_TRUE(cached(34));
}

// The log tells why the index failed, whether the server refused it or the
// request never got an answer.
TEST_F(LMQHomeViewControllerTest, AFailedIndexIsLoggedWithItsError)
{
    core::Error offline;
    offline.domain = core::kHttpClientErrorDomain;
    offline.code = core::kErrorCannotConnect;
    offline.description = "Couldn't connect to server";
    struct Case {
        const char* what;
        std::function<void(std::size_t)> fail;
        const char* logged;
    };
    const Case cases[] = {
        { "server code", [this](std::size_t request) { answer(request, json::object(), 1404); },
            "index/list failed: server 1404" },
        { "no answer", [&](std::size_t request) { fake->fail(request, offline); },
            "index/list failed: net -1004 (Couldn't connect to server)" },
    };
    auto home = open();
    std::size_t nth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case after the first needs a fresh request, so the link changes and the tab
        // reappears first.
        if (nth > 0) {
            linkChanged();
            reappear();
        }
        // The capture lasts one iteration and keeps warnings and above.
        test::LogCapture log(core::LogLevel::Warn);
        c.fail(indexRequest(nth++));
        core::MainLoop::main().runPending();
        EXPECT_EQ(home->downState(), LMQReqStateFailed);
        EXPECT_TRUE(log.contains(c.logged)) << log.text();
        // Letting the spinner delay pass keeps the next case from starting with a spinner still
        // running.
        advance(LMQHomeViewController::kFailureSpinnerDelay);
    }
}

TEST_F(LMQHomeViewControllerTest, TilesFillTwoARowAndTheEmptyTileOpensNothing)
{
    open();
    answer(indexRequest(0), homeIndexReply());
    core::MainLoop::main().runPending();

    // Row 1 of the first category holds its third item ("n1", with no title) on the left and no
    // item on the right.
    auto second = row(0, 1);
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->itemCateModel());
    EXPECT_EQ(second->itemCateModel()->id(), "n1");
    EXPECT_EQ(second->titleLabel()->text(), "");
    EXPECT_FALSE(second->itemCateModelT());
    EXPECT_EQ(second->titleLabelT()->text(), "");
    // The empty right tile still shows an image.
    EXPECT_TRUE(second->imgViewT()->image());

    // Tapping the empty tile pushes nothing.
    ASSERT_TRUE(driver.tap(second->rightTile()));
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

TEST_F(LMQHomeViewControllerTest, TilesAndBannersOpenTheirPages)
{
    auto home = open();
    answer(indexRequest(0), homeIndexReply());
    core::MainLoop::main().runPending();

    // Tapping a "vod" tile pushes a detail screen built from the item's source, id, title and
    // image.
    ASSERT_TRUE(driver.tap("山海"));
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->source(), "vod");
    EXPECT_EQ(detail->reqDetailModel()->id(), "v1");
    EXPECT_EQ(detail->reqDetailModel()->title(), "山海");
    EXPECT_EQ(detail->reqDetailModel()->image(), "http://img.test/v1.png");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    navigation->popViewController(false);

    // A "define" tile pushes a web page with its jump URL and its title as the description.
    ASSERT_TRUE(driver.tap("活动页"));
    auto page = std::dynamic_pointer_cast<LMQWebDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->reqDetailModel()->jumpUrl(), "http://pages.test/event");
    EXPECT_EQ(page->reqDetailModel()->desc(), "活动页");
    navigation->popViewController(false);

    // Banners: the programme with only its id and source, the web page with the banner's caption.
    ASSERT_TRUE(driver.tap("夏日片单"));
    detail = std::dynamic_pointer_cast<LMQDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "b1");
    EXPECT_EQ(detail->reqDetailModel()->title(), "");
    navigation->popViewController(false);

    // Swiping 200 points left and waiting 2 seconds brings the second banner in.
    ASSERT_TRUE(driver.swipe(banners(), -200, 0));
    advance(2);
    ASSERT_TRUE(driver.tap("观影季"));
    page = std::dynamic_pointer_cast<LMQWebDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->reqDetailModel()->desc(), "观影季");
    EXPECT_EQ(page->reqDetailModel()->source(), "define");
    navigation->popViewController(false);

    // A page the carousel does not have opens nothing.
    for (long outside : { -1L, 2L }) {
        home->scrollViewDidClickedAtPage(outside);
        EXPECT_EQ(navigation->viewControllers().size(), 1u) << outside;
    }
}

TEST_F(LMQHomeViewControllerTest, HeaderFollowsTheLinkState)
{
    auto home = open();
    auto header = home->headerView();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->linkBox()->isHidden());
    // With a box linked, the link button is hidden and the search field is 194 wide, with the
    // audio button 30 in from its right edge at 164.
    EXPECT_DOUBLE_EQ(header->searchBG()->frame().size.width, 160 + 34);
    EXPECT_DOUBLE_EQ(header->audioBtn()->frame().origin.x, 160 + 34 - 30);

    // After a disconnect and reappearance, the search field narrows to 150 and the audio button
    // keeps the same 30-point inset, at 120.
    state->disconnectLMQLink(0);
    reappear();
    EXPECT_FALSE(header->linkBox()->isHidden());
    EXPECT_DOUBLE_EQ(header->searchBG()->frame().size.width, 150);
    EXPECT_DOUBLE_EQ(header->searchBGBtn()->frame().size.width, 150);
    EXPECT_DOUBLE_EQ(header->audioBtn()->frame().origin.x, 120);
}

} // namespace
