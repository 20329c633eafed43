/*
 * Lays out a vertical list of sections, each with a header, rows and a footer, on top of
 * ListView's cell placement and reuse. Counts come from the data source and heights from the
 * delegate or the table-wide defaults. rebuildGeometry caches the counts and heights as row
 * offsets in m_sections. Setters only mark that cache stale, and ensureGeometry rebuilds it on the
 * next query or layout. On each layout, updateVisibleViews finds the rows that meet the bounds and
 * hands them to placeCells, which calls placeCell for each. It then places the section headers and
 * footers kept in two maps, pinning plain-style headers at the top. Row edits check the data
 * source's new counts and fall back to a full reload when they disagree.
 */
#include "platform/ui/TableView.h"

#include "platform/core/Log.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A height from a delegate that cannot be one counts as nothing.
double sane(double height)
{
    // NaN, infinity, -5 and 0 all become 0, so such a row, header or footer takes no space.
    return std::isfinite(height) && height > 0 ? height : 0;
}

} // namespace

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style)
{
    return adopt(new TableView(frame, style));
}

TableView::TableView(const Rect& frame, TableViewStyle style)
    : ListView(frame)
    , m_style(style)
    , m_sectionHeaderHeight(style == TableViewStyle::Grouped ? 10 : 0)
    , m_sectionFooterHeight(style == TableViewStyle::Grouped ? 10 : 0)
{
    setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb(239, 239, 244) : Color::white());
    setAlwaysBounceVertical(true);
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // Setters that can change counts or heights only mark the geometry stale, and ensureGeometry
    // rebuilds it at the next layout or query.
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate)
{
    m_tableDelegate = delegate;
    // The same object is also given to the scroll view as its scroll delegate.
    ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setRowHeight(double height)
{
    m_rowHeight = sane(height);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionHeaderHeight(double height)
{
    m_sectionHeaderHeight = sane(height);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSectionFooterHeight(double height)
{
    m_sectionFooterHeight = sane(height);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view)
{
    if (m_tableHeaderView == view)
        return;
    // The old view is detached only if it is still this table's subview.
    if (m_tableHeaderView && m_tableHeaderView->superviewPointer() == this)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = std::move(view);
    if (m_tableHeaderView)
        addSubview(m_tableHeaderView);
    // The header view's height moves every section down, so the geometry has to be rebuilt.
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view)
{
    if (m_tableFooterView == view)
        return;
    if (m_tableFooterView && m_tableFooterView->superviewPointer() == this)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = std::move(view);
    if (m_tableFooterView)
        addSubview(m_tableFooterView);
    m_geometryValid = false;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Separators are set on each cell in placeCell, so a layout is enough and the geometry stays
    // valid.
    setNeedsLayout();
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(const EdgeInsets& inset)
{
    m_separatorInset = inset;
    setNeedsLayout();
}

// ---- Geometry ---------------------------------------------------------------------

std::vector<long> TableView::askCounts()
{
    std::vector<long> counts;
    auto source = dataSource();
    if (!source)
        return counts;
    // Counts no list can have would only exhaust memory: cut and logged.
    long room = kMaximumCount;
    // Caps a count at the rows still allowed and raises a negative count to 0. With 100 left and
    // 150 reported, 100 are kept and every later section gets 0.
    auto bounded = [&room](long count) {
        if (count > room) {
            SK_LOG_ERROR("%ld is more than the table shows; keeping %ld", count, room);
            count = room;
        }
        return std::max(0L, count);
    };
    // The number of sections is checked against the same budget as the rows.
    const long sections = bounded(source->numberOfSections(*this));
    counts.reserve(static_cast<std::size_t>(sections));
    for (long s = 0; s < sections; ++s) {
        counts.push_back(bounded(source->numberOfRows(*this, s)));
        // The budget shrinks by each section's rows, so the cap applies to the total across all
        // sections.
        room -= counts.back();
    }
    return counts;
}

void TableView::ensureGeometry()
{
    if (!m_geometryValid)
        rebuildGeometry();
}

void TableView::rebuildGeometry()
{
    // Marked valid first, so any ensureGeometry reached from a data source or delegate callback
    // during the rebuild returns at once instead of recursing.
    m_geometryValid = true;
    // Holds a shared reference to the table so it stays alive while callbacks run.
    const std::shared_ptr<View> keep = sharedView();
    const auto counts = askCounts();
    auto d = delegate();
    std::vector<Section> sections;
    sections.reserve(counts.size());
    double y = m_tableHeaderView ? sane(m_tableHeaderView->frame().height()) : 0;
    for (long s = 0; s < static_cast<long>(counts.size()); ++s) {
        Section section;
        section.top = y;
        // The delegate's answer wins, a nullopt falls back to the table-wide default, and either
        // one goes through sane.
        section.headerHeight = sane((d ? d->heightForHeader(*this, s) : std::nullopt).value_or(m_sectionHeaderHeight));
        y += section.headerHeight;
        const long rows = counts[static_cast<std::size_t>(s)];
        section.rowTops.reserve(static_cast<std::size_t>(rows) + 1);
        for (long r = 0; r < rows; ++r) {
            section.rowTops.push_back(y);
            y += sane((d ? d->heightForRow(*this, { s, r }) : std::nullopt).value_or(m_rowHeight));
        }
        // The extra entry is the end of the last row, so rowTops has rows plus one entries and row
        // r is rowTops[r+1] minus rowTops[r] tall. With a 40-tall header view, a 10 header and two
        // 44 rows, top is 40 and rowTops is {50, 94, 138}. With a 10 footer, the next section
        // starts at 148.
        section.rowTops.push_back(y);
        section.footerHeight = sane((d ? d->heightForFooter(*this, s) : std::nullopt).value_or(m_sectionFooterHeight));
        y += section.footerHeight;
        sections.push_back(std::move(section));
    }
    if (m_tableFooterView)
        y += sane(m_tableFooterView->frame().height());
    m_sections = std::move(sections);
    m_contentHeight = y;
    // The content width follows the bounds, and updateVisibleViews sets it again if the width
    // changes later.
    setContentSize({ bounds().width(), m_contentHeight });
}

long TableView::numberOfSections()
{
    ensureGeometry();
    return static_cast<long>(m_sections.size());
}

long TableView::numberOfRows(long section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return 0;
    return m_sections[static_cast<std::size_t>(section)].rows();
}

bool TableView::isValid(const IndexPath& indexPath)
{
    // Goes through numberOfRows, so it also brings stale geometry up to date and rejects a section
    // out of range.
    return indexPath.row >= 0 && indexPath.row < numberOfRows(indexPath.section);
}

Rect TableView::rectForRow(const IndexPath& indexPath)
{
    if (!isValid(indexPath))
        return {};
    // isValid has already brought the geometry up to date, so the indices are in range.
    const Section& section = m_sections[static_cast<std::size_t>(indexPath.section)];
    const auto r = static_cast<std::size_t>(indexPath.row);
    return { 0, section.rowTops[r], bounds().width(), section.rowTops[r + 1] - section.rowTops[r] };
}

Rect TableView::rectForHeaderInSection(long section)
{
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return {};
    const Section& s = m_sections[static_cast<std::size_t>(section)];
    return { 0, s.top, bounds().width(), s.headerHeight };
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point)
{
    ensureGeometry();
    // A point left or right of the table hits no row.
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        const Section& section = m_sections[static_cast<std::size_t>(s)];
        // Sections whose rows do not span y are skipped, and so is a point in a header or footer.
        if (point.y < section.rowTops.front() || point.y >= section.rowsEnd())
            continue;
        const auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), point.y);
        // With rowTops {50, 94, 138} and y 100, upper_bound finds 138, so the row is 1. When
        // zero-height rows share a top, it lands on the last of them, which is the one with
        // height.
        return IndexPath { s, static_cast<long>(it - section.rowTops.begin()) - 1 };
    }
    return std::nullopt;
}

// ---- Cells ----------------------------------------------------------------------------

// Every cell the table places comes from its data source as a TableViewCell.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier)
{
    return std::static_pointer_cast<TableViewCell>(dequeueCell(identifier, true));
}

void TableView::dropSupplementaryViews()
{
    // Emptying both maps makes the delegate be asked for fresh views at the next layout.
    for (auto* placed : { &m_headers, &m_footers }) {
        for (const auto& [section, view] : *placed) {
            if (view->superviewPointer() == this)
                view->removeFromSuperview();
        }
        placed->clear();
    }
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& indexPath)
{
    // Lays out first, so the answer matches the current bounds and offset.
    layoutIfNeeded();
    return std::static_pointer_cast<TableViewCell>(placedCell(indexPath));
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell)
{
    layoutIfNeeded();
    return placedPath(cell);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(placedCells().size());
    for (const auto& [path, cell] : placedCells())
        cells.push_back(std::static_pointer_cast<TableViewCell>(cell));
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    return placedPaths();
}

std::shared_ptr<View> TableView::headerViewForSection(long section)
{
    layoutIfNeeded();
    auto it = m_headers.find(section);
    return it == m_headers.end() ? nullptr : it->second;
}

// ---- Data ----------------------------------------------------------------------------

void TableView::reloadData()
{
    // When deferReload says so, only the geometry is marked stale, to be rebuilt by the next
    // ensureGeometry.
    if (deferReload()) {
        m_geometryValid = false;
        return;
    }
    // Cells, header and footer views and the selection are all dropped before the rebuild. The
    // offset is then pulled back in case the content shrank.
    recycleAllCells();
    dropSupplementaryViews();
    clearSelection();
    rebuildGeometry();
    clampOffsetToContent();
    setNeedsLayout();
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    ensureGeometry();
    std::vector<long> before;
    for (const auto& section : m_sections)
        before.push_back(section.rows());
    // Reloading rows requires the counts to be unchanged, and any change turns into a full reload.
    if (askCounts() != before) {
        SK_LOG_ERROR("row counts changed without a reload; reloading the whole table");
        reloadData();
        return;
    }
    for (const auto& path : indexPaths) {
        if (!isValid(path)) {
            SK_LOG_WARN("no row %s to reload", path.toString().c_str());
            continue;
        }
        // Recycling makes the next placement ask the data source for a fresh cell. The row's
        // selection is cleared without animation.
        recycleCell(path);
        deselectPath(path, false);
    }
    // Rebuilt because reloaded rows can have new heights.
    rebuildGeometry();
    setNeedsLayout();
    // Lays out at once unless a placement pass is already running.
    if (!isPlacing())
        layoutIfNeeded();
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation)
{
    ensureGeometry();
    std::vector<IndexPath> deleted;
    for (const auto& path : indexPaths) {
        if (isValid(path))
            deleted.push_back(path);
        else
            SK_LOG_WARN("no row %s to delete", path.toString().c_str());
    }
    // Sorted and de-duplicated so each deleted row is counted only once.
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());

    std::vector<long> expected;
    for (const auto& section : m_sections)
        expected.push_back(section.rows());
    // Only valid paths were kept, so each section index is in range.
    for (const auto& path : deleted)
        --expected[static_cast<std::size_t>(path.section)];
    // The data source must already leave out the deleted rows: each section's count must be its
    // old count less its deletions. Otherwise the whole table reloads.
    if (askCounts() != expected) {
        SK_LOG_ERROR("the data source's rows do not match the %zu deleted; reloading the whole table", deleted.size());
        reloadData();
        return;
    }
    // Maps an old path to its new one. After deleting rows 1 and 3 of a section, row 0 stays 0,
    // row 2 becomes 1, row 4 becomes 2, and rows 1 and 3 map to nothing.
    auto shifted = [&](const IndexPath& path) -> std::optional<IndexPath> {
        long before = 0;
        for (const auto& gone : deleted) {
            if (gone.section != path.section || gone.row > path.row)
                continue;
            if (gone.row == path.row)
                return std::nullopt;
            ++before;
        }
        return IndexPath { path.section, path.row - before };
    };
    // Placed cells take their new paths, and cells of deleted rows have no new path.
    movePlaced(shifted);
    rebuildGeometry();
    clampOffsetToContent();
    setNeedsLayout();
    if (!isPlacing())
        layoutIfNeeded();
}

