#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>

namespace ui {

class TableView;
class TableViewCell;

// Where a table's rows come from. numberOfRows and cellForRow are required;
// one section unless numberOfSections says otherwise. cellForRow normally
// takes a cell from TableView::dequeueReusableCell and makes one only when
// that answers none; answering none places nothing for the row (logged).
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual long numberOfSections(TableView& tableView)
    {
        (void)tableView;
        return 1;
    }
    virtual long numberOfRows(TableView& tableView, long section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) = 0;
};

} // namespace ui
