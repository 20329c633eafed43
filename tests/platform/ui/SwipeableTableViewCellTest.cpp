/*
 * Tests swipe-to-reveal rows in a table of 40 rows, each 70 points high, whose cells carry two
 * right-hand utility buttons. Boxes acts as data source, table delegate and cell delegate, and
 * records selected rows and "row:index" strings for triggered buttons. The fixture wires Boxes to
 * a TableView in the ListFixture window, drives drags, flicks and taps, and advances the clock so
 * animations settle. The tests check that a long or quick swipe opens a row to its buttons' width,
 * a short one snaps back, only one row stays open, a tap on an open row closes it without
 * selecting, vertical drags scroll the table, and open cells come back closed after reuse.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "platform/ui/TableView.h"

#include "ListFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

class Boxes : public TableViewDataSource, public TableViewDelegate, public SwipeableTableViewCellDelegate {
public:
    long numberOfRows(TableView&, long) override { return 40; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& list, const IndexPath& path) override
    {
        // Cells are reused under the identifier "box"; the buttons and selection style are set
        // only when a cell is created, so a reused cell keeps them.
        auto cell = std::dynamic_pointer_cast<SwipeableTableViewCell>(list.dequeueReusableCell("box"));
        if (!cell) {
            cell = SwipeableTableViewCell::create("box");
            cell->setRightUtilityButtons({ SwipeableTableViewCell::utilityButton(Color(0.78, 0.78, 0.80), "重命名"),
                                           SwipeableTableViewCell::utilityButton(Color(1.0, 0.231, 0.188), "删除") });
            cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        }
        // The delegate is set on every call, including reused cells; self must already be filled
        // in, which SetUp does before reloadData.
        cell->setDelegate(self);
        cell->textLabel()->setText("box " + std::to_string(path.row));
        return cell;
    }
    void didSelectRow(TableView&, const IndexPath& path) override { selected.push_back(path.row); }
    void didTriggerRightUtilityButton(SwipeableTableViewCell& cell, long index) override
    {
        auto row = table->indexPathForCell(cell);
        // A cell the table no longer maps to a row reports row -1, for example "-1:0".
        triggered.push_back(std::to_string(row ? row->row : -1) + ":" + std::to_string(index));
    }

    // A weak reference to the shared_ptr that owns this object, set by the fixture.
    std::weak_ptr<Boxes> self;
    // Non-owning; set in SetUp to the fixture's table.
    TableView* table { nullptr };
    std::vector<long> selected;
    std::vector<std::string> triggered;
};

class SwipeableTableViewCellTest : public test::ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        // This must come before reloadData below, because cellForRow hands self to each cell.
        boxes->self = boxes;
        table = TableView::create({ 0, 0, 320, 440 });
        table->setRowHeight(70);
        table->setDataSource(boxes);
        table->setDelegate(boxes);
        boxes->table = table.get();
        window->addSubview(table);
        table->reloadData();
        advance(0);
    }
    std::shared_ptr<SwipeableTableViewCell> row(long r)
    {
        return std::dynamic_pointer_cast<SwipeableTableViewCell>(table->cellForRow({ 0, r }));
    }
    void swipeLeft(long r, double distance)
    {
        // Window y of the row's midline: for row 1 at offset 0, 70 + 35 = 105.
        const double y = table->rectForRow({ 0, r }).midY() - table->contentOffset().y;
        // The drag starts at x = 300, near the right edge, and moves left by distance at a
        // constant y, so it is horizontal.
        placeDrag({ 300, y }, { 300 - distance, y });
        advance(1);
    }
    Point centreOf(const View& view) { return view.convertRectToView(view.bounds(), nullptr).center(); }

    std::shared_ptr<Boxes> boxes = std::make_shared<Boxes>();
    std::shared_ptr<TableView> table;
};

TEST_F(SwipeableTableViewCellTest, ASwipeRevealsTheButtonsAndATapReportsItsIndex)
{
    auto cell = row(1);
    ASSERT_TRUE(cell);
    // 140 is the two buttons' combined width.
    EXPECT_EQ(cell->rightButtonsWidth(), 140);
    // A 150-point swipe passes 140, so the row opens and stops at the buttons' width.
    swipeLeft(1, 150);
    EXPECT_EQ(cell->cellState(), SwipeCellState::Right);
    EXPECT_EQ(cell->cellScrollView()->contentOffset(), Point(140, 0));

    // Tapping button 1 and then button 0 reports both indexes in that order, and neither tap
    // selects the row.
    tapAt(centreOf(*cell->rightUtilityButtons()[1]));
    tapAt(centreOf(*cell->rightUtilityButtons()[0]));
    EXPECT_EQ(boxes->triggered, (std::vector<std::string> { "1:1", "1:0" }));
    EXPECT_TRUE(boxes->selected.empty());
}

TEST_F(SwipeableTableViewCellTest, AShortSwipeSnapsBackAndAQuickOneOpens)
{
    auto cell = row(2);
    // A 50-point slow swipe is too short to open, so the row springs back to the centre.
    swipeLeft(2, 50);
    EXPECT_EQ(cell->cellState(), SwipeCellState::Center);
    EXPECT_EQ(cell->cellScrollView()->contentOffset(), Point(0, 0));

    const double y = table->rectForRow({ 0, 2 }).midY();
    // Only 40 points, but a flick is fast enough that the row opens anyway.
    flick({ 300, y }, { 260, y });
    advance(1);
    EXPECT_EQ(cell->cellState(), SwipeCellState::Right);
    EXPECT_EQ(cell->cellScrollView()->contentOffset(), Point(140, 0));
}

TEST_F(SwipeableTableViewCellTest, OpeningOneRowClosesTheOthersAndATapClosesWithoutSelecting)
{
    swipeLeft(1, 150);
    // Opening row 3 closes row 1.
    swipeLeft(3, 150);
    EXPECT_EQ(row(1)->cellState(), SwipeCellState::Center);
    EXPECT_EQ(row(1)->cellScrollView()->contentOffset(), Point(0, 0));
    EXPECT_EQ(row(3)->cellState(), SwipeCellState::Right);

    // x = 60 is left of the revealed buttons (they cover x 180 to 320), so the tap only closes the
    // open row.
    tapAt({ 60, table->rectForRow({ 0, 3 }).midY() });
    advance(1);
    EXPECT_EQ(row(3)->cellState(), SwipeCellState::Center);
    EXPECT_TRUE(boxes->selected.empty());
    // The row is now closed, so the same tap selects it.
    tapAt({ 60, table->rectForRow({ 0, 3 }).midY() });
    EXPECT_EQ(boxes->selected, (std::vector<long> { 3 }));
}

TEST_F(SwipeableTableViewCellTest, AnUpwardDragOnARowScrollsTheTable)
{
    // A 200-point vertical drag scrolls the table by 200 and no row slides sideways.
    placeDrag({ 200, 300 }, { 200, 100 });
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 200);
    for (const auto& cell : table->visibleCells())
        EXPECT_EQ(std::static_pointer_cast<SwipeableTableViewCell>(cell)->cellScrollView()->contentOffset(), Point(0, 0));
}

TEST_F(SwipeableTableViewCellTest, FromCodeAndAfterReuseTheRowsFollow)
{
    auto cell = row(0);
    cell->showRightUtilityButtons(true);
    // Showing the buttons with animation needs the clock to run; hiding without animation takes
    // effect at once.
    advance(1);
    EXPECT_EQ(cell->cellScrollView()->contentOffset(), Point(140, 0));
    cell->hideUtilityButtons(false);
    EXPECT_EQ(cell->cellScrollView()->contentOffset(), Point(0, 0));

    // An open row scrolled away comes back as a closed row on another row.
    cell->showRightUtilityButtons(false);
    // 1400 / 70 = row 20 at the top, so row 0's open cell leaves the screen and is reused for a
    // lower row.
    table->setContentOffset({ 0, 1400 });
    for (const auto& visible : table->visibleCells()) {
        auto swipeable = std::static_pointer_cast<SwipeableTableViewCell>(visible);
        EXPECT_EQ(swipeable->cellState(), SwipeCellState::Center);
        EXPECT_EQ(swipeable->cellScrollView()->contentOffset(), Point(0, 0));
    }
}

} // namespace
