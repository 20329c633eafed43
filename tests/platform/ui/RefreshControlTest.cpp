#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include "ListFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace ui;

class Rows : public TableViewDataSource {
public:
    long numberOfRows(TableView&, long) override { return count; }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, const IndexPath&) override
    {
        auto cell = table.dequeueReusableCell("r");
        return cell ? cell : TableViewCell::create("r");
    }
    long count { 30 };
};

class RefreshControlTest : public test::ListFixture {
protected:
    void SetUp() override
    {
        ListFixture::SetUp();
        table = TableView::create({ 0, 0, 320, 440 });
        table->setDataSource(rows);
        window->addSubview(table);
        table->reloadData();
        advance(0);
    }
    // A finger pulling the content down from near the top by `distance`.
    void pullDown(double distance)
    {
        down({ 160, 20 });
        slide({ 160, 20 }, { 160, 20 + distance });
        advance(0.2);
        up({ 160, 20 + distance });
    }
    void pushUp(double distance)
    {
        down({ 160, 420 });
        slide({ 160, 420 }, { 160, 420 - distance });
        advance(0.2);
        up({ 160, 420 - distance });
    }

    static std::shared_ptr<RefreshControl> attachHeader(const std::shared_ptr<ScrollView>& scroll, std::function<void()> action)
    {
        return RefreshControl::attach(scroll, RefreshControl::Edge::Top, { "pull", "release", "refreshing" }, std::move(action));
    }
    static std::shared_ptr<RefreshControl> attachFooter(const std::shared_ptr<ScrollView>& scroll, std::function<void()> action)
    {
        return RefreshControl::attach(scroll, RefreshControl::Edge::Bottom, { "more", "let go", "loading" }, std::move(action));
    }

    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<TableView> table;
    int refreshes { 0 };
};

TEST_F(RefreshControlTest, APullFiresTheRefreshActionOnceACallFromCodeNever)
{
    auto header = attachHeader(table, [this] { ++refreshes; });
    ASSERT_TRUE(header);

    header->beginRefreshing();
    EXPECT_TRUE(header->isRefreshing());
    EXPECT_EQ(table->contentOffset(), Point(0, -RefreshControl::kTopHeight));
    EXPECT_EQ(table->contentInset().top, RefreshControl::kTopHeight);
    header->endRefreshing();
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
    EXPECT_EQ(table->contentInset().top, 0);
    EXPECT_EQ(refreshes, 0);

    // A short pull springs back and loads nothing.
    pullDown(60);
    advance(1);
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(table->contentOffset(), Point(0, 0));

    down({ 160, 20 });
    slide({ 160, 20 }, { 160, 320 });
    EXPECT_EQ(header->statusText(), "release");
    EXPECT_EQ(refreshes, 0); // not before the finger lifts
    advance(0.2);
    up({ 160, 320 });
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(header->isRefreshing());
    advance(1);
    EXPECT_EQ(table->contentOffset(), Point(0, -RefreshControl::kTopHeight)); // rests showing the strip

    // Pulled again while it loads: still the one refresh.
    pullDown(300);
    advance(1);
    EXPECT_EQ(refreshes, 1);

    header->endRefreshing();
    advance(1);
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
    pullDown(300);
    EXPECT_EQ(refreshes, 2);
}

TEST_F(RefreshControlTest, EndingDuringTheBounceLandsAtTheTop)
{
    std::shared_ptr<RefreshControl> header;
    header = attachHeader(table, [&] { header->endRefreshing(); });
    pullDown(300);
    EXPECT_FALSE(header->isRefreshing());
    advance(1);
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
    EXPECT_EQ(table->contentInset().top, 0);
}

TEST_F(RefreshControlTest, HeaderWorksOnShortContentAndIsAttachedOnce)
{
    auto scroll = ScrollView::create({ 0, 0, 320, 400 });
    scroll->setContentSize({ 320, 100 });
    window->addSubview(scroll);
    auto header = attachHeader(scroll, [this] { ++refreshes; });
    EXPECT_EQ(attachHeader(scroll, [] {}), header);
    EXPECT_EQ(RefreshControl::attachedTo(*scroll, RefreshControl::Edge::Top), header);
    pullDown(300);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshControlTest, DestroyedScrollViewWhileRefreshingIsHarmless)
{
    auto header = attachHeader(table, [this] { ++refreshes; });
    pullDown(300);
    table->removeFromSuperview();
    table.reset();
    advance(1);
    header->endRefreshing(); // the header outlives its table here
    EXPECT_FALSE(header->isRefreshing());
}

TEST_F(RefreshControlTest, FooterFiresWhenTheUserPullsPastTheEndOnly)
{
    auto footer = attachFooter(table, [this] { ++refreshes; });
    EXPECT_EQ(footer->frame().y(), 30 * 44);

    footer->beginRefreshing();
    footer->endRefreshing();
    EXPECT_EQ(refreshes, 0);

    // To the end of the list, and further up until the strip shows whole.
    table->setContentOffset(table->maximumContentOffset());
    pushUp(60);
    advance(1);
    EXPECT_EQ(refreshes, 0);
    pushUp(300);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(footer->isRefreshing());
    advance(1);
    // It rests with the strip in view under the last row.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 30 * 44 + RefreshControl::kBottomHeight - 440);
    pushUp(300);
    EXPECT_EQ(refreshes, 1);

    // The next page came in: the strip moves under it.
    rows->count = 40;
    table->reloadData();
    footer->endRefreshing();
    EXPECT_EQ(footer->frame().y(), 40 * 44);
    EXPECT_EQ(table->contentInset().bottom, 0);

    // Hidden: the last page is in; nothing fires.
    footer->setHidden(true);
    table->setContentOffset(table->maximumContentOffset());
    pushUp(300);
    advance(1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(RefreshControlTest, ThePageAPullUpBroughtShowsUnderTheOldEndWhetherItCameDuringOrAfterTheBounce)
{
    auto footer = attachFooter(table, [this] { ++refreshes; });
    const double oldEnd = 30 * 44; // where the next page's first row goes
    for (const bool afterTheBounce : { false, true }) {
        SCOPED_TRACE(afterTheBounce ? "after the bounce" : "during the bounce");
        rows->count = 30;
        table->reloadData();
        table->setContentOffset(table->maximumContentOffset());
        pushUp(300);
        ASSERT_TRUE(footer->isRefreshing());
        if (afterTheBounce)
            advance(1);
        // As a screen answers: the strip stops, then the rows come in. The
        // list stays where it was, the new page's first row where the strip
        // was, neither back over it nor on through the new page.
        const double shown = table->contentOffset().y;
        footer->endRefreshing();
        rows->count = 40;
        table->reloadData();
        advance(1);
        EXPECT_FALSE(table->isDecelerating());
        EXPECT_EQ(table->contentOffset().y, shown);
        EXPECT_GT(shown + 440, oldEnd + 20);
    }
}

TEST_F(RefreshControlTest, FooterUnderShortContentSitsAtTheBottomEdge)
{
    rows->count = 3;
    table->reloadData();
    auto footer = attachFooter(table, [this] { ++refreshes; });
    EXPECT_EQ(footer->frame().y(), 440);
    pushUp(300);
    EXPECT_EQ(refreshes, 1);
    advance(1);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, RefreshControl::kBottomHeight);
    footer->endRefreshing(); // no rows came: the content eases back
    advance(1);
    EXPECT_EQ(table->contentOffset(), Point(0, 0));
}

} // namespace