void TableView::clampOffsetToContent()
{
    // Left alone while the user touches, drags, or the view decelerates or animates, so that
    // motion is not cut short.
    if (isTracking() || isDragging() || isDecelerating() || isScrollAnimating())
        return;
    const Point offset = contentOffset();
    const Point max = maximumContentOffset();
    // Only an offset past maximumContentOffset is pulled back, for example after rows were removed
    // from the end.
    if (offset.y > max.y)
        setContentOffset({ offset.x, max.y });
}

// ---- Placement ----------------------------------------------------------------------

void TableView::layoutSubviews()
{
    // The visible views are placed before the scroll view does its own layout.
    updateVisibleViews();
    ScrollView::layoutSubviews();
}

void TableView::updateVisibleViews()
{
    // Keeps the table alive while the data source and delegate are called.
    const std::shared_ptr<View> keep = sharedView();
    ensureGeometry();
    const Rect b = bounds();
    const double width = b.width();
    // A width change keeps the cached content height.
    if (contentSize().width != width)
        setContentSize({ width, m_contentHeight });

    beginPlacing();
    std::vector<IndexPath> wanted;
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        const Section& section = m_sections[static_cast<std::size_t>(s)];
        // Sections lying wholly above or below the bounds are skipped.
        if (section.rowsEnd() <= b.minY() || section.rowTops.front() >= b.maxY())
            continue;
        // Searches the row ends for the first one past the top of the bounds. With ends {94, 138}
        // and minY 100 it finds 138, so placing starts at row 1, because row 0 ends above the
        // view.
        const auto first = std::upper_bound(section.rowTops.begin() + 1, section.rowTops.end(), b.minY());
        for (auto r = static_cast<long>(first - (section.rowTops.begin() + 1)); r < section.rows(); ++r) {
            const double top = section.rowTops[static_cast<std::size_t>(r)];
            if (top >= b.maxY())
                break;
            // Zero-height rows get no cell.
            if (section.rowTops[static_cast<std::size_t>(r) + 1] > top)
                wanted.push_back({ s, r });
        }
    }

    placeCells(wanted);

    // Headers and footers over the rows; a plain table's header stays at the
    // top while its section's rows pass under it.
    for (auto* placed : { &m_headers, &m_footers }) {
        for (auto it = placed->begin(); it != placed->end();) {
            // Views for sections that no longer exist are dropped.
            if (it->first >= static_cast<long>(m_sections.size())) {
                if (it->second->superviewPointer() == this)
                    it->second->removeFromSuperview();
                it = placed->erase(it);
            } else {
                ++it;
            }
        }
    }
    for (long s = 0; s < static_cast<long>(m_sections.size()); ++s) {
        // Footers go before headers, and each placement puts its view last, so headers end up
        // above footers and cells.
        placeSupplementary(m_footers, s, false, b);
        placeSupplementary(m_headers, s, true, b);
    }

    if (m_tableHeaderView)
        m_tableHeaderView->setFrame({ 0, 0, width, m_tableHeaderView->frame().height() });
    if (m_tableFooterView) {
        const double h = m_tableFooterView->frame().height();
        // Positioned with the same sane height that rebuildGeometry added.
        m_tableFooterView->setFrame({ 0, m_contentHeight - sane(h), width, h });
    }
    endPlacing();
}

