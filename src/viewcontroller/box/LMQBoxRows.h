#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/SwipeableTableViewCellDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AlertView;
}
class LMQBoxModel;

// The rows of the box list's table: each row shows a box of the application
// state's list as the list was when the rows were last reloaded, and a tap
// or a row's button acts on the box its row shows, so rows and taps always
// agree. Out of edit mode a tap asks for the box to be connected or
// disconnected; a row swiped left shows "重命名" (which asks for a name,
// "机顶盒命名") and "删除" (which asks "你确认删除吗？"). In edit mode each
// row shows its delete button, which shows the row's buttons, and taps do
// nothing.
//
// The rows are the table's data source and delegate; the screen keeps them.
class LMQBoxRows : public ui::TableViewDataSource,
                   public ui::TableViewDelegate,
                   public ui::SwipeableTableViewCellDelegate,
                   public core::Creatable<LMQBoxRows> {
public:
    // What the user asks of a row, for the box the row shows.
    struct Events {
        // A tap out of edit mode: connect the box, or disconnect it when it is.
        std::function<void(const LMQBoxModel& box)> boxRowTapped;
        // "重命名", and a name typed (not empty; as typed).
        std::function<void(std::int64_t boxId, const std::string& name)> boxRenameChosen;
        // "删除", and confirmed.
        std::function<void(std::int64_t boxId)> boxDeleteChosen;
    };

    static std::shared_ptr<LMQBoxRows> create(std::shared_ptr<ui::TableView> table, Events events);

    // The rows show the application state's list as it is now.
    void reload();
    // The rows of these positions of the list changed: reloaded with the
    // animation, or every row when the rows no longer show the list.
    void reloadChanged(const std::vector<std::size_t>& positions, ui::TableViewRowAnimation animation);
    // The box at `position` has left the application state's list: its row
    // slides away, or every row is reloaded when the rows showed another list.
    void removeRow(std::size_t position);

    bool isEditMode() const { return m_editMode; }
    void setEditMode(bool editing) { m_editMode = editing; }

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didTriggerRightUtilityButton(ui::SwipeableTableViewCell& cell, long index) override;
    std::optional<bool> shouldHideUtilityButtonsOnSwipe(ui::SwipeableTableViewCell& cell) override;

protected:
    LMQBoxRows(std::shared_ptr<ui::TableView> table, Events events);
    // The rows become the table's data source and delegate.
    void didCreate() override;

private:

    // The box a row shows; none outside the rows.
    std::shared_ptr<LMQBoxModel> boxAt(long row) const;
    std::shared_ptr<LMQBoxModel> boxOf(ui::SwipeableTableViewCell& cell) const;
    bool showTheList() const;
    void askForName(ui::SwipeableTableViewCell& cell);
    void askToDelete(ui::SwipeableTableViewCell& cell);

    std::shared_ptr<ui::TableView> m_table;
    Events m_events;
    // The boxes the rows show, in row order.
    std::vector<std::shared_ptr<LMQBoxModel>> m_boxes;
    bool m_editMode { false };
    std::shared_ptr<ui::AlertView> m_renameAlert;
};
