/*
 * Checks the video-on-demand tab end to end through the screen fixture's driver, fake transport
 * and local database. The tab fetches a catalogue, caches it and fills a table with one section
 * per source. Each section lays that source's categories out as rows of tiles, and the top refresh
 * control tracks the fetch. The helpers build catalogue sources, read the captions off a row's
 * tiles, and reach cells that may need scrolling into view. Other tests cover refetching after a
 * link change, what a tile shows for each kind of image value, and opening a category list and
 * then a programme's detail.
 */
#include "viewcontroller/vod/LMQVODViewController.h"

#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpReqType.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQVODModel.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "model/LMQLinkType.h"
#include "view/CustomTableView.h"
#include "view/LMQTabHeaderView.h"
#include "viewcontroller/detail/LMQDetailViewController.h"
#include "viewcontroller/vod/LMQVODItemListView.h"
#include "viewcontroller/vod/LMQVODViewCell.h"

#include "support/VODScreenFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A source with `count` categories named "<prefix>0", "<prefix>1" ...
nlohmann::json sourceOf(const std::string& name, int count, const std::string& prefix)
{
    // Category ids run from 100 up, and each image is empty. The icon table below maps an empty
    // image to the logo.
    nlohmann::json cates = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        cates.push_back({ { "cateId", 100 + i }, { "name", prefix + std::to_string(i) }, { "image", "" } });
    return { { "source", "vod" }, { "name", name }, { "cates", cates } };
}

// The captions of a row's tiles, left to right.
std::vector<std::string> tileCaptions(const LMQVODViewCell& cell)
{
    // Labels are gathered tile by tile in subview order, so a row of two yields two captions in
    // left-to-right order.
    std::vector<std::string> captions;
    for (const auto& tile : cell.tiles()) {
        for (const auto& sub : tile->subviews()) {
            auto label = std::dynamic_pointer_cast<ui::Label>(sub);
            // The tile's title label is skipped, so only the caption labels count.
            if (label && label != tile->titleLabel())
                captions.push_back(label->text());
        }
    }
    return captions;
}

class LMQVODViewControllerTest : public test::VODScreenFixture {
protected:
    // Looks the table up by its "catalogue" identifier on each call, so every test sees whichever
    // table the tab has now.
    std::shared_ptr<ui::TableView> catalogueTable() const { return driver.find<ui::TableView>("catalogue"); }
    std::shared_ptr<LMQVODViewCell> cellAt(long section, long row)
    {
        auto table = catalogueTable();
        // A row off screen may have no cell until it is scrolled to. If scrolling fails but the
        // cell already exists, the cell is still used. Null comes back only when neither works.
        if (!driver.scrollToRow(table, { section, row }) && !table->cellForRow({ section, row }))
            return nullptr;
        return std::dynamic_pointer_cast<LMQVODViewCell>(table->cellForRow({ section, row }));
    }
    bool refreshing() const
    {
        // The refresh control on the table's top edge. With no such control, this reads as not
        // refreshing.
        auto header = strip(catalogueTable(), ui::RefreshControl::Edge::Top);
        return header && header->isRefreshing();
    }
};

TEST_F(LMQVODViewControllerTest, FetchesTheCatalogueWithAnEmptyBodyCachesItAndShowsTheCacheAfterARestart)
{
    openTab();
    // The first catalogue request carries an empty JSON object as its body.
    EXPECT_EQ(sent(0)["body"], nlohmann::json::object());
    EXPECT_TRUE(driver.findView("天合点播"));
    EXPECT_TRUE(driver.findView("网络剧"));
    // The reply is stored under the index request type with the key "0". The stored text parses
    // back to exactly the catalogue that was answered.
    auto cached = LMQDBManager::getData(LMQTypeGetVODIndex, nullptr, "0");
    ASSERT_TRUE(cached);
    EXPECT_EQ(nlohmann::json::parse(*cached), catalogue());

    // The next start shows the cached catalogue before its own reply.
    host->dismissViewController(false);
    // Settling lets the dismissal finish before a fresh tab and navigation container are
    // presented.
    driver.settle();
    tab = LMQVODViewController::create();
    nav = ui::NavigationController::create(tab);
    present(nav);
    // The new tab has sent its own index request but has no reply yet. The name on screen can
    // therefore only come from the cache.
    EXPECT_EQ(pathOf(last()), "vod/index");
    EXPECT_TRUE(driver.findView("网络精选"));
    // The spinner shows while that unanswered request is in flight.
    EXPECT_TRUE(refreshing());
}

