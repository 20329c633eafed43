/*
 * Tests UIColumnView, a horizontally scrolling strip that places one cell per visible column and
 * asks its data source only for columns in view. It pools leaving cells under their reuse
 * identifier and keeps the selected index apart from the cells. Columns acts as both data source
 * and delegate. Its widths give the count and the size of each column, gaps make chosen columns
 * return null, asked logs requested indexes, created counts new cells, and selected logs selection
 * callbacks. The fixture sets up ten 100-wide columns for a 320×44 view. Its helpers attach,
 * scroll, tap at an x and read what is placed. LMQColumnView gets a smoke test with the same data.
 */
#include "view/LMQColumnView.h"
#include "view/UIColumnView.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Cell = ui::TableViewCell;

// Columns of given widths; cells taken from the pool or made new.
struct Columns : UIColumnViewDataSource, UIColumnViewDelegate {
    std::uint64_t numberOfColumnsInColumnView(UIColumnView&) override { return widths.size(); }
    std::shared_ptr<Cell> columnView(UIColumnView& view, std::uint64_t index) override
    {
        asked.push_back(index);
        // A request past the last column fails the test but goes on, so the reload test catches
        // any such request.
        if (index >= widths.size())
            ADD_FAILURE() << "asked for column " << index << " of " << widths.size();
        // A gap returns null. The view must leave that column empty and ask for it again on a
        // later layout.
        if (gaps.count(index))
            return nullptr;
        auto cell = view.dequeueReusableCellWithIdentifier("column");
        if (!cell) {
            cell = Cell::create("column");
            ++created;
        }
        // The tag is set to the index on every hand-out, so a reused cell shows which column it
        // now serves.
        cell->setTag(static_cast<long>(index));
        return cell;
    }
    double columnViewWidthForColumnAtIndex(UIColumnView&, std::uint64_t index) override
    {
        if (index >= widths.size()) {
            // After the failure it returns 0 rather than index out of range.
            ADD_FAILURE() << "asked for the width of column " << index;
            return 0;
        }
        return widths[index];
    }
    void columnViewDidSelectColumnAtIndex(UIColumnView&, std::uint64_t index) override { selected.push_back(index); }

    std::vector<double> widths;
    std::set<std::uint64_t> gaps;
    std::vector<std::uint64_t> asked;
    std::vector<std::uint64_t> selected;
    int created { 0 };
};

class UIColumnViewTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        columns = std::make_shared<Columns>();
        // Ten columns of 100 give a content width of 1000. At offset 0 the 320-wide view shows
        // columns 0 to 3, since column 3 spans 300 to 400.
        columns->widths.assign(10, 100);
    }
    // The column view over `columns` (or without a data source and a
    // delegate), laid out in the window.
    void attach(bool withColumns = true)
    {
        // Without columns, the view gets an empty data source and delegate.
        view = withColumns ? UIColumnView::create({ 0, 0, 320, 44 }, columns, columns)
                           : UIColumnView::create({ 0, 0, 320, 44 }, {}, {});
        window->addSubview(view);
        view->layoutIfNeeded();
    }
    void scrollTo(double x)
    {
        view->setContentOffset({ x, 0 });
        view->layoutIfNeeded();
    }
    void tapAt(double x)
    {
        window->sendTouch(ui::TouchPhase::Began, { x, 20 });
        window->sendTouch(ui::TouchPhase::Ended, { x, 20 });
        advance(1);
    }
    std::vector<std::uint64_t> placed() const
    {
        std::vector<std::uint64_t> out;
        // Lists indexes in getCellView's own iteration order. The expectations compare them in
        // ascending order.
        for (const auto& [index, cell] : view->getCellView())
            out.push_back(index);
        return out;
    }
    bool isSelected(std::int64_t index) const
    {
        // viewForPAtIndex gives null for any index that is not placed, −1 included.
        auto cell = view->viewForPAtIndex(index);
        return cell && cell->isSelected();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<UIColumnView> view;
    std::shared_ptr<Columns> columns;
};

TEST_F(UIColumnViewTest, WithoutDataSourceNothingIsPlacedOrSelected)
{
    attach(false);
    EXPECT_EQ(view->numberOfColumns(), 0u);
    // With no data source nothing is placed and there is no scroll indicator. Reloading and
    // tapping are harmless, and the selection stays −1.
    EXPECT_EQ(view->contentSize().width, 0);
    EXPECT_TRUE(view->getCellView().empty());
    EXPECT_FALSE(view->showsHorizontalScrollIndicator());
    view->reloadData(true);
    tapAt(50);
    EXPECT_EQ(view->selectIndex(), -1);
}

