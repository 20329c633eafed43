/*
 * Tests the application's refresh strips. attachRefreshHeader and attachLoadMoreFooter put
 * RefreshControls on a scroll view's top and bottom edges with the app's status words.
 * endStripLater schedules the end of one strip, optionally reloading the table and first calling a
 * member function of an owner that it holds by weak_ptr. TurningList builds a table in a window
 * with both strips refreshing. Its StripRows data source logs to a StripOwner whether the header
 * was still refreshing at each reload. The tests check timing, order of steps, which strip stops,
 * and that a cancelled end or one whose owner is gone does nothing.
 */
#include "view/RefreshStrips.h"

#include "platform/core/MainLoop.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::RefreshControl;

class RefreshStripsTest : public test::CoreFixture {};
TEST_F(RefreshStripsTest, TheApplicationsWordsOnBothStripsOfOneList)
{
    auto window = ui::Window::create({ 0, 0, 320, 568 });
    auto scroll = ui::ScrollView::create({ 0, 0, 320, 400 });
    scroll->setContentSize({ 320, 1000 });
    window->addSubview(scroll);
    // Attaching a header a second time returns the same control (checked below), so there is one
    // strip per edge.
    auto header = attachRefreshHeader(scroll, [] {});
    auto footer = attachLoadMoreFooter(scroll, [] {});
    ASSERT_TRUE(header && footer);
    EXPECT_NE(header, footer);
    EXPECT_EQ(RefreshControl::attachedTo(*scroll, RefreshControl::Edge::Top), header);
    EXPECT_EQ(RefreshControl::attachedTo(*scroll, RefreshControl::Edge::Bottom), footer);
    EXPECT_EQ(attachRefreshHeader(scroll, [] {}), header);

    EXPECT_EQ(header->statusText(), "下拉刷新");
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
    // While refreshing, each strip shows its busy words. After endRefreshing the idle words
    // return.
    header->beginRefreshing();
    footer->beginRefreshing();
    EXPECT_EQ(header->statusText(), "正在刷新…");
    EXPECT_EQ(footer->statusText(), "正在加载…");
    header->endRefreshing();
    footer->endRefreshing();
    EXPECT_EQ(header->statusText(), "下拉刷新");
    // Ending the strips leaves no content inset behind on either edge.
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

// An owner who notes what happens to its list, in order.
struct StripOwner {
    // Entries are appended in the order events happen, so the expected vectors also check the
    // order.
    std::vector<std::string> heard;
    void first() { heard.push_back("first"); }
};

// Notes each reload, and whether the header still turned then.
struct StripRows : ui::TableViewDataSource {
    // This raw pointer is set by TurningList, which owns both this object and the owner, so the
    // owner outlives its use here.
    StripOwner* owner { nullptr };
    std::shared_ptr<RefreshControl> header;
    // The tests treat each call here as one reload. The text it logs shows whether the header was
    // still refreshing at that moment.
    long numberOfSections(ui::TableView&) override
    {
        owner->heard.push_back(header->isRefreshing() ? "reload while turning" : "reload after");
        return 1;
    }
    long numberOfRows(ui::TableView&, long) override { return 0; }
    // With zero rows no cell is ever requested, so null is never handed to the table.
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath&) override { return nullptr; }
};

// A list in a window with both strips turning, and its owner.
struct TurningList {
    TurningList()
    {
        window->addSubview(table);
        header = attachRefreshHeader(table, [] {});
        footer = attachLoadMoreFooter(table, [] {});
        rows->owner = owner.get();
        rows->header = header;
        table->setDataSource(rows);
        // Both strips start refreshing. runPending then flushes any queued work, and the log is
        // cleared so each case starts empty.
        header->beginRefreshing();
        footer->beginRefreshing();
        core::MainLoop::main().runPending();
        owner->heard.clear();
    }

    // Members are initialised in declaration order before the constructor body, so window, table,
    // owner and rows already exist when the body runs.
    std::shared_ptr<ui::Window> window = ui::Window::create({ 0, 0, 320, 568 });
    std::shared_ptr<ui::TableView> table = ui::TableView::create({ 0, 0, 320, 400 });
    std::shared_ptr<RefreshControl> header;
    std::shared_ptr<RefreshControl> footer;
    std::shared_ptr<StripOwner> owner = std::make_shared<StripOwner>();
    std::shared_ptr<StripRows> rows = std::make_shared<StripRows>();
};

