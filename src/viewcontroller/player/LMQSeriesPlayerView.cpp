#include "viewcontroller/player/LMQSeriesPlayerView.h"

#include "model/LMQShowRatesModel.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/LMQSeriesPlayerViewCell.h"
#include "viewcontroller/player/LMQSeriesPlayerViewDelegate.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <vector>

std::shared_ptr<LMQSeriesPlayerView> LMQSeriesPlayerView::create(const ui::Rect& frame)
{
    return adopt(new LMQSeriesPlayerView(frame));
}

LMQSeriesPlayerView::LMQSeriesPlayerView(const ui::Rect& frame)
    : PlayerChoicePanel({ frame.origin.x, frame.origin.y, kWidth, kHeight })
{
}

void LMQSeriesPlayerView::didCreate()
{
    PlayerChoicePanel::didCreate();
    tableView()->setBounces(false);
}

void LMQSeriesPlayerView::selectSIndex(long index)
{
    if (auto delegate = m_delegate.lock())
        delegate->selectSeriesI(index);
}

long LMQSeriesPlayerView::episodeCount() const
{
    return m_showRatesModel ? static_cast<long>(m_showRatesModel->series().count()) : 0;
}

long LMQSeriesPlayerView::numberOfRows(ui::TableView&, long)
{
    const long n = episodeCount();
    if (m_type == LMQSeriesLayout::List)
        return n;
    return LMQPlayDataViewController::gridRows(n);
}

std::shared_ptr<ui::TableViewCell> LMQSeriesPlayerView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQSeriesPlayerViewCell>(
        table.dequeueReusableCell(LMQSeriesPlayerViewCell::kReuseIdentifier));
    if (!cell) {
        cell = LMQSeriesPlayerViewCell::create();
        cell->setDelegate(weakSelf(this));
    }
    const long row = indexPath.row;
    const long n = episodeCount();
    cell->setTag(row);
    cell->setSelectIndex(-1);

    if (m_type == LMQSeriesLayout::List) {
        cell->setType(LMQSeriesLayout::List);
        if (row >= 0 && row < n) {
            if (m_selectSeriesIndex == row)
                cell->setSelectIndex(row);
            cell->setSeriesData(m_showRatesModel->series().at(static_cast<std::size_t>(row)));
        }
        return cell;
    }

    const long perRow = LMQPlayDataViewController::kEpisodesPerRow;
    std::vector<std::shared_ptr<LMQSeriesModel>> episodes;
    for (long index = row * perRow; index >= 0 && index < n && index < (row + 1) * perRow; ++index) {
        if (index == m_selectSeriesIndex)
            cell->setSelectIndex(index - row * perRow);
        episodes.push_back(m_showRatesModel->series().at(static_cast<std::size_t>(index)));
    }
    cell->setType(LMQSeriesLayout::Grid);
    cell->setSeriesDataArray(episodes);
    return cell;
}
