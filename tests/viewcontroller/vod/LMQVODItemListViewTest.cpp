#include "viewcontroller/vod/LMQVODItemListView.h"

#include "manager/LMQDBManager.h"
#include "manager/LMQHttpReqType.h"
#include "model/LMQCateModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipView.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/vod/LMQConditionButton.h"
#include "viewcontroller/vod/LMQVODItemListViewCell.h"

#include "support/VODScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LMQVODItemListViewTest : public test::VODScreenFixture {
protected:
    void SetUp() override
    {
        VODScreenFixture::SetUp();
        openTab();
    }

    std::shared_ptr<ui::RefreshControl> header() const { return strip(titlesTable(), ui::RefreshControl::Edge::Top); }
    std::shared_ptr<ui::RefreshControl> footer() const { return strip(titlesTable(), ui::RefreshControl::Edge::Bottom); }
    bool footerHidden() const { return footer()->isHidden(); }
    // Only a list whose load-more footer shows can be pulled up.
    bool pullUp() { return driver.pullUpToLoadMore(); }
    bool pullDown() { return driver.pullToRefresh(titlesTable()); }
    bool back() { return driver.tapId("categoryBack"); }
    // The cached titles of 电影.
    std::vector<std::string> cachedTitles(const std::string& key = "vod1") const
    {
        std::vector<std::string> shown;
        auto text = LMQDBManager::getData(LMQTypeGetVODDCateItem, nullptr, key);
        if (!text)
            return shown;
        const auto cached = nlohmann::json::parse(*text);
        for (const auto& item : cached["list"])
            shown.push_back(item["title"]);
        return shown;
    }
    // Opens the filter panel of the category shown.
    void openPanel()
    {
        ASSERT_TRUE(driver.tap("筛选"));
        driver.settle();
        ASSERT_EQ(filterButton()->tag(), 1);
    }
};

TEST_F(LMQVODItemListViewTest, PagesOf21GrowByPullingUpUntilAShortPage)
{
    openCategory("电影");
    answerLast(page(titles(1, 21)));
    EXPECT_FALSE(footerHidden());

    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    EXPECT_EQ(lastBody()["pageSize"], 21);
    answerLast(page(titles(22, 21)));
    EXPECT_EQ(list()->cateModel()->list().count(), 42u);
    EXPECT_FALSE(footerHidden());

    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 3);
    answerLast(page(titles(43, 20)));
    EXPECT_TRUE(footerHidden());
    EXPECT_TRUE(driver.scrollToText("片62"));
    // Every page so far is cached, with the filter rows.
    const auto cached = cachedTitles();
    ASSERT_EQ(cached.size(), 62u);
    EXPECT_EQ(cached.front(), "片1");
    EXPECT_EQ(cached.back(), "片62");

    // A pull down asks for all three pages in one; the reply replaces the list.
    ASSERT_TRUE(pullDown());
    EXPECT_EQ(lastBody()["pageNo"], 1);
    EXPECT_EQ(lastBody()["pageSize"], 63);
    answerLast(page(titles(101, 30)));
    EXPECT_EQ(list()->cateModel()->list().count(), 30u);
    EXPECT_TRUE(footerHidden());
}

TEST_F(LMQVODItemListViewTest, AShortFirstPageHidesTheFooterAndAnEmptySecondPageToo)
{
    openCategory("电影");
    answerLast(page(titles(1, 20)));
    EXPECT_TRUE(footerHidden());
    EXPECT_FALSE(pullUp());

    ASSERT_TRUE(back());
    openCategory("电视剧");
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(pullUp());
    answerLast(page(nlohmann::json::array()));
    EXPECT_TRUE(footerHidden());
    EXPECT_EQ(list()->cateModel()->list().count(), 21u);
}

TEST_F(LMQVODItemListViewTest, AFullPageWithAnUnreadableTitleStillLoadsTheNext)
{
    openCategory("电影");
    nlohmann::json first = titles(1, 21);
    first[3] = nullptr;
    answerLast(page(first));
    EXPECT_EQ(list()->cateModel()->list().count(), 20u);
    EXPECT_FALSE(footerHidden()) << "the server sent a full page";

    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    nlohmann::json second = titles(22, 21);
    second[20]["title"] = nullptr;
    answerLast(page(second));
    EXPECT_EQ(list()->cateModel()->list().count(), 40u);
    EXPECT_FALSE(footerHidden());
}

