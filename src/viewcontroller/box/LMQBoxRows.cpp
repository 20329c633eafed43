/*
 * Keeps the box list's table rows in step with the application state's box list and turns taps and
 * row buttons into the screen's events. Rows show m_boxes, a copy of the state's list taken at the
 * last reload, so a row always maps to the box it displays even after the state's list has
 * changed. reload copies the list afresh, while reloadChanged and removeRow redraw only the
 * affected rows when m_boxes still matches the state's list, and otherwise reload everything.
 * Rename and delete go through alerts that hold the rows and the row weakly, and report box ids
 * through Events.
 */
#include "viewcontroller/box/LMQBoxRows.h"

#include "manager/LMQAppState.h"
#include "model/LMQBoxModel.h"
#include "platform/core/Log.h"
#include "platform/core/Raise.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SwipeableTableViewCell.h"
#include "viewcontroller/box/LMQBoxViewCell.h"

namespace {

// The order is the button index in didTriggerRightUtilityButton: 0 renames, 1 deletes.
std::vector<std::shared_ptr<ui::Button>> rowButtons()
{
    return {
        ui::SwipeableTableViewCell::utilityButton(ui::Color(0.78, 0.78, 0.80, 1), "重命名"),
        ui::SwipeableTableViewCell::utilityButton(ui::Color(1.0, 0.231, 0.188, 1), "删除"),
    };
}

} // namespace

std::shared_ptr<LMQBoxRows> LMQBoxRows::create(std::shared_ptr<ui::TableView> table, Events events)
{
    return adopt(new LMQBoxRows(std::move(table), std::move(events)));
}

LMQBoxRows::LMQBoxRows(std::shared_ptr<ui::TableView> table, Events events)
    : m_table(std::move(table))
    , m_events(std::move(events))
{
}

void LMQBoxRows::didCreate()
{
    Creatable::didCreate();
    const auto weak = weakSelf(this);
    // The table gets weak references only, so it does not keep the rows alive; the screen holds
    // them through m_rows.
    m_table->setDataSource(std::weak_ptr<ui::TableViewDataSource>(weak));
    m_table->setDelegate(std::weak_ptr<ui::TableViewDelegate>(weak));
}

std::shared_ptr<LMQBoxModel> LMQBoxRows::boxAt(long row) const
{
    // Negative rows and rows past the end give no box: with 3 boxes, rows -1 and 3 both return
    // null.
    if (row < 0 || static_cast<std::size_t>(row) >= m_boxes.size())
        return nullptr;
    return m_boxes[static_cast<std::size_t>(row)];
}

std::shared_ptr<LMQBoxModel> LMQBoxRows::boxOf(ui::SwipeableTableViewCell& cell) const
{
    // A cell the table no longer places has no index path, and so no box.
    const auto indexPath = m_table->indexPathForCell(cell);
    return indexPath ? boxAt(indexPath->row) : nullptr;
}

bool LMQBoxRows::showTheList() const
{
    // Compares the shared pointers element by element, so this holds only for the same boxes in
    // the same order.
    return m_boxes == LMQAppState::sharedInstance()->getBoxArray();
}

// ---- Following the application state's list ---------------------------------------

void LMQBoxRows::reload()
{
    m_boxes = LMQAppState::sharedInstance()->getBoxArray();
    m_table->reloadData();
}

void LMQBoxRows::reloadChanged(const std::vector<std::size_t>& positions, ui::TableViewRowAnimation animation)
{
    // Partial reloads are only valid while row positions equal list positions; otherwise every row
    // is redrawn from a fresh copy.
    if (!showTheList()) {
        reload();
        return;
    }
    std::vector<ui::IndexPath> rows;
    for (const std::size_t position : positions)
        rows.push_back({ 0, static_cast<long>(position) });
    m_table->reloadRows(rows, animation);
}

void LMQBoxRows::removeRow(std::size_t position)
{
    // The rows showed the list as it was when they show the list as it is
    // now with that row taken away.
    auto without = m_boxes;
    if (position < without.size())
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(position));
    // With rows [A,B,C] and position 1, the state's list must now be [A,C] for the single row to
    // slide away; any other list, or a position past the end, reloads every row.
    if (position >= m_boxes.size() || without != LMQAppState::sharedInstance()->getBoxArray()) {
        reload();
        return;
    }
    m_boxes = std::move(without);
    m_table->deleteRows({ { 0, static_cast<long>(position) } }, ui::TableViewRowAnimation::Left);
}