std::shared_ptr<ListCell> TableView::cellForPath(const IndexPath& indexPath)
{
    auto source = dataSource();
    return source ? source->cellForRow(*this, indexPath) : nullptr;
}

void TableView::placeCell(const IndexPath& indexPath, ListCell& placed, bool fresh)
{
    auto& cell = static_cast<TableViewCell&>(placed);
    const Section& section = m_sections[static_cast<std::size_t>(indexPath.section)];
    const auto r = static_cast<std::size_t>(indexPath.row);
    cell.setFrame({ 0, section.rowTops[r], bounds().width(), section.rowTops[r + 1] - section.rowTops[r] });
    // Separator settings are applied on every placement, so style changes reach visible cells at
    // the next layout.
    cell.setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor, m_separatorInset);
    const bool selected = selectedPath() == indexPath;
    // The selected look follows selectedPath without animation.
    if (cell.isSelected() != selected)
        cell.setSelected(selected, false);
    // willDisplayCell runs only for a cell newly placed, not for one laid out again.
    if (!fresh)
        return;
    if (auto d = delegate())
        d->willDisplayCell(*this, cell, indexPath);
}

void TableView::placeSupplementary(std::map<long, std::shared_ptr<View>>& placed, long s, bool header,
                                   const Rect& visible)
{
    const Section& section = m_sections[static_cast<std::size_t>(s)];
    const double height = header ? section.headerHeight : section.footerHeight;
    // A footer starts where its section's rows end.
    Rect rect { 0, header ? section.top : section.rowsEnd(), visible.width(), height };
    if (header && m_style == TableViewStyle::Plain) {
        const double pinned = contentOffset().y + contentInset().top;
        // Keeps a plain header at the top until its section's rows run out. With the section at 0,
        // rows ending at 200 and a 20 header, an offset of 50 puts it at 50, 190 puts it at 180,
        // and -10 keeps it at 0.
        rect.origin.y = std::max(section.top, std::min(pinned, section.rowsEnd() - height));
    }
    const bool inView = height > 0 && section.bottom() > visible.minY() && section.top < visible.maxY()
        && rect.intersects(visible);
    auto it = placed.find(s);
    if (!inView) {
        if (it != placed.end()) {
            if (it->second->superviewPointer() == this)
                it->second->removeFromSuperview();
            placed.erase(it);
        }
        return;
    }
    std::shared_ptr<View> view;
    if (it != placed.end()) {
        view = it->second;
    } else {
        auto d = delegate();
        view = d ? (header ? d->viewForHeader(*this, s) : d->viewForFooter(*this, s)) : nullptr;
        // If the delegate gives no view, the section has none, and the delegate is asked again at
        // the next layout.
        if (!view)
            return;
        placed.emplace(s, view);
    }
    view->setFrame(rect);
    // Added again when it is not the last subview, so it stays above the cells.
    if (view->superviewPointer() != this || subviews().back() != view)
        addSubview(view);
}

