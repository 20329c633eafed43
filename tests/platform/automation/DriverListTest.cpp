/*
 * Checks the driver's scrolling, pull-to-refresh and swipe gestures on a 100-row table and on
 * horizontal scroll strips. Rows is both the table's data source and the cells' swipe delegate. It
 * keeps a weak pointer to itself, which the fixture sets after make_shared and which it hands to
 * every cell it configures. SetUp builds the window, adds a table at y 64 with height 440, loads
 * it and attaches a top refresh control that counts refreshes in refreshes. It then calls settle
 * once, after all of that.
 */
#include "platform/automation/Driver.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

// A list of 100 swipeable rows "row N" with a pull-to-refresh header.
class Rows : public TableViewDataSource, public SwipeableTableViewCellDelegate {
public:
    // Each section has exactly 100 rows, 0 to 99, so row 100 does not exist.
    long numberOfRows(TableView&, long) override { return 100; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override
    {
        // A reused cell already has its delete button; only a newly made cell gets one, and then
        // every cell has its text and delegate set.
        auto cell = std::dynamic_pointer_cast<SwipeableTableViewCell>(table.dequeueReusableCell("row"));
        if (!cell) {
            cell = SwipeableTableViewCell::create("row");
            cell->setRightUtilityButtons({ SwipeableTableViewCell::utilityButton(Color::red(), "删除") });
        }
        cell->setDelegate(self);
        cell->textLabel()->setText("row " + std::to_string(path.row));
        return cell;
    }
    void didTriggerRightUtilityButton(SwipeableTableViewCell& cell, long index) override
    {
        // Records "row N:index", so the test can tell which row and which button fired.
        pressed.push_back(cell.textLabel()->text() + ":" + std::to_string(index));
    }
    std::weak_ptr<Rows> self;
    std::vector<std::string> pressed;
};

class DriverListTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        // self must be set before reloadData asks for cells, or the cells would get an empty
        // delegate.
        rows->self = rows;
        table = TableView::create({ 0, 64, 320, 440 });
        table->setDataSource(rows);
        window->addSubview(table);
        table->reloadData();
        RefreshControl::attach(table, RefreshControl::Edge::Top, { "下拉刷新", "松开刷新", "正在刷新…" },
                               [this] { ++refreshes; });
        driver = automation::Driver(window);
        // settle is called only after the whole setup, so every test starts after it.
        driver.settle();
    }
    void TearDown() override
    {
        table.reset();
        window.reset();
        CoreFixture::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
    automation::Driver driver;
    int refreshes { 0 };
};

TEST_F(DriverListTest, ScrollsAListToARowOrToAText)
{
    EXPECT_FALSE(driver.findView("row 60"));
    EXPECT_TRUE(driver.scrollToRow(table, { 0, 60 }));
    const Rect row = table->rectForRow({ 0, 60 });
    // Together these check that row 60 lies wholly inside the visible band, from the content
    // offset down to offset plus the table's 440 height.
    EXPECT_GE(row.minY(), table->contentOffset().y);
    EXPECT_LE(row.maxY(), table->contentOffset().y + 440);
    EXPECT_TRUE(driver.findView("row 60"));

    EXPECT_TRUE(driver.scrollToRow(table, { 0, 2 }));
    EXPECT_TRUE(driver.findView("row 2"));
    // Row 100 is past the last row, 99, so the scroll fails.
    EXPECT_FALSE(driver.scrollToRow(table, { 0, 100 }));

    EXPECT_TRUE(driver.scrollToText("row 95"));
    // The way back to row 1 must stop short of a pull past the top; refreshes checks this below.
    EXPECT_TRUE(driver.scrollToText("row 1")); // back up the list
    EXPECT_FALSE(driver.scrollToText("row 100"));
    EXPECT_EQ(refreshes, 0); // none of that was a pull
}

TEST_F(DriverListTest, ScrollsTheHorizontalListsSidewaysToAText)
{
    // Two strips of 20 labels each over the list, as a home page has.
    table->removeFromSuperview();
    // Each strip is 320 wide with content 2000 wide; label i sits at x = 100 i and is 90 wide, so
    // 20 labels fill the content.
    auto strip = [this](double y, const std::string& name) {
        auto scroll = ScrollView::create({ 0, y, 320, 100 });
        scroll->setContentSize({ 20 * 100, 100 });
        for (int i = 0; i < 20; ++i) {
            auto label = Label::create({ i * 100.0, 40, 90, 20 });
            label->setText(name + " " + std::to_string(i));
            scroll->addSubview(label);
        }
        window->addSubview(scroll);
        return scroll;
    };
    auto films = strip(100, "film");
    auto shows = strip(300, "show");
    driver.settle();

    EXPECT_FALSE(driver.findView("show 17"));
    EXPECT_TRUE(driver.scrollSidewaysToText("show 17"));
    // Label 17 spans x 1700 to 1790, so fitting it in a 320-wide frame needs an offset of at least
    // 1470, well over 1000.
    EXPECT_GT(shows->contentOffset().x, 1000);
    EXPECT_TRUE(driver.scrollSidewaysToText("film 15")) << "the other strip, after this one's ends";
    EXPECT_TRUE(driver.scrollSidewaysToText("show 0"));
    // Labels run from 0 to 19, so film 20 is found in neither strip.
    EXPECT_FALSE(driver.scrollSidewaysToText("film 20"));
    EXPECT_FALSE(driver.scrollToText("film 19")) << "scroll without sideways takes vertical lists only";
    films->removeFromSuperview();
    shows->removeFromSuperview();
    // With both strips removed, no sideways list is left to search.
    EXPECT_FALSE(driver.scrollSidewaysToText("show 3"));
}

TEST_F(DriverListTest, PullsToRefreshAsAUser)
{
    EXPECT_TRUE(driver.pullToRefresh());
    EXPECT_EQ(refreshes, 1);
    // The pull both ran the callback once and left the control refreshing and showing its third
    // text.
    EXPECT_TRUE(RefreshControl::attachedTo(*table, RefreshControl::Edge::Top)->isRefreshing());
    EXPECT_TRUE(driver.findView("正在刷新…"));

    table->removeFromSuperview();
    // Without the table in the window, there is no refresh control to pull.
    EXPECT_FALSE(driver.pullToRefresh());
}

TEST_F(DriverListTest, SwipesARowOpenAndTapsItsButton)
{
    EXPECT_FALSE(driver.findView("删除"));
    // A 200-point swipe to the left opens row 3's right buttons; the one-second wait lets the
    // opening finish before the tap.
    EXPECT_TRUE(driver.swipe("row 3", -200, 0));
    driver.wait(1);
    EXPECT_TRUE(driver.tap("删除"));
    // The delete button is the row's only right button, so its index is 0.
    EXPECT_EQ(rows->pressed, (std::vector<std::string> { "row 3:0" }));
    // Row 300 is never on screen, so there is nothing to swipe.
    EXPECT_FALSE(driver.swipe("row 300", -200, 0));
}

} // namespace
