/*
 * Feeds the episode drop-down's table from the chosen source's episode list, laid out either one
 * episode a row or as a grid. setType folds any display string into list or grid, numberOfRows
 * counts rows from the episode count, and cellForRow fills a reused or new LMQSeriesPlayerViewCell
 * with one episode or one grid row and marks the highlighted episode. The cells turn a tapped row
 * and column into an episode index themselves, so selectSIndex only passes that index on to the
 * host delegate.
 */
#include "viewcontroller/player/LMQSeriesPlayerView.h"

#include "model/LMQShowRatesModel.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/LMQSeriesPlayerViewCell.h"
#include "viewcontroller/player/LMQSeriesPlayerViewDelegate.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <string>
#include <vector>

std::shared_ptr<LMQSeriesPlayerView> LMQSeriesPlayerView::create(const ui::Rect& frame,
    std::weak_ptr<LMQSeriesPlayerViewDelegate> delegate)
{
    return adopt(new LMQSeriesPlayerView(frame, std::move(delegate)));
}

LMQSeriesPlayerView::LMQSeriesPlayerView(const ui::Rect& frame, std::weak_ptr<LMQSeriesPlayerViewDelegate> delegate)
    : PlayerChoicePanel({ frame.origin.x, frame.origin.y, kWidth, kHeight })
    , m_delegate(std::move(delegate))
    , m_type(LMQPlayDataViewController::LMQDisplayGrid)
{
}

void LMQSeriesPlayerView::setType(const std::string& display)
{
    // Any display other than exactly LMQDisplayList becomes grid, so the cells and episodeIndex
    // only ever see these two values.
    m_type = display == LMQPlayDataViewController::LMQDisplayList ? LMQPlayDataViewController::LMQDisplayList
                                                                   : LMQPlayDataViewController::LMQDisplayGrid;
}

void LMQSeriesPlayerView::didCreate()
{
    PlayerChoicePanel::didCreate();
    tableView()->setBounces(false);
}

void LMQSeriesPlayerView::selectSIndex(long index)
{
    // The host is held weakly; if it is gone the tap is dropped. The highlight does not move here.
    if (auto delegate = m_delegate.lock())
        delegate->selectSeriesI(index);
}

long LMQSeriesPlayerView::episodeCount() const
{
    // No model counts as zero episodes, so both layouts show no rows and cellForRow never reads
    // the model.
    return m_showRatesModel ? static_cast<long>(m_showRatesModel->series().count()) : 0;
}

long LMQSeriesPlayerView::numberOfRows(ui::TableView&, long)
{
    const long n = episodeCount();
    if (m_type == LMQPlayDataViewController::LMQDisplayList)
        return n;
    // The grid's row count for n episodes, by the play-data base's rule.
    return LMQPlayDataViewController::gridRows(n);
}

std::shared_ptr<ui::TableViewCell> LMQSeriesPlayerView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQSeriesPlayerViewCell>(
        table.dequeueReusableCell(LMQSeriesPlayerViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQSeriesPlayerViewCell::create(weakSelf(this));
    const long row = indexPath.row;
    const long n = episodeCount();
    // The tag carries the row, which the cell's tap handler combines with the button's column.
    cell->setTag(row);
    // A reused cell may still hold an earlier highlight, so it is cleared before the checks below.
    cell->setSelectIndex(-1);
    // The type decides how the cell maps a later tap back to an episode index.
    cell->setType(m_type);

    if (m_type == LMQPlayDataViewController::LMQDisplayList) {
        if (row >= 0 && row < n) {
            // In a list the highlight index is the row itself; the cell compares it with its tag.
            if (m_selectSeriesIndex == row)
                cell->setSelectIndex(row);
            cell->setSeriesData(m_showRatesModel->series().at(static_cast<std::size_t>(row)));
        }
        return cell;
    }

    // n > 0 implies the model exists; with no episodes an empty row is passed instead of reading
    // the model.
    const auto episodes
        = LMQPlayDataViewController::gridRow(n > 0 ? m_showRatesModel->series().records() : std::vector<std::shared_ptr<LMQSeriesModel>> {}, row);
    for (long column = 0; column < static_cast<long>(episodes.size()); ++column) {
        // Each column's episode index is computed by the same rule the cell uses for taps, so the
        // highlighted button is the one that would report m_selectSeriesIndex.
        if (LMQPlayDataViewController::episodeIndex(m_type, row, column) == m_selectSeriesIndex)
            cell->setSelectIndex(column);
    }
    // Last, because building the buttons reads the highlight set just above.
    cell->setSeriesDataArray(episodes);
    return cell;
}
