#include "viewcontroller/player/PlayerChoicePanel.h"

#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

PlayerChoicePanel::PlayerChoicePanel(const ui::Rect& frame)
    : ui::View(frame)
{
}

void PlayerChoicePanel::didCreate()
{
    ui::View::didCreate();
    setBackgroundColor(PlayerPanelStyle::kBackground);
    setClipsToBounds(true);

    m_tableView = ui::TableView::create({ 0, 0, frame().width(), frame().height() });
    m_tableView->setBackgroundColor(ui::Color::clear());
    m_tableView->setRowHeight(PlayerPanelStyle::kRowHeight);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    auto self = std::static_pointer_cast<PlayerChoicePanel>(sharedView());
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addSubview(m_tableView);
}

void PlayerChoicePanel::fitRows(std::size_t rows)
{
    if (rows < 1 || rows > 3)
        return;
    const double height = PlayerPanelStyle::kRowHeight * static_cast<double>(rows);
    ui::Rect panel = frame();
    panel.size.height = height;
    setFrame(panel);
    ui::Rect table = m_tableView->frame();
    table.size.height = height;
    m_tableView->setFrame(table);
}

void PlayerChoicePanel::reload()
{
    m_tableView->reloadData();
    const long row = highlightedRow();
    if (row >= 0 && row < m_tableView->numberOfRows(0))
        m_tableView->selectRow(ui::IndexPath(0, row), true, ui::TableViewScrollPosition::Middle);
}

void PlayerChoicePanel::showPV(bool show)
{
    if (show)
        reload();
    auto self = sharedView();
    ui::Animation::animate(ui::Animation::kDefaultDuration, [self, show] { self->setHidden(!show); });
}