TEST_F(LMQVODItemListViewTest, AFailedPullUpAsksForTheSamePageAgain)
{
    openCategory("电影");
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    failLast();
    EXPECT_FALSE(footerHidden());
    EXPECT_FALSE(footer()->isRefreshing());

    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    // A page that does not map is the same as a failure.
    answerLast({ { "list", 7 } });
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    answerLast(page(titles(22, 21)));
    EXPECT_EQ(list()->cateModel()->list().count(), 42u);
    EXPECT_EQ(list()->pageIndex(), 2);
}

TEST_F(LMQVODItemListViewTest, APullDownDropsThePageAPullUpIsWaitingFor)
{
    openCategory("电影");
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(pullUp());
    const std::size_t secondPage = last();
    ASSERT_TRUE(pullDown());
    const std::size_t reload = last();
    EXPECT_EQ(lastBody()["pageNo"], 1);
    answer(secondPage, page(titles(22, 21)));
    answerLast(page(titles(101, 21)));
    EXPECT_EQ(list()->cateModel()->list().count(), 21u) << "the page asked for before the reload is not appended";
    EXPECT_EQ(cachedTitles().front(), "片101");
    ASSERT_NE(reload, secondPage);
}

TEST_F(LMQVODItemListViewTest, AReplacingReplyThatDoesNotMapKeepsTheListAndItsCache)
{
    openCategory("电影");
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(pullDown());
    answerLast({ { "list", "broken" } });
    EXPECT_EQ(list()->cateModel()->list().count(), 21u);
    EXPECT_TRUE(driver.findView("片1"));
    EXPECT_EQ(cachedTitles().size(), 21u);
    EXPECT_FALSE(filterButton()->isHidden());
    EXPECT_FALSE(header()->isRefreshing());
}

TEST_F(LMQVODItemListViewTest, ReopeningACategoryShowsItsCacheAtOnceAndAsksForPageOneAgain)
{
    openCategory("电影");
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(pullUp());
    answerLast(page(titles(22, 21)));
    ASSERT_TRUE(back());

    openCategory("网络剧");
    EXPECT_EQ(lastBody()["source"], "varno");
    EXPECT_FALSE(driver.findView("片1")); // nothing of another category
    answerLast(page(titles(1, 3, "网")));
    ASSERT_TRUE(back());

    openCategory("电影");
    EXPECT_EQ(list()->cateModel()->list().count(), 42u);
    EXPECT_TRUE(driver.findView("片1"));
    EXPECT_EQ(lastBody()["pageNo"], 1);
    EXPECT_EQ(lastBody()["pageSize"], 21);
    answerLast(page(titles(1, 21)));
    EXPECT_EQ(list()->cateModel()->list().count(), 21u);
    EXPECT_EQ(cachedTitles("varno12"), (std::vector<std::string> { "网1", "网2", "网3" }));
}

TEST_F(LMQVODItemListViewTest, LateRepliesOfAnotherCategoryOrAnEarlierChoiceAreDropped)
{
    openCategory("电影");
    const std::size_t movies = last();
    ASSERT_TRUE(back());
    openCategory("电视剧");
    const std::size_t series = last();

    // The films' reply comes last but the series are open.
    answer(series, page(titles(1, 5, "剧")));
    answer(movies, page(titles(1, 21, "影")));
    driver.wait(0.5);
    EXPECT_TRUE(driver.findView("剧1"));
    EXPECT_FALSE(driver.findView("影1"));
    EXPECT_TRUE(cachedTitles("vod1").empty());
    EXPECT_EQ(cachedTitles("vod2").size(), 5u);

    // A reply to the choice before the last one is dropped too.
    openPanel();
    ASSERT_TRUE(driver.tap("内地"));
    const std::size_t first = last();
    ASSERT_TRUE(driver.tap("港台"));
    const std::size_t second = last();
    answer(second, page(titles(1, 2, "港")));
    answer(first, page(titles(1, 9, "内")));
    driver.wait(0.5);
    EXPECT_TRUE(driver.findView("港1"));
    EXPECT_FALSE(driver.findView("内1"));
    EXPECT_EQ(cachedTitles("vod2").size(), 2u);
}