TEST_F(UIColumnViewTest, PlacesOnlyTheVisibleColumnsAndReusesCells)
{
    attach();
    EXPECT_EQ(view->contentSize(), (ui::Size { 1000, 44 }));
    // The origins are running sums of the widths: 0, 100, …, 900.
    EXPECT_EQ(view->originPointList(), (std::vector<float> { 0, 100, 200, 300, 400, 500, 600, 700, 800, 900 }));
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 0, 1, 2, 3 }));
    EXPECT_EQ(view->viewForPAtIndex(2)->frame(), (ui::Rect { 200, 0, 100, 44 }));
    EXPECT_FALSE(view->viewForPAtIndex(4));
    EXPECT_FALSE(view->viewForPAtIndex(-1));
    // The first layout made four new cells, one for each of columns 0 to 3.
    EXPECT_EQ(columns->created, 4);

    // Offset 250 shows 250 to 570, which is column 2 (200 to 300) through column 5 (500 to 600).
    scrollTo(250);
    EXPECT_EQ(view->startIndex(), 2u);
    EXPECT_EQ(view->endIndex(), 5u);
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 2, 3, 4, 5 }));
    // Columns 0 and 1 went to the pool and came back as 4 and 5.
    EXPECT_EQ(columns->created, 4);
    // The count of created cells is still 4 and the pool is empty, so the cells of columns 0 and 1
    // were used again for 4 and 5.
    EXPECT_EQ(view->pooledCellCount("column"), 0u);
    EXPECT_EQ(view->viewForPAtIndex(5)->frame().origin.x, 500);

    // Placement on a scroll step asks nothing for columns already placed.
    columns->asked.clear();
    // Offset 260 keeps the range 2 to 5, so the data source is asked nothing.
    scrollTo(260);
    EXPECT_TRUE(columns->asked.empty());

    // Bouncing past the left end counts as offset 0.
    scrollTo(-30);
    // A negative offset is clamped, so placement starts at column 0.
    EXPECT_EQ(view->startIndex(), 0u);
    EXPECT_EQ(placed().front(), 0u);

    // At the far end the range stops at the last column.
    scrollTo(700);
    // Offset 700 shows 700 to 1020. There is no column 10, so only 7, 8 and 9 are placed, and no
    // cell of a left column stays as a subview.
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 7, 8, 9 }));
    EXPECT_EQ(view->subviews().size(), 3u);
}

TEST_F(UIColumnViewTest, ANilCellLeavesAGapThatIsAskedForAgain)
{
    // Column 1 returns null, so it is skipped. After the gap is cleared, a new layout asks for
    // column 1 alone; placed columns are not asked again.
    columns->gaps = { 1 };
    attach();
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 0, 2, 3 }));
    columns->gaps.clear();
    columns->asked.clear();
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(columns->asked, (std::vector<std::uint64_t> { 1 }));
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 0, 1, 2, 3 }));
}

TEST_F(UIColumnViewTest, TouchSelectsTheColumnUnderTheFinger)
{
    attach();
    // x = 150 lies in column 1 (100 to 200). The delegate hears 1, the index becomes 1, and only
    // that cell is marked.
    tapAt(150);
    EXPECT_EQ(columns->selected, (std::vector<std::uint64_t> { 1 }));
    EXPECT_EQ(view->selectIndex(), 1);
    EXPECT_TRUE(isSelected(1));
    EXPECT_FALSE(isSelected(0));

    // A tap on column 2 moves the mark there and clears it from column 1's cell.
    tapAt(250);
    EXPECT_EQ(view->selectIndex(), 2);
    EXPECT_FALSE(isSelected(1));
    EXPECT_TRUE(isSelected(2));

    // Exactly on a boundary: nothing.
    tapAt(300);
    // x = 300 is exactly the boundary between columns 2 and 3. No callback is made and the index
    // stays at 2.
    EXPECT_EQ(columns->selected.size(), 2u);
    EXPECT_EQ(view->selectIndex(), 2);

    // Out of view and back: still selected; the reused cell is not selected
    // where it shows another column.
    scrollTo(600);
    // At offset 600 the cell that showed column 2 has been used again for another column, and none
    // of the placed cells is marked. Back at 0, column 2 is marked again, because the selection
    // belongs to the index and is applied when the column is placed.
    for (const auto& [index, cell] : view->getCellView())
        EXPECT_FALSE(cell->isSelected()) << index;
    scrollTo(0);
    EXPECT_TRUE(isSelected(2));
    EXPECT_FALSE(isSelected(0));
}

