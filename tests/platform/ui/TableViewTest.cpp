/*
 * Tests TableView's row layout, cell reuse, selection, reload, delete and handling of bad input.
 * TableRows is both data source and delegate: it has per-section counts (by default one section of
 * 100 rows), optional per-row and header heights, and it records each asked path, the number of
 * cells created, count queries and select/deselect events. makeTable attaches a table to the
 * ListFixture window and loads it. expectCellsMatchRows compares each visible cell's text,
 * selection, highlight and frame with its row, which catches a reused cell that kept stale state.
 * Rows default to 44 points in a 320x440 table, so ten rows show at a time and most expected
 * positions are multiples of 44.
 */
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include "ListFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ui;

std::string rowText(const IndexPath& p)
{
    // For example, {0, 7} gives "row 0.7".
    return "row " + std::to_string(p.section) + "." + std::to_string(p.row);
}

// TableRows by section; each cell's label names its row, and every third row
// carries a disclosure mark, so a reused cell that kept its last row's look
// shows up.
class TableRows : public TableViewDataSource, public TableViewDelegate {
public:
    long numberOfSections(TableView&) override { return static_cast<long>(counts.size()); }
    long numberOfRows(TableView&, long section) override
    {
        ++countAsks;
        // A section past the end of counts has no rows.
        return section < static_cast<long>(counts.size()) ? counts[static_cast<std::size_t>(section)] : 0;
    }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override
    {
        asked.push_back(path);
        // The path is recorded even when no cell is returned.
        if (returnNothing)
            return nullptr;
        auto cell = table.dequeueReusableCell("row");
        if (!cell) {
            cell = TableViewCell::create("row");
            ++created;
        }
        cell->textLabel()->setText(rowText(path));
        // Rows 0, 3, 6, and so on get a disclosure mark; the others are set to None explicitly so
        // a reused cell drops its previous mark.
        if (path.row % 3 == 0)
            cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        else
            cell->setAccessoryType(TableViewCellAccessoryType::None);
        return cell;
    }
    std::optional<double> heightForRow(TableView&, const IndexPath& path) override
    {
        // Rows without an entry return nullopt, which lets the table use its default height.
        if (auto it = heights.find(path); it != heights.end())
            return it->second;
        return std::nullopt;
    }
    // When headerHeight is unset this returns nullopt too.
    std::optional<double> heightForHeader(TableView&, long) override { return headerHeight; }
    std::shared_ptr<View> viewForHeader(TableView&, long section) override
    {
        // A new label on each call, named after its section.
        auto label = Label::create();
        label->setText("section " + std::to_string(section));
        return label;
    }
    void didSelectRow(TableView&, const IndexPath& path) override { events.push_back("select " + path.toString()); }
    void didDeselectRow(TableView&, const IndexPath& path) override { events.push_back("deselect " + path.toString()); }

    std::vector<long> counts { 100 };
    std::map<IndexPath, double> heights;
    std::optional<double> headerHeight;
    std::vector<IndexPath> asked;
    std::vector<std::string> events;
    int created { 0 };
    int countAsks { 0 };
    bool returnNothing { false };
};

class TableViewTest : public test::ListFixture {
protected:
    std::shared_ptr<TableView> makeTable(TableViewStyle style = TableViewStyle::Plain, Rect frame = { 0, 0, 320, 440 })
    {
        auto table = TableView::create(frame, style);
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        table->reloadData();
        advance(0);
        return table;
    }
    // Every cell on screen shows its own row, selected exactly when its row is.
    void expectCellsMatchRows(TableView& table)
    {
        // The selection is optional, so selected == path holds only when a row is selected and it
        // is this row.
        const auto selected = table.indexPathForSelectedRow();
        for (const auto& path : table.indexPathsForVisibleRows()) {
            auto cell = table.cellForRow(path);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->textLabel()->text(), rowText(path));
            EXPECT_EQ(cell->isSelected(), selected == path) << path.toString();
            EXPECT_FALSE(cell->isHighlighted());
            EXPECT_EQ(cell->frame(), table.rectForRow(path));
        }
    }

    std::shared_ptr<TableRows> rows = std::make_shared<TableRows>();
};