TEST_F(LMQVODItemListViewTest, TheFilterPanelOffersEachRowAndSendsTheChoicesInTheirRowOrder)
{
    openCategory("电影");
    // The filter button shows once a page with condition rows is in.
    EXPECT_TRUE(filterButton()->isHidden());
    answerLast(page(titles(1, 21)));
    EXPECT_FALSE(filterButton()->isHidden());

    const std::size_t before = fake->count();
    openPanel();
    EXPECT_EQ(fake->count(), before); // opening sends nothing
    // Two rows and the sort row: 120 high, the table under it.
    EXPECT_DOUBLE_EQ(panel()->frame().size.height, 120);
    EXPECT_DOUBLE_EQ(titlesTable()->frame().origin.y, 45 + 120);
    EXPECT_TRUE(driver.findView("排序:"));
    for (const char* field : { "area", "year", "orders" }) {
        auto row = panel()->conditionButtons(field);
        ASSERT_FALSE(row.empty()) << field;
        EXPECT_TRUE(row.front()->isSelected()) << field;
    }
    // Buttons are as wide as their name in the 15-point font plus 20, at least 50.
    for (const auto& button : panel()->conditionButtons("area")) {
        const double measured = ui::TextMeasure::singleLineWidth(button->name(), ui::Font::systemFont(15));
        EXPECT_DOUBLE_EQ(button->frame().size.width, measured > 50 ? measured + 20 : 50) << button->name();
    }

    // The value already chosen sends nothing.
    ASSERT_TRUE(driver.tap("最新"));
    EXPECT_EQ(fake->count(), before);

    ASSERT_TRUE(driver.tap("2024"));
    ASSERT_TRUE(driver.tap("好评"));
    EXPECT_EQ(lastBody()["pageNo"], 1);
    EXPECT_EQ(lastBody()["pageSize"], 21);
    EXPECT_EQ(lastBody()["order"], 3);
    EXPECT_EQ(lastBody()["conditions"], nlohmann::json({ { { "field", "area" }, { "id", "0" } },
                                            { { "field", "year" }, { "id", "2024" } },
                                            { { "field", "orders" }, { "id", "3" } } }));
    EXPECT_FALSE(panel()->conditionButtons("orders").front()->isSelected());
    EXPECT_TRUE(panel()->conditionButtons("orders").back()->isSelected());
    answerLast(page(titles(1, 21)));

    // After a choice a pull up goes on, and a pull down starts at page 1 again.
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(lastBody()["pageNo"], 2);
    answerLast(page(titles(22, 21)));
    ASSERT_TRUE(pullDown());
    EXPECT_EQ(lastBody()["pageNo"], 1);
    EXPECT_EQ(lastBody()["pageSize"], 21);
    EXPECT_EQ(list()->pageIndex(), 1);
    answerLast(page(titles(1, 21)));

    // Closing and opening the panel keeps the choices; so does a reload.
    ASSERT_TRUE(driver.tap("筛选"));
    EXPECT_DOUBLE_EQ(titlesTable()->frame().origin.y, 45);
    openPanel();
    EXPECT_EQ(panel()->selection("year")->first, "2024");
}

