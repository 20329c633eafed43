/*
 * Drives the list steps of app::ScriptRunner (scroll, swipe, pull and pull up) against a 50-row
 * table filling a 320 by 568 window. The fixture fills the table from Rows, wraps the window in an
 * automation::Driver, builds the runner from that driver, and collects every report line the
 * runner emits. A run returns 0 when all steps pass and 1 when a well-formed step fails while
 * running. It returns 2 when a malformed line makes the runner refuse the whole script before any
 * step runs. The tests attach a refresh header or a load-more footer only when they need one.
 */
#include "app/ScriptRunner.h"

#include "platform/automation/Driver.h"
#include "platform/core/MainLoop.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"
#include "view/RefreshStrips.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace ui;

class Rows : public TableViewDataSource {
public:
    // Fifty rows, numbered 0 to 49, so a scroll can find row 40 but a search for row 99 must fail.
    long numberOfRows(TableView&, long) override { return 50; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath& path) override
    {
        // Reuses a cell with the "row" identifier when the table hands one back, otherwise makes a
        // new one; either way its label is reset to this row's number.
        auto cell = table.dequeueReusableCell("row");
        if (!cell)
            cell = TableViewCell::create("row");
        cell->textLabel()->setText("频道 " + std::to_string(path.row));
        return cell;
    }
};

class ScriptRunnerListTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        window = Window::create({ 0, 0, 320, 568 });
        window->makeKeyAndVisible();
        table = TableView::create({ 0, 0, 320, 568 });
        table->setDataSource(rows);
        window->addSubview(table);
        table->reloadData();
        // The driver is set up on the window before the runner is built from it.
        driver = automation::Driver(window);
        runner.emplace(driver);
        runner->on_report = [this](const std::string& line) { reports.push_back(line); };
    }
    void TearDown() override
    {
        // The runner is released first, then the table and the window, all before the core fixture
        // tears down.
        runner.reset();
        table.reset();
        window.reset();
        CoreFixture::TearDown();
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
    automation::Driver driver;
    std::optional<app::ScriptRunner> runner;
    std::vector<std::string> reports;
};

TEST_F(ScriptRunnerListTest, ScrollSwipeAndPullSteps)
{
    int refreshes = 0;
    // The line is well formed, so the missing refresh header shows as a run-time failure, code 1,
    // not a refusal with 2.
    EXPECT_EQ(runner->runText("pull\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: no visible list can be pulled to refresh");

    // With a refresh header attached, pull runs the header's action; scroll, expect and swipe on
    // row 40 must also pass for the run to return 0.
    attachRefreshHeader(table, [&] { ++refreshes; });
    EXPECT_EQ(runner->runText("scroll \"频道 40\"\nexpect \"频道 40\"\nswipe \"频道 40\" down\npull\n"), 0)
        << (reports.empty() ? "" : reports.back());
    // The single pull step triggered exactly one refresh.
    EXPECT_EQ(refreshes, 1);

    EXPECT_EQ(runner->runText("scroll \"频道 99\"\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: scrolling the list never showed \"频道 99\"");
    EXPECT_EQ(runner->runText("swipe \"nothing\" left\n"), 1);
    // sideways asks for a horizontal list, and this table only scrolls vertically, so no list can
    // bring row 40 into view that way.
    EXPECT_EQ(runner->runText("scroll \"频道 40\" sideways\n"), 1) << "the list scrolls up and down only";
    EXPECT_EQ(reports.back(), "line 1: scrolling the lists sideways never showed \"频道 40\"");
}

TEST_F(ScriptRunnerListTest, PullUpLoadsMoreAndReturnsOnceTheFooterHasLoaded)
{
    EXPECT_EQ(runner->runText("pull up\n"), 1);
    EXPECT_EQ(reports.back(), "line 1: no visible list can be pulled up to load more");

    // The next page takes a second to come.
    int loads = 0;
    std::shared_ptr<RefreshControl> footer;
    core::DelayedCall nextPage;
    // Each load is counted, and the footer stops refreshing only one second later through a
    // delayed call; run returning 0 with the footer no longer refreshing shows that pull up waited
    // for the load to finish.
    footer = attachLoadMoreFooter(table, [&] {
        ++loads;
        // nextPage holds the delayed call; footer is captured by reference, so the call reads the
        // footer assigned above.
        nextPage = core::MainLoop::main().after(1, [&] { footer->endRefreshing(); });
    });
    EXPECT_EQ(runner->runText("pull up\nexpect \"频道 49\"\n"), 0) << (reports.empty() ? "" : reports.back());
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(footer->isRefreshing());

    // A footer hidden after the last page cannot be pulled.
    footer->setHidden(true);
    // A hidden footer makes pull up fail at run time, and its load action is not called again.
    EXPECT_EQ(runner->runText("pull up\n"), 1);
    EXPECT_EQ(loads, 1);
}

TEST_F(ScriptRunnerListTest, MalformedListStepsAreRefusedBeforeRunning)
{
    // Each line breaks the grammar: a swipe with no direction or an unknown one, an unquoted text,
    // a scroll with no text, extra words after pull or pull up, pull down, and scroll with left or
    // trailing words. Every one of them is refused with 2.
    for (const char* bad : { "swipe \"x\"\n", "swipe \"x\" sideways\n", "swipe x left\n", "scroll\n", "pull now\n",
             "pull up now\n", "pull down\n",
             "scroll \"x\" left\n", "scroll \"x\" sideways now\n" }) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(runner->runText(bad), 2);
    }
}

} // namespace
