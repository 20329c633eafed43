#include "view/RefreshStrips.h"

#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include "support/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

using ui::RefreshControl;

class RefreshStripsTest : public test::CoreFixture {};

TEST_F(RefreshStripsTest, TheApplicationsWordsOnBothStripsOfOneList)
{
    auto window = ui::Window::create({ 0, 0, 320, 568 });
    auto scroll = ui::ScrollView::create({ 0, 0, 320, 400 });
    scroll->setContentSize({ 320, 1000 });
    window->addSubview(scroll);
    auto header = attachRefreshHeader(scroll, [] {});
    auto footer = attachLoadMoreFooter(scroll, [] {});
    ASSERT_TRUE(header && footer);
    EXPECT_NE(header, footer);
    EXPECT_EQ(RefreshControl::attachedTo(*scroll, RefreshControl::Edge::Top), header);
    EXPECT_EQ(RefreshControl::attachedTo(*scroll, RefreshControl::Edge::Bottom), footer);
    EXPECT_EQ(attachRefreshHeader(scroll, [] {}), header);

    EXPECT_EQ(header->statusText(), "下拉刷新");
    EXPECT_EQ(footer->statusText(), "上拉加载更多");
    header->beginRefreshing();
    footer->beginRefreshing();
    EXPECT_EQ(header->statusText(), "正在刷新…");
    EXPECT_EQ(footer->statusText(), "正在加载…");
    header->endRefreshing();
    footer->endRefreshing();
    EXPECT_EQ(header->statusText(), "下拉刷新");
    EXPECT_EQ(scroll->contentInset().top, 0);
    EXPECT_EQ(scroll->contentInset().bottom, 0);
}

} // namespace
