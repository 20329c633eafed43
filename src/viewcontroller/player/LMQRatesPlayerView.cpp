#include "viewcontroller/player/LMQRatesPlayerView.h"

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/LMQRatesPlayerViewCell.h"
#include "viewcontroller/player/LMQRatesPlayerViewDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

#include <nlohmann/json.hpp>

std::shared_ptr<LMQRatesPlayerView> LMQRatesPlayerView::create(const ui::Rect& frame)
{
    return adopt(new LMQRatesPlayerView(frame));
}

LMQRatesPlayerView::LMQRatesPlayerView(const ui::Rect& frame)
    : PlayerChoicePanel(frame)
    , m_ratesArray(std::make_unique<Json>(Json::array()))
{
}

LMQRatesPlayerView::~LMQRatesPlayerView() = default;

void LMQRatesPlayerView::rateAray(const Json& entries)
{
    *m_ratesArray = entries.is_array() ? entries : Json::array();
    fitRows(m_ratesArray->size());
}

void LMQRatesPlayerView::selectCell(long row)
{
    m_selectIndex = row;
    if (auto delegate = m_delegate.lock())
        delegate->selectRates(row);
}

long LMQRatesPlayerView::numberOfRows(ui::TableView&, long)
{
    return static_cast<long>(m_ratesArray->size());
}

std::shared_ptr<ui::TableViewCell> LMQRatesPlayerView::cellForRow(ui::TableView& table, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQRatesPlayerViewCell>(
        table.dequeueReusableCell(LMQRatesPlayerViewCell::kReuseIdentifier));
    if (!cell) {
        cell = LMQRatesPlayerViewCell::create();
        cell->setDelegate(std::static_pointer_cast<LMQRatesPlayerView>(sharedView()));
    }
    const long row = indexPath.row;
    cell->setTag(row);
    std::string name;
    if (row >= 0 && row < static_cast<long>(m_ratesArray->size())) {
        const Json& entry = (*m_ratesArray)[static_cast<std::size_t>(row)];
        if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
            name = entry["name"].get<std::string>();
    }
    cell->labelS()->setText(name);
    cell->labelS()->setTextColor(row == m_selectIndex ? PlayerPanelStyle::kHighlight : ui::Color::white());
    return cell;
}
