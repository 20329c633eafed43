#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ListCell;

// Base of the lists that show reusable cells in a scroll view: the table, the
// collection view and the column view. It holds what they share:
//
// - The pool. A cell that leaves the screen goes back to it by its reuse
//   identifier (cells without one are dropped), unhighlighted; dequeueCell
//   hands it out again.
// - The placed cells, one per index path on screen. placeCells brings them in
//   line with the paths wanted: cells of paths no longer wanted go back to the
//   pool first (so that the data source can reuse them for the paths coming
//   in), then each new path asks the subclass for its cell. No cell, or a cell
//   already placed for another path, leaves a gap (logged) that is asked again
//   at the next placement. A reload asked while the subclass places its views
//   (by a data source or a delegate) runs when the placing ends.
// - The selection, one path at a time, and touch selection: a touch on a
//   placed cell highlights it while the finger stays on it; lifted there, on a
//   path that is still valid, it selects that path and tells the subclass
//   (didDeselectPath for the path that had the selection, then didSelectPath),
//   which tells its delegate. Selection from code tells nobody.
class ListView : public ScrollView {
public:
    using CellMap = std::map<IndexPath, std::shared_ptr<ListCell>>;

    ~ListView() override;

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    explicit ListView(const Rect& frame);

    // ---- Pool ----
    // A pooled cell with that identifier (prepared for reuse when asked), or none.
    std::shared_ptr<ListCell> dequeueCell(const std::string& identifier, bool prepare);
    void recycle(const std::shared_ptr<ListCell>& cell);
    std::size_t pooledCount(const std::string& identifier) const;
    void dropPool() { m_pool.clear(); }

    // ---- Placed cells ----
    const CellMap& placedCells() const { return m_placed; }
    std::shared_ptr<ListCell> placedCell(const IndexPath& indexPath) const;
    std::optional<IndexPath> placedPath(const ListCell& cell) const;
    std::vector<IndexPath> placedPaths() const;
    // Back to the pool: every placed cell, or the one of a path.
    void recycleAllCells();
    void recycleCell(const IndexPath& indexPath);
    // Moves the placed cells and the selection to new paths (rows deleted
    // above them); a path mapped to none gives its cell back to the pool and
    // drops its selection.
    template <typename Map>
    void movePlaced(Map&& to);
    // Between beginPlacing and endPlacing; `wanted` is sorted.
    void placeCells(const std::vector<IndexPath>& wanted);
    void beginPlacing() { m_placing = true; }
    // Runs the reload put off meanwhile, if any.
    void endPlacing();
    bool isPlacing() const { return m_placing; }
    // True, and the reload put off until the placing ends, while placing.
    bool deferReload();

    virtual std::shared_ptr<ListCell> cellForPath(const IndexPath& indexPath) = 0;
    // Frame and state of a placed cell; `fresh` on the placement that brought it.
    virtual void placeCell(const IndexPath& indexPath, ListCell& cell, bool fresh) = 0;
    virtual void reloadAfterPlacing() = 0;

    // ---- Selection ----
    std::optional<IndexPath> selectedPath() const { return m_selected; }
    // The cells follow; nobody is told.
    void selectPath(const IndexPath& indexPath, bool animated);
    void deselectPath(const IndexPath& indexPath, bool animated);
    // Forgets the selection and any touch under way (a reload).
    void clearSelection();
    // Touch selection on (tables, collections) or off (the touches go up the
    // responder chain instead).
    void setSelectsOnTouch(bool on) { m_selectsOnTouch = on; }

    virtual bool isValidPath(const IndexPath& indexPath) = 0;
    virtual void didDeselectPath(const IndexPath& indexPath) { (void)indexPath; }
    virtual void didSelectPath(const IndexPath& indexPath) { (void)indexPath; }

private:
    std::shared_ptr<ListCell> cellAtTouch(const Touch& touch) const;
    void endTouch(bool select);
    void unhighlightTouched();

    std::map<std::string, std::vector<std::shared_ptr<ListCell>>> m_pool;
    CellMap m_placed;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_touched;
    bool m_allowsSelection { true };
    bool m_selectsOnTouch { true };
    bool m_placing { false };
    bool m_reloadPending { false };
};

template <typename Map>
void ListView::movePlaced(Map&& to)
{
    unhighlightTouched();
    CellMap moved;
    for (const auto& [path, cell] : m_placed) {
        if (auto target = to(path))
            moved.emplace(*target, cell);
        else
            recycle(cell);
    }
    m_placed = std::move(moved);
    if (m_selected)
        m_selected = to(*m_selected);
}

} // namespace ui
