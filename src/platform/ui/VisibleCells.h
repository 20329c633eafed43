#pragma once

#include "platform/ui/IndexPath.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

// Lookups over the cells a list has on screen, keyed by index path; shared
// by the table and the collection view.
template <typename Cell>
using VisibleCellMap = std::map<IndexPath, std::shared_ptr<Cell>>;

template <typename Cell>
std::shared_ptr<Cell> visibleCellAt(const VisibleCellMap<Cell>& cells, const IndexPath& indexPath)
{
    auto it = cells.find(indexPath);
    return it == cells.end() ? nullptr : it->second;
}

template <typename Cell>
std::optional<IndexPath> indexPathOfVisibleCell(const VisibleCellMap<Cell>& cells, const Cell& cell)
{
    for (const auto& [path, placed] : cells) {
        if (placed.get() == &cell)
            return path;
    }
    return std::nullopt;
}

template <typename Cell>
std::vector<std::shared_ptr<Cell>> visibleCellList(const VisibleCellMap<Cell>& cells)
{
    std::vector<std::shared_ptr<Cell>> list;
    list.reserve(cells.size());
    for (const auto& [path, cell] : cells)
        list.push_back(cell);
    return list;
}

} // namespace ui
