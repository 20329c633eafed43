#pragma once

#include <cstdint>
#include <memory>

namespace ui {
class TableViewCell;
}
class UIColumnView;

// The columns of a UIColumnView: how many, and the cell of each.
class UIColumnViewDataSource {
public:
    virtual ~UIColumnViewDataSource() = default;
    virtual std::uint64_t numberOfColumnsInColumnView(UIColumnView& columnView) = 0;
    // Normally taken with dequeueReusableCellWithIdentifier; none leaves a gap.
    virtual std::shared_ptr<ui::TableViewCell> columnView(UIColumnView& columnView, std::uint64_t viewForColumnAtIndex) = 0;
};
