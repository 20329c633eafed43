#include "view/RefreshStrips.h"

std::shared_ptr<ui::RefreshControl> attachRefreshHeader(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                        std::function<void()> action)
{
    return ui::RefreshControl::attach(scrollView, ui::RefreshControl::Edge::Top, { "下拉刷新", "松开刷新", "正在刷新…" },
                                      std::move(action));
}

std::shared_ptr<ui::RefreshControl> attachLoadMoreFooter(const std::shared_ptr<ui::ScrollView>& scrollView,
                                                         std::function<void()> action)
{
    return ui::RefreshControl::attach(scrollView, ui::RefreshControl::Edge::Bottom,
                                      { "上拉加载更多", "松开加载更多", "正在加载…" }, std::move(action));
}