TEST_F(RefreshStripsTest, AStripEndsAfterItsDelayOrOnTheNextTurnReloadingFirstAsAsked)
{
    using Edge = RefreshControl::Edge;
    using Heard = std::vector<std::string>;
    const struct {
        const char* name;
        // Fields left out take their defaults. The "{}" case goes down the no-delay branch below,
        // and "the header alone" turns reload off, so nothing is heard.
        StripEnd end;
        bool withFirst;
        Heard heard;
    } cases[] = {
        { "the header, reloading", { .after = 0.5 }, false, { "reload while turning" } },
        { "the footer, reloading", { .after = 0.5, .edge = Edge::Bottom }, false, { "reload while turning" } },
        { "the header alone", { .after = 0.5, .reload = false }, false, {} },
        { "the next turn, the owner's step first", {}, true, { "first", "reload while turning" } },
        { "a delay, the owner's step first", { .after = 0.5 }, true, { "first", "reload while turning" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TurningList list;
        // The overload that takes a member-function pointer calls it on the owner before the
        // reload, which gives the "first" entry.
        auto end = c.withFirst
            ? endStripLater(std::weak_ptr<StripOwner>(list.owner), list.table, c.end, &StripOwner::first)
            : endStripLater(std::weak_ptr<StripOwner>(list.owner), list.table, c.end);
        // With a delay, runPending first shows the end is not simply queued for the next turn. One
        // hundredth before its time nothing is heard and both strips still refresh; the final 0.01
        // brings it due.
        if (c.end.after > 0) {
            core::MainLoop::main().runPending();
            advance(c.end.after - 0.01);
            EXPECT_TRUE(list.owner->heard.empty()) << "before its time";
            EXPECT_TRUE(list.header->isRefreshing() && list.footer->isRefreshing());
            advance(0.01);
        } else {
            // Without a delay nothing happens during the call itself. The next runPending performs
            // the end.
            EXPECT_TRUE(list.owner->heard.empty()) << "not at once";
            core::MainLoop::main().runPending();
        }
        // Every reload is heard as "reload while turning", so the reload comes before the strip is
        // stopped, including in the footer case.
        EXPECT_EQ(list.owner->heard, c.heard);
        // Only the chosen edge's strip stops, and the other strip keeps refreshing.
        const bool top = c.end.edge == Edge::Top;
        EXPECT_FALSE((top ? list.header : list.footer)->isRefreshing());
        EXPECT_TRUE((top ? list.footer : list.header)->isRefreshing());
    }
}

TEST_F(RefreshStripsTest, AStripsEndDoesNothingOnceItsOwnerIsGoneOrItIsCancelled)
{
    // The same checks run for an end on the next turn and for a delayed end.
    for (const double after : { 0.0, 0.5 }) {
        SCOPED_TRACE(after);
        TurningList list;
        auto cancelled = endStripLater(std::weak_ptr<StripOwner>(list.owner), list.table, { .after = after }, &StripOwner::first);
        EXPECT_TRUE(cancelled.isPending());
        // Cancelling before the end is due means that neither the owner's step nor a reload
        // happens once the time passes.
        cancelled.cancel();
        advance(after);
        core::MainLoop::main().runPending();
        EXPECT_TRUE(list.owner->heard.empty());
        EXPECT_TRUE(list.header->isRefreshing());

        auto gone = std::make_shared<StripOwner>();
        // The handle is kept in ofGone, so only the owner's expiry can stop this end. Its weak_ptr
        // is expired before the end is due.
        auto ofGone = endStripLater(std::weak_ptr<StripOwner>(gone), list.table, { .after = after });
        gone.reset();
        advance(after);
        core::MainLoop::main().runPending();
        // rows still logs to list.owner, so an unwanted reload from the ownerless end would show
        // up here.
        EXPECT_TRUE(list.owner->heard.empty());
        EXPECT_TRUE(list.header->isRefreshing());
    }
}

} // namespace
