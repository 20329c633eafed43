/*
 * Wraps the platform refresh control with three fixed texts for a top strip and for a bottom
 * strip, and ends the strip at a given edge of a table.
 */
#include "view/RefreshStrips.h"

#include "platform/ui/TableView.h"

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

void endStrip(ui::TableView& table, const StripEnd& end)
{
    // The table reloads before the strip stops, so it already shows the new rows by then.
    if (end.reload)
        table.reloadData();
    // A table with no strip at that edge is left untouched.
    if (auto strip = ui::RefreshControl::attachedTo(table, end.edge))
        strip->endRefreshing();
}
