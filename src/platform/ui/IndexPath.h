#pragma once

#include <compare>
#include <string>

namespace ui {

// A place in a sectioned list: the row (table) or item (collection) within a
// section. Ordered by section, then row.
struct IndexPath {
    long section { 0 };
    long row { 0 };

    constexpr IndexPath() = default;
    constexpr IndexPath(long sectionIndex, long rowIndex) : section(sectionIndex), row(rowIndex) {}

    static constexpr IndexPath forRow(long row, long section) { return { section, row }; }
    static constexpr IndexPath forItem(long item, long section) { return { section, item }; }

    constexpr long item() const { return row; }

    constexpr auto operator<=>(const IndexPath&) const = default;

    // "section.row", for logs.
    std::string toString() const { return std::to_string(section) + "." + std::to_string(row); }
};

} // namespace ui