// ---- The table -----------------------------------------------------------------------

long LMQBoxRows::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    return static_cast<long>(m_boxes.size());
}

std::shared_ptr<ui::TableViewCell> LMQBoxRows::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQBoxViewCell>(tableView.dequeueReusableCell(LMQBoxViewCell::kReuseIdentifier));
    if (!cell) {
        // Buttons and delegate are set only on new cells; reused cells keep what they were given
        // here.
        cell = LMQBoxViewCell::create();
        cell->setRightUtilityButtons(rowButtons());
        cell->setDelegate(std::weak_ptr<ui::SwipeableTableViewCellDelegate>(weakSelf(this)));
    }
    if (auto box = boxAt(indexPath.row))
        cell->setBox(*box);
    // Runs for reused cells too, so each cell matches the current edit mode whenever the table
    // asks for it.
    cell->selectStyle(m_editMode);
    return cell;
}

void LMQBoxRows::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // In edit mode taps are ignored and the row stays as it is.
    if (m_editMode)
        return;
    tableView.deselectRow(indexPath, true);
    auto box = boxAt(indexPath.row);
    if (!box) {
        SK_LOG_WARN("row %ld has no box", indexPath.row);
        return;
    }
    core::raise(m_events.boxRowTapped, *box);
}

void LMQBoxRows::didTriggerRightUtilityButton(ui::SwipeableTableViewCell& cell, long index)
{
    if (index == 0)
        askForName(cell);
    else if (index == 1)
        askToDelete(cell);
    else
        SK_LOG_WARN("no row button %ld", index);
}

std::optional<bool> LMQBoxRows::shouldHideUtilityButtonsOnSwipe(ui::SwipeableTableViewCell& cell)
{
    (void)cell;
    // Always yes, whichever cell is swiped.
    return true;
}

// ---- The row buttons ------------------------------------------------------------------

void LMQBoxRows::askForName(ui::SwipeableTableViewCell& cell)
{
    auto box = boxOf(cell);
    if (!box)
        return;
    // The id is taken now, so the name goes to the box the row showed when asked, even if the rows
    // reload while the alert is up.
    const std::int64_t boxId = box->id();
    const auto weak = weakSelf(this);
    std::weak_ptr<ui::SwipeableTableViewCell> weakCell = std::static_pointer_cast<ui::SwipeableTableViewCell>(cell.sharedView());
    // The alert is held in m_renameAlert until either of its buttons resets it.
    m_renameAlert = ui::AlertView::textInput("机顶盒命名", "取消", "确定",
        // The row and the rows are held apart: the row's buttons go back whatever became of the rows.
        [weak, weakCell] {
            if (auto row = weakCell.lock())
                row->hideUtilityButtons(true);
            if (auto self = weak.lock())
                self->m_renameAlert.reset();
        },
        core::weakCall(weak, [boxId](LMQBoxRows& self, const std::string& text) {
            self.m_renameAlert.reset();
            // Sent as typed; an empty name is not sent.
            if (text.empty())
                return;
            core::raise(self.m_events.boxRenameChosen, boxId, text);
        }));
    m_renameAlert->show();
}

void LMQBoxRows::askToDelete(ui::SwipeableTableViewCell& cell)
{
    std::weak_ptr<ui::SwipeableTableViewCell> weakCell = std::static_pointer_cast<ui::SwipeableTableViewCell>(cell.sharedView());
    ui::AlertView::create("", "你确认删除吗？", "取消", { "确定" },
        core::weakCall(weakSelf(this), [weakCell](LMQBoxRows& self, ui::AlertView&, int buttonIndex) {
            // The row is held weakly as well: it may have gone while the alert showed.
            auto row = weakCell.lock();
            if (!row || buttonIndex != 1)
                return;
            // The box the row shows once confirmed.
            auto box = self.boxOf(*row);
            if (box)
                core::raise(self.m_events.boxDeleteChosen, box->id());
        }))->show();
}