TEST_F(UIColumnViewTest, OtherStylesDoNotSelectByTouch)
{
    attach();
    // Style 1 turns off selection by touch, so a tap leaves no callback and the index stays −1.
    view->setM_ColumnSelectItemStyle(1);
    tapAt(150);
    EXPECT_TRUE(columns->selected.empty());
    EXPECT_EQ(view->selectIndex(), -1);
    EXPECT_FALSE(isSelected(1));
}

TEST_F(UIColumnViewTest, SelectionFromCodeIsAppliedWhenTheColumnShows)
{
    attach();
    // The index is set without calling the delegate. Column 6 is not placed at offset 0, so no
    // cell is marked until the scroll to 500 places columns 5 to 8.
    view->selectRow(6, 0);
    EXPECT_EQ(view->selectIndex(), 6);
    EXPECT_TRUE(columns->selected.empty());
    for (const auto& [index, cell] : view->getCellView())
        EXPECT_FALSE(cell->isSelected()) << index;
    scrollTo(500);
    EXPECT_TRUE(isSelected(6));
    // With both columns placed, selecting 5 moves the mark from 6 to 5.
    view->selectRow(5, 0);
    EXPECT_TRUE(isSelected(5));
    EXPECT_FALSE(isSelected(6));
}

TEST_F(UIColumnViewTest, ReloadRebuildsOriginsAndKeepsTheRangeInsideTheColumns)
{
    attach();
    // Offset 680 shows 680 to 1000, which is columns 6 to 9.
    scrollTo(680);
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 6, 7, 8, 9 }));

    // New widths with the same count: the origins follow them.
    columns->widths.assign(10, 50);
    // With the same count but widths of 50, the origins are rebuilt: column 3 is at 150 and the
    // content is 500 wide.
    view->reloadData(true);
    EXPECT_EQ(view->originPointList()[3], 150);
    EXPECT_EQ(view->contentSize().width, 500);

    // Fewer columns than the old range reached: nothing beyond the last one
    // is asked for or placed.
    columns->widths.assign(3, 80);
    // Three columns of 80 give a content width of 240, while the old offset was further right. The
    // range must still end at index 2 at most, and the data source fails the test if asked for any
    // column past 2.
    columns->asked.clear();
    view->reloadData(true);
    EXPECT_EQ(view->originPointList().size(), 3u);
    EXPECT_LE(view->endIndex(), 2u);
    for (auto index : placed())
        EXPECT_LT(index, 3u);
    // At offset 0 all three columns fit in the 320-wide view.
    view->setContentOffset({ 0, 0 });
    view->layoutIfNeeded();
    EXPECT_EQ(placed(), (std::vector<std::uint64_t> { 0, 1, 2 }));

    // No columns at all: everything goes back to the pool.
    columns->widths.clear();
    // With no columns every cell leaves and the width drops to 0. The layout after that must be
    // harmless.
    view->reloadData(true);
    EXPECT_TRUE(view->getCellView().empty());
    EXPECT_EQ(view->contentSize().width, 0);
    view->layoutIfNeeded();
}

TEST_F(UIColumnViewTest, RemoveCellForgetsEverythingAndAnotherScrollViewDrivesTheOffset)
{
    attach();
    auto driver = ui::ScrollView::create({ 0, 100, 320, 44 });
    driver->setContentSize({ 1000, 44 });
    // The column view acts as this other scroll view's delegate, and it mirrors that view's offset
    // of 120 into its own contentOffset.
    driver->setDelegate(view);
    driver->setContentOffset({ 120, 0 });
    EXPECT_EQ(view->contentOffset().x, 120);

    // removeCell clears the placed cells, the origins and the pool together, so a later dequeue
    // returns nothing.
    view->removeCell();
    EXPECT_TRUE(view->getCellView().empty());
    EXPECT_TRUE(view->originPointList().empty());
    EXPECT_EQ(view->pooledCellCount("column"), 0u);
    EXPECT_FALSE(view->dequeueReusableCellWithIdentifier("column"));
}

TEST_F(UIColumnViewTest, LMQColumnViewBehavesAsAColumnView)
{
    // With the same columns in a 200-high frame, four cells are placed. A hit at (150, 50) lands
    // inside column 1's cell.
    auto pager = LMQColumnView::create({ 0, 100, 320, 200 }, columns, columns);
    window->addSubview(pager);
    pager->layoutIfNeeded();
    EXPECT_EQ(pager->getCellView().size(), 4u);
    auto hit = pager->hitTest({ 150, 50 });
    ASSERT_TRUE(hit);
    EXPECT_TRUE(hit->isDescendantOfView(pager->viewForPAtIndex(1).get()));
}

} // namespace