TEST_F(TableViewTest, OnlyRowsOnScreenHoldCellsAndReuseNeverShowsAStaleCell)
{
    auto table = makeTable();
    // 100 rows × 44 = 4400.
    EXPECT_EQ(table->contentSize(), Size(320, 4400));
    // 440 / 44 = 10 rows fully on screen.
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);
    table->selectRow({ 0, 2 }, false, TableViewScrollPosition::None);
    // The selection and highlight are set on row 2's cell; the highlight must not follow the cell
    // when it is reused.
    table->cellForRow({ 0, 2 })->setHighlighted(true, false);

    // Up to 30 flicks of 300 points, checking mid-momentum and at rest, until the list reaches its
    // end at 4400 - 440 = 3960.
    for (int i = 0; i < 30; ++i) {
        flick({ 160, 400 }, { 160, 100 }, 30);
        advance(0.05); // mid-momentum: cells come and go on every step
        expectCellsMatchRows(*table);
        advance(3);
        expectCellsMatchRows(*table);
        if (table->contentOffset().y >= table->maximumContentOffset().y)
            break;
    }
    // At the end, the last row, 99, has a cell.
    EXPECT_TRUE(table->cellForRow({ 0, 99 }));
    table->setContentOffset({ 0, 0 });
    expectCellsMatchRows(*table);
    // Row 2's selection survives being scrolled away and back on whatever cell now shows it.
    EXPECT_TRUE(table->cellForRow({ 0, 2 })->isSelected());
    EXPECT_EQ(table->cellForRow({ 0, 0 })->accessoryType(), TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(table->cellForRow({ 0, 1 })->accessoryType(), TableViewCellAccessoryType::None);
    // Ten rows show; a moving list needs one or two more, never a hundred.
    EXPECT_LE(rows->created, 13);
}

TEST_F(TableViewTest, VisibleCellForAnIndexPathOrNone)
{
    auto table = makeTable();
    auto cell = table->cellForRow({ 0, 3 });
    ASSERT_TRUE(cell);
    EXPECT_EQ(table->indexPathForCell(*cell), IndexPath(0, 3));
    EXPECT_FALSE(table->cellForRow({ 0, 50 }));  // off screen
    EXPECT_FALSE(table->cellForRow({ 0, 100 })); // past the end
    EXPECT_FALSE(table->cellForRow({ 3, 0 }));
    EXPECT_FALSE(table->cellForRow({ -1, -1 }));
    auto loose = TableViewCell::create("row");
    EXPECT_FALSE(table->indexPathForCell(*loose));
    // y = 309 falls inside row 7, which spans 308 to 352.
    EXPECT_EQ(table->indexPathForRowAtPoint({ 10, 44 * 7 + 1 }), IndexPath(0, 7));
    // 5000 is past the 4400-point content.
    EXPECT_FALSE(table->indexPathForRowAtPoint({ 10, 5000 }));
}

