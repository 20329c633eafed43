/*
 * Keeps the bookkeeping the cell lists share: a pool of idle cells keyed by reuse identifier, a
 * map from index path to the cell placed there, one selected path and the path under a touch.
 * Cells come from cellForPath into the placed map in placeCells and go back to the pool through
 * recycle. Subclasses wrap their layout in beginPlacing and endPlacing, and a reload asked in
 * between only sets a flag. On a placed cell, touch-down highlights it and a lift on it turns into
 * selectPath plus the did-select callbacks.
 */
#include "platform/ui/ListView.h"

#include "platform/core/Log.h"
#include "platform/ui/ListCell.h"

#include <algorithm>

namespace ui {

ListView::ListView(const Rect& frame)
    : ScrollView(frame)
{
}

ListView::~ListView() = default;

// ---- Pool -------------------------------------------------------------------------

std::shared_ptr<ListCell> ListView::dequeueCell(const std::string& identifier, bool prepare)
{
    // Hands out the most recently pooled cell; an unknown identifier and an empty bucket both give
    // none.
    auto it = m_pool.find(identifier);
    if (it == m_pool.end() || it->second.empty())
        return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    if (prepare)
        cell->prepareForReuse();
    return cell;
}

void ListView::recycle(const std::shared_ptr<ListCell>& cell)
{
    // Detaches the cell only while it is a subview of this list, so a cell already moved elsewhere
    // is not pulled out.
    if (cell->superviewPointer() == this)
        cell->removeFromSuperview();
    if (cell->isHighlighted())
        cell->setHighlighted(false, false);
    // A cell without an identifier is not pooled.
    if (!cell->reuseIdentifier().empty())
        m_pool[cell->reuseIdentifier()].push_back(cell);
}

std::size_t ListView::pooledCount(const std::string& identifier) const
{
    auto it = m_pool.find(identifier);
    return it == m_pool.end() ? 0 : it->second.size();
}

// ---- Placed cells -----------------------------------------------------------------

std::shared_ptr<ListCell> ListView::placedCell(const IndexPath& indexPath) const
{
    auto it = m_placed.find(indexPath);
    return it == m_placed.end() ? nullptr : it->second;
}

std::optional<IndexPath> ListView::placedPath(const ListCell& cell) const
{
    // Linear scan, because the map is keyed by path and not by cell.
    for (const auto& [path, placed] : m_placed) {
        if (placed.get() == &cell)
            return path;
    }
    return std::nullopt;
}

std::vector<IndexPath> ListView::placedPaths() const
{
    std::vector<IndexPath> paths;
    paths.reserve(m_placed.size());
    for (const auto& [path, cell] : m_placed)
        paths.push_back(path);
    return paths;
}

void ListView::recycleAllCells()
{
    // A moved-from map is valid but unspecified, hence the clear before recycling.
    auto cells = std::move(m_placed);
    m_placed.clear();
    for (const auto& [path, cell] : cells)
        recycle(cell);
}

void ListView::recycleCell(const IndexPath& indexPath)
{
    auto it = m_placed.find(indexPath);
    if (it == m_placed.end())
        return;
    auto cell = std::move(it->second);
    m_placed.erase(it);
    recycle(cell);
}

void ListView::placeCells(const std::vector<IndexPath>& wanted)
{
    CellMap kept;
    for (auto& [path, cell] : m_placed) {
        // binary_search needs wanted sorted. Each placed cell that is not wanted goes to the pool
        // here, before any new cell is asked for, so cellForPath below can dequeue it for an
        // incoming path.
        if (std::binary_search(wanted.begin(), wanted.end(), path))
            kept.emplace(path, std::move(cell));
        else
            recycle(cell);
    }
    m_placed = std::move(kept);

    for (const auto& path : wanted) {
        if (auto it = m_placed.find(path); it != m_placed.end()) {
            // Cells already on screen are laid out again on every pass, marked not fresh.
            placeCell(path, *it->second, false);
            continue;
        }
        auto cell = cellForPath(path);
        if (!cell) {
            SK_LOG_ERROR("no cell for %s", path.toString().c_str());
            continue;
        }
        // A cell already placed elsewhere is skipped, leaving this path empty until the next
        // placeCells.
        if (placedPath(*cell)) {
            SK_LOG_ERROR("the cell for %s already shows another place", path.toString().c_str());
            continue;
        }
        m_placed.emplace(path, cell);
        // Index 0 puts a new cell beneath the list's other subviews.
        insertSubview(cell, 0);
        placeCell(path, *cell, true);
    }
}

void ListView::endPlacing()
{
    // Cleared first, so deferReload returns false while the deferred reload runs.
    m_placing = false;
    if (!m_reloadPending)
        return;
    m_reloadPending = false;
    // Holds a reference to the list while reloadAfterPlacing runs.
    const std::shared_ptr<View> keep = sharedView();
    reloadAfterPlacing();
}

bool ListView::deferReload()
{
    if (!m_placing)
        return false;
    m_reloadPending = true;
    return true;
}

// ---- Selection --------------------------------------------------------------------

void ListView::selectPath(const IndexPath& indexPath, bool animated)
{
    // Only the cell of a different old path is deselected; selecting the same path again just
    // selects its cell again.
    if (m_selected && *m_selected != indexPath) {
        if (auto cell = placedCell(*m_selected))
            cell->setSelected(false, animated);
    }
    m_selected = indexPath;
    if (auto cell = placedCell(indexPath))
        cell->setSelected(true, animated);
}

void ListView::deselectPath(const IndexPath& indexPath, bool animated)
{
    // Compares the optional with the path, so with nothing selected this returns at once.
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (auto cell = placedCell(indexPath))
        cell->setSelected(false, animated);
}

void ListView::clearSelection()
{
    m_selected.reset();
    m_touched.reset();
}

// ---- Touches ----------------------------------------------------------------------

std::shared_ptr<ListCell> ListView::cellAtTouch(const Touch& touch) const
{
    auto hit = touch.view.lock();
    // Walks up from the hit view to its ancestor that is a direct subview of the list. That
    // ancestor counts only if it is a placed cell, so a touch on any other subview finds none.
    for (const View* v = hit.get(); v; v = v->superviewPointer()) {
        if (v->superviewPointer() != this)
            continue;
        for (const auto& [path, cell] : m_placed) {
            if (cell.get() == v)
                return cell;
        }
        return nullptr;
    }
    return nullptr;
}

void ListView::unhighlightTouched()
{
    if (!m_touched)
        return;
    if (auto cell = placedCell(*m_touched))
        cell->setHighlighted(false, false);
    m_touched.reset();
}

void ListView::touchesBegan(const Touches& touches, const Event& event)
{
    if (!m_selectsOnTouch) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    if (!m_allowsSelection || touches.empty())
        return;
    auto cell = cellAtTouch(touches.front());
    if (!cell)
        return;
    // Records the path rather than the cell, so endTouch can check that the path still has a
    // placed cell.
    m_touched = placedPath(*cell);
    cell->setHighlighted(true, false);
}

void ListView::touchesMoved(const Touches& touches, const Event& event)
{
    if (!m_selectsOnTouch) {
        ScrollView::touchesMoved(touches, event);
        return;
    }
    if (!m_touched || touches.empty())
        return;
    auto cell = placedCell(*m_touched);
    // Staying inside the cell keeps the highlight. Leaving it clears m_touched, so a later lift
    // selects nothing.
    if (cell && cell->bounds().contains(touches.front().locationInView(cell.get())))
        return;
    unhighlightTouched();
}

void ListView::touchesEnded(const Touches& touches, const Event& event)
{
    if (!m_selectsOnTouch) {
        ScrollView::touchesEnded(touches, event);
        return;
    }
    endTouch(true);
}

void ListView::touchesCancelled(const Touches& touches, const Event& event)
{
    if (!m_selectsOnTouch) {
        ScrollView::touchesCancelled(touches, event);
        return;
    }
    endTouch(false);
}

void ListView::endTouch(bool select)
{
    if (!m_touched)
        return;
    const IndexPath path = *m_touched;
    // Read before unhighlightTouched, which resets m_touched.
    const auto cell = placedCell(path);
    unhighlightTouched();
    // The data may have changed under the finger: only a path that still
    // exists, with its cell still on screen, is selected.
    if (!select || !cell || !isValidPath(path))
        return;
    const std::shared_ptr<View> keep = sharedView();
    // Saved before selectPath replaces m_selected, so didDeselectPath gets the old path, and only
    // when it differs from the new one.
    const auto previous = m_selected;
    selectPath(path, false);
    if (previous && *previous != path)
        didDeselectPath(*previous);
    didSelectPath(path);
}

} // namespace ui