TEST_F(LMQVODViewControllerTest, AFailedOrUnmappableReplyLeavesTheGridAndTheCacheAsTheyWere)
{
    openTab();
    const auto cachedBefore = LMQDBManager::getData(LMQTypeGetVODIndex, nullptr, "0");

    ASSERT_TRUE(driver.pullToRefresh());
    // The reply arrives, but its "list" is a string rather than an array, so it cannot be mapped
    // to sources.
    answer(last(), { { "list", "not a list" } });
    EXPECT_TRUE(driver.findView("电视剧"));
    EXPECT_EQ(LMQDBManager::getData(LMQTypeGetVODIndex, nullptr, "0"), cachedBefore);
    // The spinner ends half a second after any outcome.
    driver.wait(0.4);
    EXPECT_TRUE(refreshing());
    driver.wait(0.1);
    EXPECT_FALSE(refreshing());

    ASSERT_TRUE(driver.pullToRefresh());
    // A failed request also keeps the earlier grid and the cached text.
    failLast();
    EXPECT_FALSE(refreshing());
    EXPECT_TRUE(driver.findView("电视剧"));
    EXPECT_EQ(LMQDBManager::getData(LMQTypeGetVODIndex, nullptr, "0"), cachedBefore);
}

TEST_F(LMQVODViewControllerTest, NoCacheAndNoNetworkShowAnEmptyTable)
{
    // No openTab here, so nothing is cached. The only content would be the reply that fails below.
    tab = LMQVODViewController::create();
    nav = ui::NavigationController::create(tab);
    present(nav);
    failLast();
    EXPECT_EQ(catalogueTable()->numberOfSections(), 0);
    EXPECT_FALSE(refreshing());
}

TEST_F(LMQVODViewControllerTest, CategoriesFillRowsOfTwoAndThreeInTurn)
{
    // Four sources holding 1, 5, 6 and 10 categories show how the two-then-three pattern ends in
    // each case.
    openTab({ { "list", { sourceOf("一", 1, "a"), sourceOf("五", 5, "b"), sourceOf("六", 6, "c"), sourceOf("十", 10, "d") } } });
    struct Expected {
        long section;
        std::vector<std::vector<std::string>> rows;
    };
    // Rows take two, then three, then two again, and a last row takes whatever is left. For
    // example, 6 gives 2, 3 and 1, and 10 gives 2, 3, 2 and 3.
    const std::vector<Expected> table {
        { 0, { { "a0" } } },
        { 1, { { "b0", "b1" }, { "b2", "b3", "b4" } } },
        { 2, { { "c0", "c1" }, { "c2", "c3", "c4" }, { "c5" } } },
        { 3, { { "d0", "d1" }, { "d2", "d3", "d4" }, { "d5", "d6" }, { "d7", "d8", "d9" } } },
    };
    for (const auto& expected : table) {
        ASSERT_EQ(catalogueTable()->numberOfRows(expected.section), static_cast<long>(expected.rows.size()))
            << "section " << expected.section;
        for (std::size_t row = 0; row < expected.rows.size(); ++row) {
            auto cell = cellAt(expected.section, static_cast<long>(row));
            ASSERT_TRUE(cell) << expected.section << "/" << row;
            EXPECT_EQ(tileCaptions(*cell), expected.rows[row]) << expected.section << "/" << row;
        }
    }
    // A row of one holds one centred tile; a row of three splits the width.
    auto single = cellAt(0, 0);
    ASSERT_TRUE(single);
    // A lone tile is centred: (320 - 98) / 2 = 111.
    EXPECT_DOUBLE_EQ(single->tiles()[0]->frame().origin.x, (320 - 98) / 2.0);
    auto three = cellAt(1, 1);
    ASSERT_TRUE(three);
    // The third tile of three starts two thirds of the way along 320 - 2: 2 * 318 / 3 = 212.
    EXPECT_DOUBLE_EQ(three->tiles()[2]->frame().origin.x, 2 * (320 - 2) / 3.0);
}