TEST_F(TableViewTest, PlainAndGroupedSectionsPlaceHeadersRowsAndFooters)
{
    rows->counts = { 3, 2 };
    // Row 1.1 is 100 high; all other rows keep 44.
    rows->heights[{ 1, 1 }] = 100;
    rows->headerHeight = 30;
    auto header = View::create({ 0, 0, 10, 50 });

    auto grouped = makeTable(TableViewStyle::Grouped);
    grouped->setTableHeaderView(header);
    grouped->reloadData();
    grouped->layoutIfNeeded();
    // header view 50, then per section: header 30, rows, footer 10 (the grouped default).
    EXPECT_EQ(grouped->rectForRow({ 0, 0 }), Rect(0, 80, 320, 44));
    // Section 0 rows 3 × 44 = 132, then footer 10 and section 1 header 30: 80 + 132 + 10 + 30 =
    // 252.
    EXPECT_EQ(grouped->rectForRow({ 1, 0 }), Rect(0, 80 + 132 + 10 + 30, 320, 44));
    EXPECT_EQ(grouped->rectForRow({ 1, 1 }).height(), 100);
    // Section 1's rows are 44 + 100 = 144, for 406 in all.
    EXPECT_EQ(grouped->contentSize().height, 50 + 30 + 132 + 10 + 30 + 144 + 10);
    // The header view keeps its height of 50 and is stretched to the table's width.
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 50));
    auto sectionHeader = std::dynamic_pointer_cast<Label>(grouped->headerViewForSection(1));
    ASSERT_TRUE(sectionHeader);
    EXPECT_EQ(sectionHeader->text(), "section 1");
    // Taken out so that the plain table below is the only one in the window; both use the same
    // rows.
    grouped->removeFromSuperview();

    // Plain: no footers by default, and a section's header stays on top while
    // its rows scroll under it.
    auto plain = makeTable(TableViewStyle::Plain, { 0, 0, 320, 100 });
    // No table header and no footers: 30 + 132 + 30 = 192.
    EXPECT_EQ(plain->rectForRow({ 1, 0 }), Rect(0, 30 + 132 + 30, 320, 44));
    plain->setContentOffset({ 0, 60 });
    // At offset 60, section 0's header is pinned to the top of the visible area.
    EXPECT_EQ(plain->headerViewForSection(0)->frame().y(), 60);
    plain->setContentOffset({ 0, 150 }); // section 0's rows end at 162: pushed up by section 1
    // Pinned at 150 it would end at 180, past section 0's rows, which end at 162, so it moves up
    // to 132 and section 1's header sits at 162.
    EXPECT_EQ(plain->headerViewForSection(0)->frame().y(), 162 - 30);
    EXPECT_EQ(plain->headerViewForSection(1)->frame().y(), 162);
}

TEST_F(TableViewTest, ATapSelectsARowAndADragDoesNot)
{
    auto table = makeTable();
    // y = 196 falls inside row 4.
    down({ 100, 44 * 4 + 20 });
    up({ 100, 44 * 4 + 20 });
    EXPECT_EQ(rows->events, (std::vector<std::string> { "select 0.4" }));
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 4));
    EXPECT_TRUE(table->cellForRow({ 0, 4 })->isSelected());

    // A finger resting on a row highlights it; the next tap moves the selection.
    down({ 100, 44 * 6 + 20 });
    // Holding for 0.3 s highlights the row before the finger lifts.
    advance(0.3);
    EXPECT_TRUE(table->cellForRow({ 0, 6 })->isHighlighted());
    up({ 100, 44 * 6 + 20 });
    EXPECT_FALSE(table->cellForRow({ 0, 6 })->isHighlighted());
    // Selecting a new row first deselects the old one, and the delegate hears both in that order.
    EXPECT_EQ(rows->events, (std::vector<std::string> { "select 0.4", "deselect 0.4", "select 0.6" }));
    EXPECT_FALSE(table->cellForRow({ 0, 4 })->isSelected());

    rows->events.clear();
    flick({ 100, 300 }, { 100, 100 });
    // The momentum ends before the next touch.
    advance(3);
    down({ 100, 300 });
    advance(0.3);
    // A press that is held and then slides 100 points is a drag, so lifting the finger selects
    // nothing.
    slide({ 100, 300 }, { 100, 200 });
    up({ 100, 200 });
    EXPECT_TRUE(rows->events.empty());
    expectCellsMatchRows(*table);

    table->setAllowsSelection(false);
    // With selection off, a tap sends no events.
    tapAt({ 100, 100 });
    EXPECT_TRUE(rows->events.empty());
}

