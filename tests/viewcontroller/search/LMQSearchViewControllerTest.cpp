/*
 * Drives the search screen end to end through a fixture that fakes the server, the history store
 * and touch input. Each test opens the screen as the root of a navigation container and searches
 * through the keyword field. It then answers, fails or refuses the captured "search" request.
 * Finally it checks the rows, the load-more footer, the page index, the history store and what was
 * pushed onto the container. The fixture's helpers follow the order a finger takes: tap the field,
 * type and submit, and pull the footer only after scrolling to the table's end.
 */
#include "viewcontroller/search/LMQSearchViewController.h"

#include "manager/LMQDBManager.h"
#include "model/LMQSearchModel.h"
#include "model/LMQShowDetailModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "view/PopoverView.h"
#include "model/LMQLiveItemModel.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/live/LMQLiveDetailViewController.h"
#include "viewcontroller/search/LMQSearchResultCellDelegate.h"

#include "SearchScreenFixture.h"

#include <algorithm>

namespace {

class LMQSearchViewControllerTest : public test::SearchScreenFixture {
protected:
    // Logs in with an empty box list and installs three sources. The first one, "vod", is where
    // the screen starts, which is why requests carry source "vod" until the picker is used.
    void SetUp() override
    {
        SearchScreenFixture::SetUp();
        state->logInWithBoxes(nlohmann::json::array());
        state->setConditions({ { { "name", "Skarvo点播" }, { "source", "vod" } },
            { { "name", "Skarvo直播" }, { "source", "live" } }, { { "name", "互联网点播" }, { "source", "varno" } } });
    }

    // The screen as the tabs open it: the root of a navigation container.
    void open()
    {
        screen = LMQSearchViewController::create();
        container = ui::NavigationController::create(screen);
        container->setNavigationBarHidden(true);
        present(container);
    }

    void search(const std::string& keyword)
    {
        // The field is tapped and cleared only when it is not already editing, so a search after a
        // submit starts from an empty field. If the field still has focus, the keyword is typed
        // after whatever text it holds.
        if (!field()->isFirstResponder()) {
            ASSERT_TRUE(driver.tap(field()));
            field()->setText({});
        }
        ASSERT_TRUE(driver.type(keyword));
        ASSERT_TRUE(driver.submit());
    }

    // Scrolls the result table to its end and pulls the footer up, as a finger does.
    void pullFooter()
    {
        const auto& table = resultList();
        // The end offset is the content height minus the visible height, floored at zero so a
        // table shorter than its view is never scrolled to a negative offset. For example, 1600
        // points of rows in a 480-point view gives 1120.
        const double end = std::max(0.0, table->contentSize().height - table->bounds().size.height);
        table->setContentOffset({ 0, end });
        // The upward drag past the end is what fires the footer. Running the pending main-loop
        // work lets the queued request go out before the test reads it.
        driver.drag({ 160, 500 }, { 160, 300 });
        core::MainLoop::main().runPending();
    }

    std::shared_ptr<ui::TextField> field() const { return driver.find<ui::TextField>("keyword"); }
    std::shared_ptr<ui::TableView> resultList() const { return driver.find<ui::TableView>("resultList"); }
    long rows() const { return resultList()->numberOfRows(0); }
    // Counts every search request sent, including failed ones and retries.
    std::size_t searches() const { return apiRequests("search").size(); }