TEST_F(LMQVODViewControllerTest, TileImagesAreBlanksBundledNamesOrWebAddresses)
{
    using Source = LMQVODViewCell::IconSource;
    const std::vector<std::pair<std::string, Source>> table {
        { "", Source::Logo },
        { " \t\n", Source::Logo },
        { "http://img.test/a.png", Source::Web },
        { "https://img.test/a.png", Source::Web },
        // Not trimmed: with a leading blank it is no web address, and no
        // bundled name either.
        { " http://img.test/a.png", Source::None },
        { "on_demand/image_line", Source::Bundled },
        { "file:///etc/passwd", Source::None },
        { "ftp://img.test/a.png", Source::None },
    };
    for (const auto& [image, expected] : table)
        EXPECT_EQ(LMQVODViewCell::iconSource(image), expected) << '"' << image << '"';

    // An https picture is fetched like an http one; the bundled one beside it is not.
    auto index = catalogue();
    // The second category gets a bundled image name, which must not lead to any request.
    index["list"][0]["cates"][0]["image"] = "https://img.test/cate1.png";
    index["list"][0]["cates"][1]["image"] = "home/image_ondemand-logo";
    openTab(index);
    bool fetched = false;
    for (std::size_t i = 0; i < fake->count(); ++i)
        fetched = fetched || fake->request(i).url == "https://img.test/cate1.png";
    EXPECT_TRUE(fetched);
    // Two requests in all: the catalogue, plus the picture for the https image.
    EXPECT_EQ(fake->count(), 2u); // the catalogue and the one picture
}

TEST_F(LMQVODViewControllerTest, AChangeOfLinkRefetchesAtEachAppearanceUntilAFetchSucceeds)
{
    openTab();
    const std::size_t before = fake->count();
    // The notification only marks the tab as needing an update. No request goes out while the tab
    // is still on screen.
    core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification);
    EXPECT_TRUE(tab->needsUpdate());
    EXPECT_EQ(fake->count(), before); // nothing until the tab appears again

    // Pushing and popping a blank controller makes the tab appear again, which is when a pending
    // update is fetched.
    auto reappear = [this] {
        nav->pushViewController(ui::ViewController::create(), false);
        nav->popViewController(false);
        window->layoutIfNeeded();
        driver.settle();
    };
    reappear();
    ASSERT_EQ(fake->count(), before + 1);
    EXPECT_EQ(pathOf(last()), "vod/index");
    // A failed fetch leaves the update pending, so the next appearance asks again.
    failLast();
    reappear();
    ASSERT_EQ(fake->count(), before + 2);
    answerLast(catalogue());
    // Only a successful reply clears the flag. After it, further appearances send nothing.
    EXPECT_FALSE(tab->needsUpdate());
    reappear();
    EXPECT_EQ(fake->count(), before + 2);

    // The header follows the link at each appearance: no link button while a box is linked.
    EXPECT_FALSE(tab->headerView()->linkBox()->isHidden());
    state->setCurLMQLink(LMQLinkTypeBox, 0, 12, "客厅");
    reappear();
    EXPECT_TRUE(tab->headerView()->linkBox()->isHidden());
}

TEST_F(LMQVODViewControllerTest, ATileOpensItsCategoryAndATitleOpensTheProgrammeDetail)
{
    openTab();
    openCategory("网络剧");
    EXPECT_FALSE(list()->isHidden());
    EXPECT_EQ(driver.find<ui::Label>("categoryTitle")->text(), "网络剧");
    // A category's list asks its source for page 1 of 21 items, by the tile's category id.
    EXPECT_EQ(lastBody(), nlohmann::json({ { "source", "varno" }, { "cateId", 12 }, { "getCondition", 1 },
                              { "pageNo", 1 }, { "pageSize", 21 }, { "order", 0 } }));
    // The titles' ids and captions follow their index, so "片3" carries id "t3".
    answerLast(page(titles(1, 4)));

    ASSERT_TRUE(driver.tap("片3"));
    driver.settle();
    auto detail = std::dynamic_pointer_cast<LMQDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->reqDetailModel()->id(), "t3");
    EXPECT_EQ(detail->source(), "varno");

    // Back from the detail, the list is still there; its back button shows the tab.
    nav->popViewController(false);
    driver.settle();
    EXPECT_TRUE(driver.findView("片3"));
    // The list's own back button hides the list and leaves the catalogue grid in view.
    ASSERT_TRUE(driver.tapId("categoryBack"));
    EXPECT_TRUE(list()->isHidden());
    EXPECT_TRUE(driver.findView("天合点播"));
}

} // namespace