TEST_F(TableViewTest, SelectionFromCodeScrollsToTheMiddleAndIsCheckedAgainstTheRows)
{
    auto table = makeTable();
    table->selectRow({ 0, 50 }, true, TableViewScrollPosition::Middle);
    advance(1);
    // Row 50's middle is 44 × 50 + 22 = 2222, and half the 440-point height is 220, so the offset
    // is 2002.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 44 * 50 + 22 - 220);
    EXPECT_TRUE(table->cellForRow({ 0, 50 })->isSelected());
    EXPECT_TRUE(rows->events.empty()); // code does not tell the delegate

    // Near the end the middle is out of reach: the list stops at its end.
    table->selectRow({ 0, 99 }, false, TableViewScrollPosition::Middle);
    // Centring row 99 would need 4356 + 22 - 220 = 4158, past the 3960 limit, so the offset stops
    // at the limit.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 4400 - 440);

    test::LogCapture logs;
    const Point before = table->contentOffset();
    // Past the end, missing section, negative row, negative section: each of the three calls must
    // leave the selection and offset alone.
    for (const IndexPath& bad : { IndexPath(0, 100), IndexPath(1, 0), IndexPath(0, -1), IndexPath(-3, 2) }) {
        table->selectRow(bad, false, TableViewScrollPosition::Middle);
        table->scrollToRow(bad, TableViewScrollPosition::Top, false);
        table->deselectRow(bad, false);
    }
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 99));
    EXPECT_EQ(table->contentOffset(), before);
    EXPECT_TRUE(logs.contains("no row 0.100 to select"));

    table->deselectRow({ 0, 99 }, true);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_FALSE(table->cellForRow({ 0, 99 })->isSelected());
}

TEST_F(TableViewTest, ReloadDataAsksAgainClearsTheSelectionAndKeepsTheOffsetInRange)
{
    auto table = makeTable();
    // Offset 3000 and row 70 are both beyond what 20 rows can hold.
    table->setContentOffset({ 0, 3000 });
    table->selectRow({ 0, 70 }, false, TableViewScrollPosition::None);
    rows->counts = { 20 };
    table->reloadData();
    // 20 × 44 = 880.
    EXPECT_EQ(table->contentSize().height, 880);
    // The old offset is more than the new maximum of 440, so it is pulled back to 440.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 880 - 440);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // 440 / 44 = row 10 at the top.
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), IndexPath(0, 10));
    expectCellsMatchRows(*table);

    rows->counts = {};
    // With no sections there is nothing to scroll, so the offset returns to zero.
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
}

TEST_F(TableViewTest, ReloadRowsAsksOnlyForThoseRows)
{
    auto table = makeTable();
    table->selectRow({ 0, 3 }, false, TableViewScrollPosition::None);
    auto old = table->cellForRow({ 0, 3 });
    rows->asked.clear();
    // Row 3 grows to 80 before it is reloaded.
    rows->heights[{ 0, 3 }] = 80;
    test::LogCapture logs;
    // Row 60 is off screen and section 5 does not exist, so only row 3 is asked for a cell.
    table->reloadRows({ { 0, 3 }, { 0, 60 }, { 5, 5 } }, TableViewRowAnimation::Automatic);
    EXPECT_EQ(rows->asked, (std::vector<IndexPath> { { 0, 3 } }));
    // Row 4 now starts after three 44-point rows plus the 80-point row: 132 + 80 = 212.
    EXPECT_EQ(table->rectForRow({ 0, 4 }).y(), 44 * 3 + 80);
    // Reloading the selected row drops the selection.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    expectCellsMatchRows(*table);

    // Counts that changed behind the table's back: the whole table reloads.
    rows->counts = { 5 };
    // The data source now reports 5 rows where the table held 100, so the table reloads
    // everything.
    table->reloadRows({ { 0, 1 } }, TableViewRowAnimation::None);
    EXPECT_EQ(table->numberOfRows(0), 5);
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 5u);
    EXPECT_TRUE(logs.contains("reloading the whole table"));
}