TEST_F(LMQVODItemListViewTest, ACategoryStartsFromItsOwnFirstOrderAndOrderIdsThatAreNoNumberGiveZero)
{
    // 电视剧 was seen before with orders "9" first; 电影 with an order id that is no number.
    auto series = page(titles(1, 3), filterRows({ { { "id", "9" }, { "name", "最近" } } }));
    LMQDBManager::updateData(LMQTypeGetVODDCateItem, nullptr, "vod2", series.dump());

    openCategory("电影");
    EXPECT_FALSE(lastBody().contains("conditions"));
    EXPECT_EQ(lastBody()["order"], 0);
    answerLast(page(titles(1, 21), filterRows({ { { "id", "hot" }, { "name", "热门" } } })));
    openPanel();
    ASSERT_TRUE(driver.tap("内地"));
    EXPECT_EQ(lastBody()["order"], 0);
    EXPECT_EQ(lastBody()["conditions"].back(), nlohmann::json({ { "field", "orders" }, { "id", "hot" } }));
    answerLast(page(titles(1, 21)));
    ASSERT_TRUE(back());

    // Not the films' "hot": the series' own first order, from their cache.
    openCategory("电视剧");
    EXPECT_EQ(lastBody()["order"], 9);
    EXPECT_EQ(lastBody()["conditions"], nlohmann::json({ { { "field", "orders" }, { "id", "9" } } }));
    EXPECT_EQ(filterButton()->tag(), 0);
    EXPECT_FALSE(list()->filterChosen());
}

// The order is the integer the sort choice's id starts with, read as every
// integer text is: white space first is passed over, the digits end at the
// first other character, and no digits give 0.
TEST_F(LMQVODItemListViewTest, TheOrderIsTheIntegerTheSortIdStartsWith)
{
    const struct {
        const char* id;
        long order;
    } cases[] = { { "3", 3 }, { " 3", 3 }, { "4x", 4 }, { "-2", -2 }, { "abc", 0 }, { "", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("order id \"") + c.id + "\"");
        const auto cached = page(titles(1, 3), filterRows({ { { "id", c.id }, { "name", "最近" } } }));
        LMQDBManager::updateData(LMQTypeGetVODDCateItem, nullptr, "vod1", cached.dump());
        openCategory("电影");
        EXPECT_EQ(lastBody()["order"], c.order);
        answerLast(page(titles(1, 21)));
        ASSERT_TRUE(back());
        driver.settle();
    }
}

TEST_F(LMQVODItemListViewTest, TheFilterButtonTellsWhyItCannotOpen)
{
    // Cached rows show the button before the first page is in: a tip says so.
    LMQDBManager::updateData(LMQTypeGetVODDCateItem, nullptr, "vod1", page(titles(1, 3)).dump());
    openCategory("电影");
    ASSERT_FALSE(filterButton()->isHidden());
    ASSERT_TRUE(driver.tap("筛选"));
    EXPECT_TRUE(driver.findView("数据没加载完成"));
    EXPECT_EQ(filterButton()->tag(), 0);
    driver.wait(1.1);
    EXPECT_FALSE(driver.findView("数据没加载完成"));
    EXPECT_FALSE(driver.find("filterTip"));
    // Gone, the tip can show again.
    ASSERT_TRUE(driver.tap("筛选"));
    EXPECT_TRUE(driver.findView("数据没加载完成"));
    driver.wait(1.1);

    // Orders but no condition row: no filter button at all.
    answerLast(page(titles(1, 3), { { "orders", { { { "id", "1" }, { "name", "最新" } } } }, { "conditions", nlohmann::json::array() } }));
    EXPECT_TRUE(filterButton()->isHidden());
}

TEST_F(LMQVODItemListViewTest, ARowShowsItsTitlesWithCaptionsOnlyWhereTheyHaveOne)
{
    openCategory("电影");
    auto items = titles(1, 5);
    items[0]["caption"] = "高清";
    items[1]["caption"] = "";
    answerLast(page(items));
    ASSERT_EQ(titlesTable()->numberOfRows(0), 2);
    auto second = std::dynamic_pointer_cast<LMQVODItemListViewCell>(titlesTable()->cellForRow({ 0, 1 }));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->tile(0).titleLabel->text(), "片4");
    EXPECT_EQ(second->tile(2).itemBG->alpha(), 0);
    EXPECT_TRUE(driver.findView("高清"));
    auto first = std::dynamic_pointer_cast<LMQVODItemListViewCell>(titlesTable()->cellForRow({ 0, 0 }));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->tile(0).subImgBG->isHidden());
    EXPECT_TRUE(first->tile(1).subImgBG->isHidden());
    EXPECT_TRUE(first->tile(2).subImgBG->isHidden());
}

} // namespace
