#pragma once

#include "platform/core/Creatable.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/search/LMQSearchHistoryCellDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class TableView;
class View;
}

// The search screen's history pane, "搜索历史": the store's newest searches
// two to a row, and "清除搜索历史", which empties the store and hides the
// pane. The 3.5-inch phone, and the 4-inch one on a recent system, keep the
// clear button in the title band; the others put it in a bar of its own at
// the foot. The pane hides while it has no entry; a tap on an entry tells
// the screen (Events).
//
// The pane is "history", its table "historyList" and its clear button
// "clearHistory". The screen keeps the panel.
class LMQSearchHistoryPanel : public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public LMQSearchHistoryCellDelegate,
                              public core::Creatable<LMQSearchHistoryPanel> {
public:
    struct Entry {
        std::string title;
        std::string type;
        bool operator==(const Entry&) const = default;
    };

    // What the search screen hears of the pane.
    struct Events {
        // An entry was tapped: its keyword and the source it was searched from.
        std::function<void(const std::string& title, const std::string& source)> historyEntryChosen;
    };

    // The pane, hidden, over `frame` of its parent.
    static std::shared_ptr<LMQSearchHistoryPanel> create(const ui::Rect& frame, Events events);

    const std::shared_ptr<ui::View>& pane() const { return m_pane; }

    // The entries as the store has them now; the pane shows while there are any.
    void reload();
    // A search kept in the store since the last reload.
    void append(Entry entry) { m_entries.push_back(std::move(entry)); }
    // Forgets the entries until the next reload (the table keeps its rows).
    void forget() { m_entries.clear(); }

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void clickHistoryCell(long row, long col) override;

protected:
    // Lays out the pane; didCreate wires it to the panel.
    LMQSearchHistoryPanel(const ui::Rect& frame, Events events);
    void didCreate() override;

private:
    void build(const ui::Rect& frame);
    void clear();

    Events m_events;
    std::vector<Entry> m_entries;
    std::shared_ptr<ui::View> m_pane;
    std::shared_ptr<ui::TableView> m_table;
    std::shared_ptr<ui::Button> m_clearButton;
};