// ---- Selection ----------------------------------------------------------------------

void TableView::selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition scrollPosition)
{
    if (!isValid(indexPath)) {
        SK_LOG_WARN("no row %s to select", indexPath.toString().c_str());
        return;
    }
    selectPath(indexPath, animated);
    // With None nothing scrolls here, unlike scrollToRow, where None scrolls as little as needed.
    if (scrollPosition != TableViewScrollPosition::None)
        scrollToRow(indexPath, scrollPosition, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    deselectPath(indexPath, animated);
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    return selectedPath();
}

void TableView::scrollToRow(const IndexPath& indexPath, TableViewScrollPosition scrollPosition, bool animated)
{
    if (!isValid(indexPath)) {
        SK_LOG_WARN("no row %s to scroll to", indexPath.toString().c_str());
        return;
    }
    const Rect row = rectForRow(indexPath);
    const Rect b = bounds();
    const EdgeInsets inset = contentInset();
    Point target = contentOffset();
    switch (scrollPosition) {
    case TableViewScrollPosition::None:
        // Scrolls only as far as needed to bring the row inside the insets, and a fully visible
        // row stays put.
        if (row.minY() < b.minY() + inset.top)
            target.y = row.minY() - inset.top;
        else if (row.maxY() > b.maxY() - inset.bottom)
            target.y = row.maxY() - b.height() + inset.bottom;
        break;
    case TableViewScrollPosition::Top:
        target.y = row.minY() - inset.top;
        break;
    case TableViewScrollPosition::Middle:
        // With a row whose midY is 500, a 400-tall view and no insets, the target is 300.
        target.y = row.midY() - (b.height() - inset.top - inset.bottom) / 2 - inset.top;
        break;
    case TableViewScrollPosition::Bottom:
        target.y = row.maxY() - b.height() + inset.bottom;
        break;
    }
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    // Clamped to the scrollable range, so rows near either end cannot always reach the asked
    // position.
    target.y = std::clamp(target.y, min.y, max.y);
    // No call is made when the offset would not change.
    if (target != contentOffset())
        setContentOffset(target, animated);
}

void TableView::didDeselectPath(const IndexPath& indexPath)
{
    if (auto d = delegate())
        d->didDeselectRow(*this, indexPath);
}

void TableView::didSelectPath(const IndexPath& indexPath)
{
    if (auto d = delegate())
        d->didSelectRow(*this, indexPath);
}

} // namespace ui