TEST_F(TableViewTest, DeleteRowsMovesTheRowsBelowAndTheirSelectionUp)
{
    auto table = makeTable();
    table->selectRow({ 0, 6 }, false, TableViewScrollPosition::None);
    auto cellOfRow6 = table->cellForRow({ 0, 6 });
    // The data source drops two rows before deleteRows, so its count agrees with the table's.
    rows->counts = { 98 };
    rows->asked.clear();
    table->deleteRows({ { 0, 2 }, { 0, 4 } }, TableViewRowAnimation::Left);
    EXPECT_EQ(table->numberOfRows(0), 98);
    // Row 6 moves up past the two deleted rows above it, to row 4, and keeps its selection and its
    // cell.
    EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath(0, 4));
    EXPECT_EQ(table->cellForRow({ 0, 4 }), cellOfRow6);
    // 4 × 44 = 176.
    EXPECT_EQ(cellOfRow6->frame().y(), 44 * 4);
    // Two rows came in at the bottom; the moved ones were not asked again.
    EXPECT_EQ(rows->asked, (std::vector<IndexPath> { { 0, 8 }, { 0, 9 } }));

    // A data source that did not drop the rows gets a full reload, not a crash.
    test::LogCapture logs;
    // The count stays 98 while the table expects 97 after one delete.
    table->deleteRows({ { 0, 0 } }, TableViewRowAnimation::Left);
    EXPECT_TRUE(logs.contains("reloading the whole table"));
    EXPECT_EQ(table->numberOfRows(0), 98);
    table->layoutIfNeeded();
    expectCellsMatchRows(*table);
}

TEST_F(TableViewTest, MissingDataSourceOrCellsLeaveRowsEmpty)
{
    auto table = makeTable();
    // The test drops its only owning reference; the table is then expected to report no sections,
    // so it must not keep the data source alive.
    rows.reset();
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->visibleCells().empty());
    // A tap on the empty table must be handled without any rows.
    tapAt({ 100, 100 });

    rows = std::make_shared<TableRows>();
    rows->returnNothing = true;
    table->setDataSource(rows);
    test::LogCapture logs;
    table->reloadData();
    EXPECT_TRUE(table->visibleCells().empty());
    // A nil cell is logged by its path and leaves that row without a cell.
    EXPECT_TRUE(logs.contains("no cell for 0.0"));
}

TEST_F(TableViewTest, CountsNoListCanHaveAreCut)
{
    struct Endless : TableViewDataSource {
        long numberOfSections(TableView&) override { return 3; }
        // LONG_MAX rows in each of three sections, more than a table can lay out.
        long numberOfRows(TableView&, long) override { return std::numeric_limits<long>::max(); }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath&) override { return TableViewCell::create(); }
    };
    auto endless = std::make_shared<Endless>();
    auto table = TableView::create({ 0, 0, 320, 440 });
    table->setDataSource(endless);
    window->addSubview(table);
    test::LogCapture logs;
    table->reloadData();
    // The first section is cut to kMaximumCount and the next one is left with no rows.
    EXPECT_EQ(table->numberOfRows(0), TableView::kMaximumCount);
    EXPECT_EQ(table->numberOfRows(1), 0);
    // Without a delegate rows keep the default height, so ten show.
    EXPECT_EQ(table->visibleCells().size(), 10u);
    EXPECT_TRUE(logs.contains("is more than the table shows"));
}

TEST_F(TableViewTest, SeparatorsFollowTheTable)
{
    auto table = makeTable();
    auto cell = table->cellForRow({ 0, 0 });
    EXPECT_TRUE(cell->isSeparatorShown());
    // Cells follow the table's separator style only after the next layout pass.
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->layoutIfNeeded();
    EXPECT_FALSE(cell->isSeparatorShown());
}

} // namespace
