/*
 * Tests that a CustomTableView passes touch phases to a TouchTableViewDelegate it holds by
 * weak_ptr, and that it still selects rows through its own data source and delegate. The fixture's
 * open builds a key window and the table, with one Rows object as both data source and delegate,
 * and lays the table out. tapOnTable touches one fixed point and then advances the fixture's
 * clock. The first test uses a delegate that logs two phases. The second uses a delegate that
 * overrides nothing and then destroys it.
 */
#include "view/CustomTableView.h"

#include "view/TouchTableViewDelegate.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

// Serves twenty rows under the single reuse identifier "row". cellForRow makes a new cell only
// when the table's pool returns none. didSelectRow records the selected row numbers in order.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    long numberOfRows(ui::TableView&, long) override { return 20; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath&) override
    {
        auto cell = table.dequeueReusableCell("row");
        return cell ? cell : ui::TableViewCell::create("row");
    }
    void didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) override { selected.push_back(indexPath.row); }
    std::vector<long> selected;
};

// Only began and ended are overridden, so a moved phase leaves no entry. The first test's expected
// {"began", "ended"} depends on that.
struct TouchLog : TouchTableViewDelegate {
    void tableViewTouchesBegan(ui::TableView&, const ui::Touches&, const ui::Event&) override { phases.push_back("began"); }
    void tableViewTouchesEnded(ui::TableView&, const ui::Touches&, const ui::Event&) override { phases.push_back("ended"); }
    std::vector<std::string> phases;
};

// Overrides nothing, so every touch callback falls back to the base class's behaviour.
struct Silent : TouchTableViewDelegate {};

class CustomTableViewTest : public test::CoreFixture {
protected:
    // The table over `rows`, telling `touches` its touches.
    void open(std::weak_ptr<TouchTableViewDelegate> touches)
    {
        window = ui::Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        // The touch delegate arrives as a weak_ptr, so the table does not keep it alive. The
        // second test relies on this when it resets its only strong reference.
        table = CustomTableView::create({ 0, 0, 320, 400 }, ui::TableViewStyle::Plain, std::move(touches));
        rows = std::make_shared<Rows>();
        table->setDataSource(rows);
        table->setDelegate(rows);
        window->addSubview(table);
        // The rows are laid out before any tap, so hit-testing can find a row at the tapped point.
        table->layoutIfNeeded();
    }
    void tapOnTable()
    {
        // On the table's own area below the last visible row's content.
        window->sendTouch(ui::TouchPhase::Began, { 100, 60 });
        // The tests expect this point to select row 1.
        window->sendTouch(ui::TouchPhase::Ended, { 100, 60 });
        // One unit of the fixture's clock passes before any test checks the selection.
        advance(1);
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<CustomTableView> table;
    std::shared_ptr<Rows> rows;
};

TEST_F(CustomTableViewTest, TouchesReachTheDelegateAndTheTableStillSelects)
{
    auto log = std::make_shared<TouchLog>();
    open(log);
    // The handlers are called directly with empty touches and an empty event. touchesMoved is
    // called as well, but it must not add an entry.
    table->touchesBegan({}, {});
    table->touchesMoved({}, {});
    table->touchesEnded({}, {});
    EXPECT_EQ(log->phases, (std::vector<std::string> { "began", "ended" }));

    // Overriding the touch handlers must not stop the table's own row selection.
    tapOnTable();
    EXPECT_EQ(rows->selected, (std::vector<long> { 1 }));
}

TEST_F(CustomTableViewTest, ASilentOrGoneDelegateLeavesAPlainTable)
{
    auto silent = std::make_shared<Silent>();
    open(silent);
    tapOnTable();
    EXPECT_EQ(rows->selected, (std::vector<long> { 1 }));
    // This drops the only strong reference, so the table's weak_ptr expires. A later direct call
    // and a real tap must still work, and the tap makes a second selection.
    silent.reset();
    table->touchesBegan({}, {});
    tapOnTable();
    EXPECT_EQ(rows->selected.size(), 2u);
}

} // namespace
