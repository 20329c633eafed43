#include "platform/ui/CollectionView.h"
#include "platform/ui/VisibleCells.h"

#include "platform/core/Log.h"
#include "platform/ui/CollectionViewCell.h"

#include <algorithm>

namespace ui {

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
{
    return adopt(new CollectionView(frame, std::move(layout)));
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame)
    , m_layout(layout ? std::move(layout) : CollectionViewFlowLayout::create())
{
    setBackgroundColor(Color::black());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout)
{
    m_layout = layout ? std::move(layout) : CollectionViewFlowLayout::create();
    m_geometryValid = false;
    setNeedsLayout();
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    m_geometryValid = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate)
{
    m_collectionDelegate = delegate;
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_geometryValid = false;
    setNeedsLayout();
}

void CollectionView::registerCellClass(const std::string& identifier, CellFactory factory)
{
    if (!factory) {
        m_factories.erase(identifier);
        return;
    }
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    if (auto it = m_reusePool.find(identifier); it != m_reusePool.end() && !it->second.empty()) {
        auto cell = std::move(it->second.back());
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = m_factories.find(identifier);
    if (factory == m_factories.end()) {
        SK_LOG_ERROR("no cell class registered for \"%s\"", identifier.c_str());
        return nullptr;
    }
    auto cell = factory->second();
    if (cell)
        cell->setReuseIdentifier(identifier);
    return cell;
}

// ---- Geometry -----------------------------------------------------------------------

void CollectionView::ensureGeometry()
{
    if (!m_geometryValid || m_layoutWidth != bounds().width())
        rebuildGeometry();
}

void CollectionView::rebuildGeometry()
{
    m_geometryValid = true;
    const std::shared_ptr<View> keep = sharedView();
    std::vector<long> counts;
    if (auto source = dataSource()) {
        // Counts no grid can have would only exhaust memory: cut and logged.
        long room = kMaximumCount;
        auto bounded = [&room](long count) {
            if (count > room) {
                SK_LOG_ERROR("%ld is more than the collection shows; keeping %ld", count, room);
                count = room;
            }
            return std::max(0L, count);
        };
        const long sections = bounded(source->numberOfSections(*this));
        for (long s = 0; s < sections; ++s) {
            counts.push_back(bounded(source->numberOfItems(*this, s)));
            room -= counts.back();
        }
    }
    m_layoutWidth = bounds().width();
    auto result = m_layout->layout(*this, counts, m_layoutWidth);
    m_frames = std::move(result.frames);
    m_layoutContentSize = result.contentSize;
    setContentSize(m_layoutContentSize);
}

long CollectionView::numberOfSections()
{
    ensureGeometry();
    return static_cast<long>(m_frames.size());
}

long CollectionView::numberOfItems(long section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_frames.size()))
        return 0;
    return static_cast<long>(m_frames[static_cast<std::size_t>(section)].size());
}

bool CollectionView::isValid(const IndexPath& indexPath)
{
    return indexPath.row >= 0 && indexPath.row < numberOfItems(indexPath.section);
}

Rect CollectionView::rectForItem(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return {};
    return m_frames[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    ensureGeometry();
    for (std::size_t s = 0; s < m_frames.size(); ++s) {
        for (std::size_t i = 0; i < m_frames[s].size(); ++i) {
            if (m_frames[s][i].contains(point))
                return IndexPath { static_cast<long>(s), static_cast<long>(i) };
        }
    }
    return std::nullopt;
}

// ---- Cells ----------------------------------------------------------------------------

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& indexPath)
{
    layoutIfNeeded();
    return visibleCellAt(m_visibleCells, indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell)
{
    layoutIfNeeded();
    return indexPathOfVisibleCell(m_visibleCells, cell);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    layoutIfNeeded();
    return visibleCellList(m_visibleCells);
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : m_visibleCells)
        paths.push_back(path);
    return paths;
}