    std::shared_ptr<LMQSearchViewController> screen;
    std::shared_ptr<ui::NavigationController> container;
};

TEST_F(LMQSearchViewControllerTest, PagesThroughAKeywordAndStopsAtAShortPage)
{
    open();
    // The keyword is trimmed before it is sent, and the field is rewritten with the trimmed text.
    search("  news ");
    EXPECT_EQ(lastBody("search"), (nlohmann::json { { "keyWord", "news" }, { "source", "vod" }, { "pageNo", 1 }, { "pageSize", 20 } }));
    EXPECT_TRUE(progressOverlay()->isShowing());
    EXPECT_EQ(field()->text(), "news");

    // Twenty hits equal the page size of 20, so the footer stays for another page.
    answerLast("search", reply(hits(20)));
    EXPECT_FALSE(progressOverlay()->isShowing());
    EXPECT_EQ(rows(), 20);
    EXPECT_FALSE(driver.find<ui::RefreshControl>("loadMore")->isHidden());
    EXPECT_TRUE(driver.waitForText("节目1", 1));

    pullFooter();
    ASSERT_EQ(searches(), 2u);
    EXPECT_EQ(lastBody("search")["pageNo"], 2);
    EXPECT_EQ(lastBody("search")["keyWord"], "news");
    // The second page is short: the footer goes and the 20 rows stay.
    answerLast("search", reply(nlohmann::json::array()));
    EXPECT_EQ(rows(), 20);
    EXPECT_TRUE(driver.find<ui::RefreshControl>("loadMore")->isHidden());
    // The page index counts the answered page even though it was empty.
    EXPECT_EQ(screen->pageIndex(), 2);

    // The first page was written to the history once, with the source sent.
    const auto stored = LMQDBManager::getSearchHistorys();
    // Only the first page adds a history entry; load-more pages do not.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["title"], "news");
    EXPECT_EQ(stored[0]["type"], "vod");
}

TEST_F(LMQSearchViewControllerTest, AShortFirstPageHidesTheFooterAtOnce)
{
    open();
    search("news");
    answerLast("search", reply(hits(19)));
    EXPECT_EQ(rows(), 19);
    EXPECT_TRUE(driver.find<ui::RefreshControl>("loadMore")->isHidden());
}

TEST_F(LMQSearchViewControllerTest, AFailedLoadMoreKeepsThePagesShownAndAsksForTheSamePageAgain)
{
    open();
    search("news");
    answerLast("search", reply(hits(20)));
    pullFooter();
    answerLast("search", reply(hits(20, "vod", 21)));
    ASSERT_EQ(rows(), 40);

    pullFooter();
    EXPECT_EQ(lastBody("search")["pageNo"], 3);
    // A failed third page leaves the index at 2, so the next pull asks for page 3 again. Because
    // rows are already shown, no overlay or message appears.
    failLast("search");
    EXPECT_EQ(rows(), 40);
    EXPECT_EQ(screen->pageIndex(), 2);
    EXPECT_FALSE(progressOverlay()->isShowing());
    EXPECT_TRUE(driver.find("resultMessage")->isHidden());

    pullFooter();
    // Four requests in all: pages 1 and 2, the failed page 3, and page 3 again.
    ASSERT_EQ(searches(), 4u);
    EXPECT_EQ(lastBody("search")["pageNo"], 3);
    answerLast("search", reply(hits(5, "vod", 41)));
    EXPECT_EQ(rows(), 45);
    // Neither the load-more nor the retry adds a second history entry.
    EXPECT_EQ(LMQDBManager::getSearchHistorys().size(), 1u);
}

TEST_F(LMQSearchViewControllerTest, AFailedFirstPageSaysSoAndTheFooterAsksForPageOneAgain)
{
    open();
    search("news");
    failLast("search");
    EXPECT_TRUE(driver.waitForText("网络异常", 1));
    // The index stays 0 after a failed first page, so the footer's next request is page 0 + 1 = 1.
    EXPECT_EQ(screen->pageIndex(), 0);
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(LMQDBManager::getSearchHistorys().empty());

    pullFooter();
    EXPECT_EQ(lastBody("search")["pageNo"], 1);
    answerLast("search", reply(hits(3)));
    // Shown as tiles after a failure, and now kept in the history.
    EXPECT_EQ(screen->showType(), 2);
    // Three hits fill a single tile row.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(LMQDBManager::getSearchHistorys().size(), 1u);
}

TEST_F(LMQSearchViewControllerTest, AReplyThatIsNoSearchResultSaysDataError)
{
    open();
    search("news");
    // A raw body that does not read as a search result leaves the model null.
    answerLast("search", "no result");
    EXPECT_TRUE(driver.waitForText("数据异常", 1));
    EXPECT_EQ(screen->searchModel(), nullptr);
}

TEST_F(LMQSearchViewControllerTest, ARefusedSearchIsLoggedWithTheServersCodeAndMessage)
{
    open();
    test::LogCapture log;
    search("news");
    refuseLast("search", 1002, "参数错误");
    EXPECT_TRUE(log.contains("search failed: server 1002 \"参数错误\"")) << log.text();
}

TEST_F(LMQSearchViewControllerTest, NothingMatchedShowsTheRecommendationsAsTilesAndOpensNone)
{
    open();
    search("zzz");
    // The second argument marks the list as recommendations. One recommended item opens nothing,
    // while one real hit does.
    answerLast("search", reply(hits(1), "1"));
    EXPECT_TRUE(driver.waitForText("没有想要的内容，换个条件试试", 1));
    EXPECT_TRUE(driver.waitForText("为你推荐", 1));
    EXPECT_EQ(rows(), 1);
    // Lets any queued push run, so the check below would see it.
    core::MainLoop::main().runPending();
    EXPECT_EQ(container->viewControllers().size(), 1u);
}

TEST_F(LMQSearchViewControllerTest, ASingleHitOpensItsProgrammeDetail)
{
    open();
    search("sports news");
    // A single real hit pushes its detail page without a tap.
    answerLast("search", reply(hits(1)));
    core::MainLoop::main().runPending();
    ASSERT_EQ(container->viewControllers().size(), 2u);
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(container->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t1");
    EXPECT_EQ(detail->reqDetailModel()->title(), "节目1");
    EXPECT_EQ(detail->source(), "vod");
}

TEST_F(LMQSearchViewControllerTest, RowsAndTilesOpenTheHitTappedAndIgnoreTapsBeyondTheList)
{
    open();
    search("news");
    answerLast("search", reply(hits(3)));
    ASSERT_TRUE(driver.tap("节目2"));
    core::MainLoop::main().runPending();
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(container->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t2");
    container->popViewController(false);

    search("zzz");
    // Eight recommendations switch the results to tiles.
    answerLast("search", reply(hits(8), "1"));
    ASSERT_EQ(screen->showType(), 2);
    // Tiles: row 2, column 1 is item 7; its poster, above its title, opens it.
    ASSERT_TRUE(driver.scrollToText("节目8"));
    const auto caption = driver.findView("节目8");
    ASSERT_TRUE(caption);
    const auto shown = driver.visibleRect(*caption);
    ASSERT_TRUE(shown);
    // Forty points above the caption's centre is inside the poster of the same tile.
    driver.tap(ui::Point { shown->origin.x + shown->size.width / 2, shown->origin.y - 40 });
    core::MainLoop::main().runPending();
    detail = std::dynamic_pointer_cast<LMQDetailViewController>(container->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t8");
    container->popViewController(false);
    // No tap reaches beyond the tiles: the rows' own report of one is ignored.
    auto rowsTold = std::dynamic_pointer_cast<LMQSearchResultCellDelegate>(resultList()->dataSource());
    ASSERT_TRUE(rowsTold);
    // With eight items, row 2 column 2 would be index 8, one past the last index of 7. A row of -1
    // is before the first. Neither may push anything.
    rowsTold->clickCell(2, 2);
    rowsTold->clickCell(-1, 0);
    EXPECT_EQ(container->viewControllers().size(), 1u);
}

// A hit that cannot be read is no hit: the rows, what they show and what a
// tap on them opens all leave it out.
TEST_F(LMQSearchViewControllerTest, AnUnreadableHitIsLeftOutOfTheRowsAndTheirTaps)
{
    open();
    search("news");
    nlohmann::json earlier = hits(2);
    earlier[0]["title"] = "Evening News";
    earlier[1]["title"] = "Morning News";
    answerLast("search", reply(earlier));
    ASSERT_TRUE(driver.waitForText("Morning News", 1));

    search("sports");
    // This list starts at item 3, so its ids run t3 to t5; blanking the first title leaves t4 as
    // the first readable hit.
    nlohmann::json list = hits(3, "vod", 3);
    list[0]["title"] = nullptr;
    answerLast("search", reply(list));
    // The new list replaces the earlier one entirely, and the hit with the null title is dropped.
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(driver.findView("Evening News"));
    EXPECT_FALSE(driver.findView("Morning News"));
    // The first row is the first hit that reads, and opens it.
    const auto table = driver.visibleRect(*resultList());
    ASSERT_TRUE(table);
    // This point falls in the first row of the table.
    driver.tap(ui::Point { table->origin.x + 160, table->origin.y + 80 });
    core::MainLoop::main().runPending();
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(container->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t4");
    EXPECT_EQ(detail->reqDetailModel()->title(), "节目4");
}

TEST_F(LMQSearchViewControllerTest, AFullPageWithAnUnreadableHitStillLoadsTheNext)
{
    open();
    search("news");
    nlohmann::json list = hits(20);
    list[5]["title"] = nullptr;
    answerLast("search", reply(list));
    // One of twenty hits is dropped, but the footer stays because the server sent a full page; the
    // decision follows the count received, not the rows kept.
    EXPECT_EQ(rows(), 19);
    EXPECT_FALSE(driver.find<ui::RefreshControl>("loadMore")->isHidden()) << "the server sent a full page";

    pullFooter();
    ASSERT_EQ(searches(), 2u);
    EXPECT_EQ(lastBody("search")["pageNo"], 2);
    answerLast("search", reply(hits(20, "vod", 21)));
    // 19 kept from the first page plus 20 from the second gives 39.
    EXPECT_EQ(rows(), 39);
    EXPECT_FALSE(driver.find<ui::RefreshControl>("loadMore")->isHidden());
}

TEST_F(LMQSearchViewControllerTest, TheHistoryShowsTheSixNewestTwoARowAndSearchesAnEntryWithItsStoredSource)
{
    // Seven entries are stored, and only the last, 词7, uses the live source.
    for (int i = 1; i <= 7; ++i)
        LMQDBManager::addSearchHistory("词" + std::to_string(i), i == 7 ? "live" : "vod");
    open();
    EXPECT_FALSE(driver.find("history")->isHidden());
    // The newest six entries, laid out two per row, make 3 rows, so the oldest entry 词1 is left
    // out.
    EXPECT_EQ(driver.find<ui::TableView>("historyList")->numberOfRows(0), 3);
    EXPECT_TRUE(driver.waitForText("词7", 1));
    EXPECT_TRUE(driver.waitForText("词2", 1));
    EXPECT_FALSE(driver.findView("词1"));

    ASSERT_TRUE(driver.tap("词7"));
    // Tapping an entry searches with the source stored for it, not the current one, and switches
    // the label to that source's name.
    EXPECT_EQ(lastBody("search"), (nlohmann::json { { "keyWord", "词7" }, { "source", "live" }, { "pageNo", 1 }, { "pageSize", 20 } }));
    EXPECT_EQ(screen->showType(), 1);
    EXPECT_EQ(driver.find<ui::Label>("source")->text(), "Skarvo直播");
    answerLast("search", reply(hits(2, "live")));
    EXPECT_EQ(rows(), 2);
    EXPECT_TRUE(driver.waitForText("正在播出1", 1));

    // A channel row opens the live channel page over every hit, the tapped one first.
    ASSERT_TRUE(driver.tap("节目2"));
    core::MainLoop::main().runPending();
    auto live = std::dynamic_pointer_cast<LMQLiveDetailViewController>(container->topViewController());
    ASSERT_TRUE(live);
    ASSERT_EQ(live->selectArray().size(), 2u);
    EXPECT_EQ(live->selectArray()[1]->id(), "t2");
    EXPECT_EQ(live->selectArray()[1]->current(), "正在播出2");
    // The tapped row's index in the passed list, so the live page starts on it.
    EXPECT_EQ(live->preSelectItemIndex(), 1);
}

TEST_F(LMQSearchViewControllerTest, ClearingTheHistoryEmptiesTheStoreAndHidesThePane)
{
    LMQDBManager::addSearchHistory("news", "vod");
    open();
    ASSERT_TRUE(driver.tap("清除搜索历史"));
    EXPECT_TRUE(LMQDBManager::getSearchHistorys().empty());
    EXPECT_TRUE(driver.find("history")->isHidden());
}

TEST_F(LMQSearchViewControllerTest, ThePickerHighlightsTheChosenSourceByItsValue)
{
    struct Case {
        std::vector<std::string> order;
        std::int64_t highlighted;
    };
    // The highlighted index is where "vod", the current source, sits in the list: 2 in the first
    // order, 0 in the second, and -1 when it is absent.
    for (const Case& c : { Case { { "live", "varno", "vod" }, 2 }, Case { { "vod", "live", "varno" }, 0 },
             Case { { "live", "varno" }, -1 } }) {
        nlohmann::json conditions = nlohmann::json::array();
        for (const auto& source : c.order)
            conditions.push_back({ { "name", "源" + source }, { "source", source } });
        state->setConditions(conditions);
        open();
        ASSERT_TRUE(driver.tap("Skarvo点播"));
        ASSERT_TRUE(driver.find<PopoverView>("sources"));
        EXPECT_EQ(driver.find<PopoverView>("sources")->selectIndex(), c.highlighted) << c.order.front();
        // The arrow's tag is 1 while the picker is open and 0 once it closes.
        EXPECT_EQ(driver.find("sourceArrow")->tag(), 1);
        // A tap beside the list closes it.
        driver.tap(ui::Point { 160, 500 });
        // Gives the closing animation time before the tag is read.
        driver.wait(0.5);
        EXPECT_EQ(driver.find("sourceArrow")->tag(), 0);
        // Dismissed so the next case opens a fresh screen with its own conditions.
        host->dismissViewController(false);
    }
}

// The login's sources are records: an entry that is no object is left out,
// a name that is a number shows as its text.
TEST_F(LMQSearchViewControllerTest, ThePickerListsTheLoginsSourcesAsRecordsRead)
{
    state->setConditions(nlohmann::json::array(
        { { { "name", "源vod" }, { "source", "vod" } }, "直播", { { "name", 7 }, { "source", "live" } } }));
    open();
    ASSERT_TRUE(driver.tap("Skarvo点播"));
    auto picker = driver.find<PopoverView>("sources");
    ASSERT_TRUE(picker);
    // Three entries give two rows, because the bare string is skipped.
    EXPECT_EQ(picker->tableView()->numberOfRows(0), 2);
    EXPECT_TRUE(driver.findView("源vod"));
    EXPECT_TRUE(driver.findView("7"));
    driver.tap(ui::Point { 160, 500 });
    driver.wait(0.5);
}

TEST_F(LMQSearchViewControllerTest, ChoosingASourceOnlyRelabelsBeforeASearchAndSearchesAgainAfterOne)
{
    open();
    ASSERT_TRUE(driver.tap("Skarvo点播"));
    ASSERT_TRUE(driver.tap("Skarvo直播"));
    core::MainLoop::main().runPending();
    // Before any search, a choice only changes the selected index and sends nothing.
    EXPECT_EQ(screen->selectTypeIndex(), 1u);
    EXPECT_EQ(searches(), 0u);

    search("news");
    EXPECT_EQ(lastBody("search")["source"], "live");
    answerLast("search", reply(hits(20, "live")));
    pullFooter();
    answerLast("search", reply(hits(20, "live", 21)));

    // The label now reads the live source's name, so that name is what opens the picker.
    ASSERT_TRUE(driver.tap("Skarvo直播"));
    ASSERT_TRUE(driver.tap("互联网点播"));
    core::MainLoop::main().runPending();
    // Changing the source after a search restarts at page 1 with the same keyword, even though two
    // pages were loaded.
    EXPECT_EQ(lastBody("search"), (nlohmann::json { { "keyWord", "news" }, { "source", "varno" }, { "pageNo", 1 }, { "pageSize", 20 } }));
    // The "varno" source shows as showType 0.
    EXPECT_EQ(screen->showType(), 0);
}

// A title pasted into the field stays whole; typing on past the 21st
// character is refused with a tip, and the keyword can still be cut back.
TEST_F(LMQSearchViewControllerTest, APastedLongTitleStaysWholeAndTypingOnIsRefused)
{
    open();
    ASSERT_TRUE(driver.tap(field()));
    const std::string title = "一座小城里几户人家二十年间的悲欢离合与邻里温情故事集"; // 26 characters
    ASSERT_TRUE(driver.type(title));
    EXPECT_EQ(field()->text(), title);
    EXPECT_FALSE(driver.findView("输入过长"));

    ASSERT_TRUE(driver.type("上"));
    EXPECT_EQ(field()->text(), title);
    EXPECT_TRUE(driver.findView("输入过长"));
    ASSERT_TRUE(field()->deleteBackward());
    // deleteBackward removes one character, so the expected text drops the UTF-8 byte length of
    // "集" rather than a single byte.
    const std::string cut = title.substr(0, title.size() - std::string("集").size());
    EXPECT_EQ(field()->text(), cut);
    ASSERT_TRUE(driver.submit());
    EXPECT_EQ(lastBody("search")["keyWord"], cut);
}

TEST_F(LMQSearchViewControllerTest, TheKeywordLengthLimitLooksAtWhereAnEditStarts)
{
    struct Case {
        std::string before;
        ui::TextRange range;
        std::string replacement;
        bool accepted;
    };
    const std::string twentyOne(21, 'a');
    // The rule looks at where the edit starts. Inserting at position 21 or beyond is refused. An
    // edit starting inside the first 21 characters is accepted whatever its length, and an empty
    // replacement, which deletes, is accepted anywhere.
    for (const Case& c : {
             Case { twentyOne, { 21, 0 }, "b", false }, // a 22nd character typed at the end
             Case { twentyOne, { 20, 0 }, "b", true }, // the same inside the first 21
             Case { "abc", { 3, 0 }, std::string(30, 'x'), true }, // a long paste
             Case { twentyOne, { 0, 21 }, "短", true }, // a replacement that shortens
             Case { twentyOne + "bb", { 22, 1 }, "", true }, // deleting from an over-long text
             Case { twentyOne + "bb", { 22, 1 }, "c", false }, // changing its end
         }) {
        open();
        field()->setText(c.before);
        EXPECT_EQ(field()->delegate()->shouldChangeCharacters(*field(), c.range, c.replacement), c.accepted)
            << c.before << " + " << c.replacement;
        // The over-length tip appears exactly when the edit is refused.
        EXPECT_EQ(driver.findView("输入过长") != nullptr, !c.accepted);
        host->dismissViewController(false);
    }
}

TEST_F(LMQSearchViewControllerTest, ABlankKeywordStartsNothing)
{
    open();
    search("   ");
    EXPECT_EQ(searches(), 0u);
    // A blank keyword leaves the screen on its history view.
    EXPECT_EQ(screen->showClass(), LMQSearchViewController::LMQSearchClassHistory);
}

// The ideographic space a Chinese keyboard types is white space as well.
TEST_F(LMQSearchViewControllerTest, TheWideSpacesOfAChineseKeyboardAreTrimmedToo)
{
    open();
    search("\u3000\u3000");
    EXPECT_EQ(searches(), 0u);
    search("\u3000news \u3000");
    ASSERT_EQ(searches(), 1u);
    EXPECT_EQ(lastBody("search")["keyWord"], "news");
    EXPECT_EQ(field()->text(), "news");
}

TEST_F(LMQSearchViewControllerTest, AVoicePresetShowsTheReplyAndPagesOnFromPageTwo)
{
    auto model = LMQSearchModel::fromJSON(reply(hits(20, "live")));
    // The preset carries a model, its source and its keyword. The screen shows them without
    // sending a request.
    screen = LMQSearchViewController::create(LMQSearchViewController::Preset { model, "live", "news" });
    container = ui::NavigationController::create(screen);
    present(container);
    EXPECT_EQ(searches(), 0u);
    EXPECT_EQ(field()->text(), "news");
    EXPECT_EQ(driver.find<ui::Label>("source")->text(), "Skarvo直播");
    // The preset counts as page 1, so the first pull asks for page 2.
    EXPECT_EQ(screen->pageIndex(), 1);
    EXPECT_EQ(rows(), 20);
    EXPECT_TRUE(driver.waitForText("正在播出3", 1));

    pullFooter();
    EXPECT_EQ(lastBody("search"), (nlohmann::json { { "keyWord", "news" }, { "source", "live" }, { "pageNo", 2 }, { "pageSize", 20 } }));
}

TEST_F(LMQSearchViewControllerTest, AVoiceReplyFromThisScreenShowsInPlace)
{
    open();
    // A model handed to the open screen replaces the history pane with the results and sends
    // nothing.
    screen->searchVCData(LMQSearchModel::fromJSON(reply(hits(4))), "vod", "news");
    EXPECT_FALSE(driver.find("results")->isHidden());
    EXPECT_TRUE(driver.find("history")->isHidden());
    EXPECT_EQ(rows(), 4);
    EXPECT_EQ(searches(), 0u);
}

TEST_F(LMQSearchViewControllerTest, AReplyAfterTheScreenHasGoneChangesNothing)
{
    open();
    search("news");
    host->dismissViewController(false);
    // Both strong references are dropped before the reply arrives. The weak pointer proves the
    // pending request did not keep the screen alive.
    container.reset();
    std::weak_ptr<LMQSearchViewController> gone = screen;
    screen.reset();
    answerLast("search", reply(hits(1)));
    core::MainLoop::main().runPending();
    EXPECT_TRUE(gone.expired());
}

} // namespace
