#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace ui {

class TableView;
class TableViewCell;
class View;

// A table's delegate is also its scroll view's delegate. Every operation is
// optional: a height answered as none (the default) means "not implemented",
// and the table's own property (rowHeight, sectionHeaderHeight,
// sectionFooterHeight) applies; a header or footer view answered as none
// means no view.
class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRow(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<double> heightForHeader(TableView& tableView, long section)
    {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> heightForFooter(TableView& tableView, long section)
    {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeader(TableView& tableView, long section)
    {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooter(TableView& tableView, long section)
    {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    // Just before a cell goes on screen for a row.
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    // A row the user tapped became selected (selection from code is not told).
    virtual void didSelectRow(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
    }
    // The user's tap on another row took the selection from this one.
    virtual void didDeselectRow(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
    }
};

} // namespace ui