void CollectionView::recycle(const std::shared_ptr<CollectionViewCell>& cell)
{
    if (cell->superviewPointer() == this)
        cell->removeFromSuperview();
    if (!cell->reuseIdentifier().empty())
        m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

void CollectionView::reloadData()
{
    if (m_placing) {
        m_geometryValid = false;
        m_reloadPending = true;
        return;
    }
    auto cells = std::move(m_visibleCells);
    m_visibleCells.clear();
    for (const auto& [path, cell] : cells)
        recycle(cell);
    m_selected.reset();
    m_touchedItem.reset();
    rebuildGeometry();
    if (!isTracking() && !isDragging() && !isDecelerating() && !isScrollAnimating()) {
        const Point offset = contentOffset();
        const Point max = maximumContentOffset();
        if (offset.y > max.y)
            setContentOffset({ offset.x, max.y });
    }
    setNeedsLayout();
}

void CollectionView::layoutSubviews()
{
    updateVisibleCells();
    ScrollView::layoutSubviews();
}

void CollectionView::updateVisibleCells()
{
    const std::shared_ptr<View> keep = sharedView();
    ensureGeometry();
    const Rect b = bounds();
    std::vector<IndexPath> wanted;
    for (std::size_t s = 0; s < m_frames.size(); ++s) {
        for (std::size_t i = 0; i < m_frames[s].size(); ++i) {
            if (m_frames[s][i].intersects(b))
                wanted.push_back({ static_cast<long>(s), static_cast<long>(i) });
        }
    }

    m_placing = true;
    std::map<IndexPath, std::shared_ptr<CollectionViewCell>> kept;
    for (auto& [path, cell] : m_visibleCells) {
        if (std::binary_search(wanted.begin(), wanted.end(), path))
            kept.emplace(path, std::move(cell));
        else
            recycle(cell);
    }
    m_visibleCells = std::move(kept);

    auto source = dataSource();
    for (const auto& path : wanted) {
        std::shared_ptr<CollectionViewCell> cell;
        if (auto it = m_visibleCells.find(path); it != m_visibleCells.end()) {
            cell = it->second;
        } else {
            cell = source ? source->cellForItem(*this, path) : nullptr;
            if (!cell) {
                SK_LOG_ERROR("no cell for item %s", path.toString().c_str());
                continue;
            }
            const bool taken = std::any_of(m_visibleCells.begin(), m_visibleCells.end(),
                                           [&](const auto& entry) { return entry.second == cell; });
            if (taken) {
                SK_LOG_ERROR("the cell for item %s already shows another item", path.toString().c_str());
                continue;
            }
            m_visibleCells.emplace(path, cell);
            insertSubview(cell, 0);
        }
        cell->setFrame(m_frames[static_cast<std::size_t>(path.section)][static_cast<std::size_t>(path.row)]);
        const bool selected = m_selected == path;
        if (cell->isSelected() != selected)
            cell->setSelected(selected);
    }
    m_placing = false;
    if (m_reloadPending) {
        m_reloadPending = false;
        reloadData();
    }
}

// ---- Selection ----------------------------------------------------------------------

void CollectionView::selectItem(const IndexPath& indexPath)
{
    if (!isValid(indexPath)) {
        SK_LOG_WARN("no item %s to select", indexPath.toString().c_str());
        return;
    }
    if (m_selected && *m_selected != indexPath) {
        if (auto it = m_visibleCells.find(*m_selected); it != m_visibleCells.end())
            it->second->setSelected(false);
    }
    m_selected = indexPath;
    if (auto it = m_visibleCells.find(indexPath); it != m_visibleCells.end())
        it->second->setSelected(true);
}

void CollectionView::deselectItem(const IndexPath& indexPath)
{
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (auto it = m_visibleCells.find(indexPath); it != m_visibleCells.end())
        it->second->setSelected(false);
}

void CollectionView::touchesBegan(const Touches& touches, const Event&)
{
    if (!m_allowsSelection || touches.empty())
        return;
    auto hit = touches.front().view.lock();
    for (const View* v = hit.get(); v; v = v->superviewPointer()) {
        if (v->superviewPointer() != this)
            continue;
        for (const auto& [path, cell] : m_visibleCells) {
            if (cell.get() == v) {
                m_touchedItem = path;
                cell->setHighlighted(true);
                return;
            }
        }
        return;
    }
}

void CollectionView::touchesMoved(const Touches& touches, const Event&)
{
    if (!m_touchedItem || touches.empty())
        return;
    auto it = m_visibleCells.find(*m_touchedItem);
    if (it != m_visibleCells.end() && it->second->bounds().contains(touches.front().locationInView(it->second.get())))
        return;
    if (it != m_visibleCells.end())
        it->second->setHighlighted(false);
    m_touchedItem.reset();
}

void CollectionView::touchesEnded(const Touches&, const Event&)
{
    endTouch(true);
}

void CollectionView::touchesCancelled(const Touches&, const Event&)
{
    endTouch(false);
}

void CollectionView::endTouch(bool select)
{
    if (!m_touchedItem)
        return;
    const IndexPath path = *m_touchedItem;
    m_touchedItem.reset();
    auto it = m_visibleCells.find(path);
    if (it == m_visibleCells.end())
        return;
    it->second->setHighlighted(false);
    if (!select)
        return;
    const std::shared_ptr<View> keep = sharedView();
    selectItem(path);
    if (auto d = delegate())
        d->didSelectItem(*this, path);
}

} // namespace ui
