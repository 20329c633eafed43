/*
 * Declares four touch hooks that a table reports to, each given the table, its touches and the
 * event; all default to doing nothing, so an implementer overrides only the phases it needs.
 */
#pragma once

#include "platform/ui/Touch.h"

namespace ui {
class TableView;
}

// Raw touches of a CustomTableView. Every operation is optional: the defaults do nothing.
class TouchTableViewDelegate {
public:
    // Virtual, so an implementer can be destroyed through this base.
    virtual ~TouchTableViewDelegate() = default;

    // The void casts only keep the unused parameters quiet.
    virtual void tableViewTouchesBegan(ui::TableView& tableView, const ui::Touches& touches, const ui::Event& event)
    {
        (void)tableView, (void)touches, (void)event;
    }
    virtual void tableViewTouchesMoved(ui::TableView& tableView, const ui::Touches& touches, const ui::Event& event)
    {
        (void)tableView, (void)touches, (void)event;
    }
    virtual void tableViewTouchesEnded(ui::TableView& tableView, const ui::Touches& touches, const ui::Event& event)
    {
        (void)tableView, (void)touches, (void)event;
    }
    virtual void tableViewTouchesCancelled(ui::TableView& tableView, const ui::Touches& touches, const ui::Event& event)
    {
        (void)tableView, (void)touches, (void)event;
    }
};
