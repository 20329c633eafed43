/*
 * Backs the quality-choice panel with a list of play-address entries and remembers which row is
 * highlighted. rateAray stores the entries and sizes the panel; the table then fills its rows
 * through numberOfRows and cellForRow. Each cell reports its tag back to selectCell, which moves
 * the highlight before telling the weakly held delegate.
 */
#include "viewcontroller/player/LMQRatesPlayerView.h"

#include "model/LMQPlayUrlItemModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/LMQRatesPlayerViewCell.h"
#include "viewcontroller/player/LMQRatesPlayerViewDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

std::shared_ptr<LMQRatesPlayerView> LMQRatesPlayerView::create(const ui::Rect& frame,
    std::weak_ptr<LMQRatesPlayerViewDelegate> delegate)
{
    return adopt(new LMQRatesPlayerView(frame, std::move(delegate)));
}

LMQRatesPlayerView::LMQRatesPlayerView(const ui::Rect& frame, std::weak_ptr<LMQRatesPlayerViewDelegate> delegate)
    : PlayerChoicePanel(frame)
    , m_delegate(std::move(delegate))
{
}

LMQRatesPlayerView::~LMQRatesPlayerView() = default;

void LMQRatesPlayerView::rateAray(std::vector<std::shared_ptr<LMQPlayUrlItemModel>> entries)
{
    m_ratesArray = std::move(entries);
    // Only the panel's size follows the count here; the rows themselves are rebuilt when the table
    // next reloads.
    fitRows(m_ratesArray.size());
}

void LMQRatesPlayerView::selectCell(long row)
{
    // The stored index passes through rowOf, while the delegate receives the raw row.
    m_selectIndex = rowOf(row);
    if (auto delegate = m_delegate.lock())
        delegate->selectRates(row);
}

long LMQRatesPlayerView::numberOfRows(ui::TableView&, long)
{
    return static_cast<long>(m_ratesArray.size());
}

std::shared_ptr<ui::TableViewCell> LMQRatesPlayerView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQRatesPlayerViewCell>(
        table.dequeueReusableCell(LMQRatesPlayerViewCell::kReuseIdentifier));
    if (!cell)
        cell = LMQRatesPlayerViewCell::create(weakSelf(this));
    const long row = indexPath.row;
    cell->setTag(row);
    std::string name;
    // A row past the list or a null entry shows an empty name.
    if (row >= 0 && static_cast<std::size_t>(row) < m_ratesArray.size()) {
        if (const auto& entry = m_ratesArray[static_cast<std::size_t>(row)])
            name = entry->name();
    }
    cell->labelS()->setText(name);
    // Reused cells have their colour set again here, so only the selected row keeps the highlight.
    cell->labelS()->setTextColor(row == m_selectIndex ? PlayerPanelStyle::kHighlight : ui::Color::white());
    return cell;
}
