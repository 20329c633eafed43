/*
 * Sets up the panel as a clipped translucent view around a table that the panel itself feeds and
 * handles. It also reloads the table, resizes the panel for short lists and animates showing and
 * hiding. Subclasses supply the highlighted row that each reload selects.
 */
#include "viewcontroller/player/PlayerChoicePanel.h"

#include "platform/core/WeakCall.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

#include <limits>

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
    m_tableView->setDataSource(weakSelf(this));
    m_tableView->setDelegate(weakSelf(this));
    addSubview(m_tableView);
}

int PlayerChoicePanel::rowOf(long index)
{
    // Values outside the int range become -1 instead of wrapping; for example, 5 stays 5, while -3
    // and 2^31 both give -1.
    if (index < 0 || index > std::numeric_limits<int>::max())
        return -1;
    return static_cast<int>(index);
}

void PlayerChoicePanel::fitRows(std::size_t rows)
{
    // Counts outside 1 to 3 keep the current height; for example, 2 rows make the panel and its
    // table 80 points high.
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
    // The bounds check skips selection for -1 and for a row that the reloaded table no longer has.
    if (row >= 0 && row < m_tableView->numberOfRows(0))
        m_tableView->selectRow(ui::IndexPath(0, row), true, ui::TableViewScrollPosition::Middle);
}

void PlayerChoicePanel::showPV(bool show)
{
    // Reloading happens before the panel fades in, so the current choice is selected and in view
    // when it appears.
    if (show)
        reload();
    // The hidden flag changes inside a default-length animation, reached through a weak reference
    // to the panel.
    ui::Animation::animate(ui::Animation::kDefaultDuration,
        core::weakTarget(weakSelf(this), [show](PlayerChoicePanel& self) { self.setHidden(!show); }));
}
