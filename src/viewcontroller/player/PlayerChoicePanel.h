#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <memory>

namespace ui {
class TableView;
}

// What the player's three drop-down panels share: a translucent black view
// holding one table of 40-point rows at its own size, which it feeds, and
// showing and hiding. The player places each panel and gives it its border.
class PlayerChoicePanel : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }

    // `index` as a row of the panels: -1 (none) below 0 or beyond the int range.
    static int rowOf(long index);

    // Reloads the table and shows the panel (true), or hides it (false).
    void showPV(bool show);

protected:
    explicit PlayerChoicePanel(const ui::Rect& frame);
    void didCreate() override;

    // The row drawn chosen (selected in the table, scrolled to the middle)
    // after each reload; -1 for none.
    virtual long highlightedRow() const { return -1; }
    // Reloads the table and selects the highlighted row.
    void reload();

    // With 1 to 3 rows the panel and its table become 40 points a row high,
    // origin and width kept; other counts leave the sizes as they are.
    void fitRows(std::size_t rows);

private:
    std::shared_ptr<ui::TableView> m_tableView;
};
