/*
 * Builds the collection on ListView's cell pool and placing. Item frames from the flow layout are
 * cached in m_frames and rebuilt lazily when they were invalidated or the bounds width changed.
 * The setters for layout, data source and delegate only invalidate and request a layout;
 * reloadData rebuilds at once unless ListView defers it. Each layout pass gathers the items whose
 * frames meet the bounds and hands them to ListView, which calls cellForPath for cells and
 * placeCell for frame and selection.
 */
#include "platform/ui/CollectionView.h"

#include "platform/core/Log.h"
#include "platform/ui/CollectionViewCell.h"

#include <algorithm>

namespace ui {

std::shared_ptr<CollectionView> CollectionView::create(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
{
    return adopt(new CollectionView(frame, std::move(layout)));
}

CollectionView::CollectionView(const Rect& frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ListView(frame)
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
    // The same object is also installed as the scroll view's delegate, through the conversion to
    // its ScrollViewDelegate base.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_geometryValid = false;
    setNeedsLayout();
}

void CollectionView::registerCellClass(const std::string& identifier, CellFactory factory)
{
    // An empty factory unregisters the identifier; dequeuing it afterwards logs and returns null
    // unless the pool still yields a cell.
    if (!factory) {
        m_factories.erase(identifier);
        return;
    }
    m_factories[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier, const IndexPath&)
{
    // Every cell the collection places was made by a registered factory.
    if (auto cell = dequeueCell(identifier, true))
        return std::static_pointer_cast<CollectionViewCell>(cell);
    auto factory = m_factories.find(identifier);
    if (factory == m_factories.end()) {
        SK_LOG_ERROR("no cell class registered for \"%s\"", identifier.c_str());
        return nullptr;
    }
    // A new cell is made only when the pool had none, and it is tagged with the identifier it was
    // made for.
    auto cell = factory->second();
    if (cell)
        cell->setReuseIdentifier(identifier);
    return cell;
}

// ---- Geometry -----------------------------------------------------------------------

void CollectionView::ensureGeometry()
{
    // A width change invalidates the frames because the flow layout wraps lines by width;
    // scrolling alone keeps them.
    if (!m_geometryValid || m_layoutWidth != bounds().width())
        rebuildGeometry();
}

void CollectionView::rebuildGeometry()
{
    m_geometryValid = true;
    // The view keeps a shared reference to itself while the data source and delegate are called.
    const std::shared_ptr<View> keep = sharedView();
    std::vector<long> counts;
    if (auto source = dataSource()) {
        // Counts no grid can have would only exhaust memory: cut and logged.
        long room = kMaximumCount;
        // room is shared by all sections. With sections of 600000 and 600000 items, they keep
        // 600000 and 400000, and every later section keeps 0. Negative counts become 0.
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
    // Without a data source the counts are empty, so the layout gives no sections and a content
    // height of 0.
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
    // numberOfItems rebuilds the geometry if needed and gives 0 for an unknown section, so every
    // row there is invalid.
    return indexPath.row >= 0 && indexPath.row < numberOfItems(indexPath.section);
}

Rect CollectionView::rectForItem(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return {};
    // isValid has checked both indexes against m_frames.
    return m_frames[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)];
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point)
{
    ensureGeometry();
    // The scan goes in section, then item order, so where frames overlap the earlier item wins.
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
    // Laying out first places cells for the current bounds; an item off screen has no placed cell.
    layoutIfNeeded();
    return std::static_pointer_cast<CollectionViewCell>(placedCell(indexPath));
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell)
{
    layoutIfNeeded();
    return placedPath(cell);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    layoutIfNeeded();
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    cells.reserve(placedCells().size());
    for (const auto& [path, cell] : placedCells())
        cells.push_back(std::static_pointer_cast<CollectionViewCell>(cell));
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    return placedPaths();
}

void CollectionView::reloadData()
{
    // While ListView defers the reload, the geometry is only invalidated and rebuilds on the next
    // query or layout.
    if (deferReload()) {
        m_geometryValid = false;
        return;
    }
    // Cells are recycled and the selection cleared before the counts are asked again, so neither
    // refers to an item that may be gone.
    recycleAllCells();
    clearSelection();
    rebuildGeometry();
    // The offset is clamped only when no gesture or scroll animation runs. If the maximum offset
    // drops to 100, an offset y of 300 becomes 100.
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
    // Cells are placed before ScrollView's own layout on every pass, which includes every scroll
    // step.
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
            // Every item is tested each pass; only those whose frame meets the current bounds get
            // a cell.
            if (m_frames[s][i].intersects(b))
                wanted.push_back({ static_cast<long>(s), static_cast<long>(i) });
        }
    }
    beginPlacing();
    placeCells(wanted);
    endPlacing();
}

std::shared_ptr<ListCell> CollectionView::cellForPath(const IndexPath& indexPath)
{
    auto source = dataSource();
    // Without a data source, no cell is made for the path.
    return source ? source->cellForItem(*this, indexPath) : nullptr;
}

void CollectionView::placeCell(const IndexPath& indexPath, ListCell& cell, bool)
{
    cell.setFrame(m_frames[static_cast<std::size_t>(indexPath.section)][static_cast<std::size_t>(indexPath.row)]);
    const bool selected = selectedPath() == indexPath;
    // Selection is set only when it differs, so a cell already in the right state is left alone.
    if (cell.isSelected() != selected)
        cell.setSelected(selected);
}

// ---- Selection ----------------------------------------------------------------------

void CollectionView::selectItem(const IndexPath& indexPath)
{
    // An invalid path is logged and the current selection is kept.
    if (!isValid(indexPath)) {
        SK_LOG_WARN("no item %s to select", indexPath.toString().c_str());
        return;
    }
    selectPath(indexPath, false);
}

void CollectionView::deselectItem(const IndexPath& indexPath)
{
    deselectPath(indexPath, false);
}

void CollectionView::didDeselectPath(const IndexPath& indexPath)
{
    // The delegate is held weakly; once it is gone, selection changes go unreported.
    if (auto d = delegate())
        d->didDeselectItem(*this, indexPath);
}

void CollectionView::didSelectPath(const IndexPath& indexPath)
{
    if (auto d = delegate())
        d->didSelectItem(*this, indexPath);
}

} // namespace ui
