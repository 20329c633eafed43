/*
 * Lays out a sideways run of columns: the data source gives the count, which is cached, and the
 * delegate gives each width; the running sums of the widths are kept as each column's left edge.
 * From the scroll offset and those edges it finds the first and last visible column and has the
 * list base place cells for that range only. Layout, reload and touch keep a reference to the view
 * while they call out.
 */
#include "view/UIColumnView.h"

#include "platform/ui/TableViewCell.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"

#include <algorithm>
#include <optional>

namespace {

ui::IndexPath pathOf(std::uint64_t index)
{
    return { 0, static_cast<long>(index) };
}

// A negative row would wrap to a huge index, so isValidPath checks the sign first.
std::uint64_t indexOf(const ui::IndexPath& path)
{
    return static_cast<std::uint64_t>(path.row);
}

} // namespace

std::shared_ptr<UIColumnView> UIColumnView::create(const ui::Rect& frame,
    std::weak_ptr<UIColumnViewDataSource> dataSource, std::weak_ptr<UIColumnViewDelegate> delegate)
{
    return adopt(new UIColumnView(frame, std::move(dataSource), std::move(delegate)));
}

UIColumnView::UIColumnView(const ui::Rect& frame, std::weak_ptr<UIColumnViewDataSource> dataSource,
    std::weak_ptr<UIColumnViewDelegate> delegate)
    : ui::ListView(frame)
    , m_dataSource(std::move(dataSource))
    , m_delegate(std::move(delegate))
{
    // Selection by touch is the column view's own (touchesShouldBegin).
    setSelectsOnTouch(false);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

// The cached count serves the rest of the view; with no data source it is 0.
std::uint64_t UIColumnView::askNumberOfColumns()
{
    auto dataSource = m_ViewDataSource();
    m_nNumberOfColumns = dataSource ? dataSource->numberOfColumnsInColumnView(*this) : 0;
    return m_nNumberOfColumns;
}

double UIColumnView::widthOf(std::uint64_t index)
{
    auto delegate = m_ViewDelegate();
    return delegate ? delegate->columnViewWidthForColumnAtIndex(*this, index) : 0;
}

float UIColumnView::originOf(std::uint64_t index) const
{
    return index < m_OriginPointList.size() ? m_OriginPointList[index] : 0.f;
}

// Also refreshes the cached count; widths 80, 120 and 60 give 260.
float UIColumnView::contentSizeWidth()
{
    const auto count = askNumberOfColumns();
    float total = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        total += static_cast<float>(widthOf(i));
    return total;
}

// Appends rather than replaces, so callers clear the list first; it uses the cached count. Widths
// 80, 120 and 60 give origins 0, 80 and 200.
void UIColumnView::calculateAllItemsOrigin()
{
    float origin = 0;
    for (std::uint64_t i = 0; i < m_nNumberOfColumns; ++i) {
        m_OriginPointList.push_back(origin);
        origin += static_cast<float>(widthOf(i));
    }
}

// Start is the last column beginning at or left of the left edge, end the last beginning before
// the right edge. With origins 0, 80, 200, content 260, offset 100 and width 150: left 100, right
// 250, start 1, end 2.
void UIColumnView::calculateItemIndexRange()
{
    const auto offset = contentOffset();
    const float left = offset.x < 0 ? 0.f : static_cast<float>(offset.x);
    const float right = std::min(static_cast<float>(offset.x + bounds().size.width), static_cast<float>(contentSize().width));
    // Only columns that have an origin take part, so the range never names a
    // column that does not exist (the count may have shrunk since).
    const auto count = std::min<std::uint64_t>(m_nNumberOfColumns, m_OriginPointList.size());
    if (count == 0)
        return;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (m_OriginPointList[i] <= left)
            m_nStartIndex = i;
        if (m_OriginPointList[i] < right)
            m_nEndIndex = i;
    }
    // If right is 0, no origin passes and end keeps its old value; these clamps keep end inside
    // the columns and start at or below end.
    m_nEndIndex = std::min(m_nEndIndex, count - 1);
    m_nStartIndex = std::min(m_nStartIndex, m_nEndIndex);
}

bool UIColumnView::isValidPath(const ui::IndexPath& indexPath)
{
    return indexPath.section == 0 && indexPath.row >= 0 && indexOf(indexPath) < m_nNumberOfColumns;
}

std::shared_ptr<ui::ListCell> UIColumnView::cellForPath(const ui::IndexPath& indexPath)
{
    auto dataSource = m_ViewDataSource();
    return dataSource ? dataSource->columnView(*this, indexOf(indexPath)) : nullptr;
}

// A fresh cell takes its frame from the stored origin and width at full height, and its selection
// without animation; a kept cell only has its selection corrected, never switched on under a
// non-zero style.
void UIColumnView::placeCell(const ui::IndexPath& indexPath, ui::ListCell& cell, bool fresh)
{
    const auto index = indexOf(indexPath);
    const bool isSelectedColumn = static_cast<std::int64_t>(index) == m_nSelectIndex;
    if (fresh) {
        const float width = static_cast<float>(widthOf(index));
        cell.setFrame(ui::Rect { originOf(index), 0, width, bounds().size.height });
        cell.setSelected(isSelectedColumn, false);
        return;
    }
    // A cell that stays is brought in line with the selection.
    if (cell.isSelected() && !isSelectedColumn)
        cell.setSelected(false, false);
    else if (isSelectedColumn && !cell.isSelected() && m_selectItemStyle == 0)
        cell.setSelected(true, false);
}

void UIColumnView::placeRange()
{
    std::vector<ui::IndexPath> wanted;
    if (m_nNumberOfColumns != 0) {
        for (auto i = m_nStartIndex; i <= m_nEndIndex; ++i)
            wanted.push_back(pathOf(i));
    }
    beginPlacing();
    placeCells(wanted);
    endPlacing();
}

void UIColumnView::addSubviewsOnScreen()
{
    calculateItemIndexRange();
    if (!rangeUsable())
        return;
    placeRange();
}

// Unlike addSubviewsOnScreen, this recycles every placed cell first, so no cell placed before a
// reload stays as it was.
void UIColumnView::updateOnScreen()
{
    calculateItemIndexRange();
    if (!rangeUsable())
        return;
    recycleAllCells();
    if (m_OriginPointList.empty())
        return;
    placeRange();
}

// The count is asked only while it is 0 and the content size set only while its width is 0, so
// changed data needs reloadData. The origins are rebuilt whenever their number differs from the
// count.
void UIColumnView::layoutSubviews()
{
    auto keepAlive = sharedView();
    ui::ScrollView::layoutSubviews();
    if (m_nNumberOfColumns == 0)
        askNumberOfColumns();
    if (contentSize().width == 0)
        setContentSize(ui::Size { contentSizeWidth(), bounds().size.height });
    if (m_OriginPointList.size() != m_nNumberOfColumns) {
        m_OriginPointList.clear();
        calculateAllItemsOrigin();
    }
    if (m_nNumberOfColumns != 0)
        addSubviewsOnScreen();
}

// Always recomputes the content size (asking the count again) and the origins; with reload false,
// the placed cells are left alone.
void UIColumnView::reloadData(bool reload)
{
    auto keepAlive = sharedView();
    setContentSize(ui::Size { contentSizeWidth(), bounds().size.height });
    // The origins always follow the current widths and count, so that no
    // column is placed from a stale or missing origin.
    m_OriginPointList.clear();
    calculateAllItemsOrigin();
    if (!reload)
        return;
    // With no columns, every cell goes back to the pool and the range resets to 0..0.
    if (m_nNumberOfColumns == 0) {
        recycleAllCells();
        m_nStartIndex = m_nEndIndex = 0;
        return;
    }
    updateOnScreen();
}

// Every cell the column view places is a data source's column cell.
std::shared_ptr<UIColumnView::Cell> UIColumnView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    return std::static_pointer_cast<Cell>(dequeueCell(identifier, false));
}

std::size_t UIColumnView::pooledCellCount(const std::string& identifier) const
{
    return pooledCount(identifier);
}

std::shared_ptr<UIColumnView::Cell> UIColumnView::viewForPAtIndex(std::int64_t index) const
{
    if (index < 0)
        return nullptr;
    return std::static_pointer_cast<Cell>(placedCell(pathOf(static_cast<std::uint64_t>(index))));
}

UIColumnView::ColumnMap UIColumnView::getCellView() const
{
    ColumnMap columns;
    for (const auto& [path, cell] : placedCells())
        columns.emplace(indexOf(path), std::static_pointer_cast<Cell>(cell));
    return columns;
}

// The cached count stays, so the next layout finds the origin list short and rebuilds it.
void UIColumnView::removeCell()
{
    recycleAllCells();
    dropPool();
    m_OriginPointList.clear();
    removeAllSubviews();
}

// The index is stored even when the column is off screen, so placeCell applies it once the column
// is placed. Under a non-zero style the chosen cell is not selected, yet the others are still
// cleared.
void UIColumnView::selectRow(std::int32_t row, float posW)
{
    (void)posW;
    m_nSelectIndex = row;
    calculateItemIndexRange();
    if (row < 0 || static_cast<std::uint64_t>(row) < m_nStartIndex || static_cast<std::uint64_t>(row) > m_nEndIndex)
        return;
    for (const auto& [path, cell] : placedCells()) {
        if (static_cast<std::int64_t>(indexOf(path)) == row) {
            if (m_selectItemStyle == 0)
                cell->setSelected(true, true);
        } else {
            cell->setSelected(false, true);
        }
    }
}

void UIColumnView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // Its own scrolling is ignored, so copying the offset cannot feed back into itself.
    if (&scrollView == this)
        return;
    setContentOffset(scrollView.contentOffset());
}

// The hit test uses strict bounds, so a touch exactly on a border hits no column: widths 80 and
// 120 put x 100 in column 1. The stored index changes only if the hit column has a placed cell,
// but the delegate is told either way.
bool UIColumnView::touchesShouldBegin(const ui::Touches& touches, const ui::Event& event, ui::View& view)
{
    if (m_selectItemStyle != 0 || touches.empty())
        return ui::ScrollView::touchesShouldBegin(touches, event, view);
    auto keepAlive = sharedView();
    const double x = touches.front().locationInView(this).x;
    const auto count = askNumberOfColumns();
    float origin = 0;
    std::optional<std::uint64_t> hit;
    for (std::uint64_t i = 0; i < count; ++i) {
        const float width = static_cast<float>(widthOf(i));
        if (origin < x && x < origin + width) {
            hit = i;
            break;
        }
        origin += width;
    }
    if (!hit)
        return ui::ScrollView::touchesShouldBegin(touches, event, view);
    // Copy: a cell's selection code must not disturb the walk.
    const auto placed = placedCells();
    for (const auto& [path, cell] : placed) {
        const auto index = indexOf(path);
        if (index == *hit) {
            cell->setSelected(true, true);
            m_nSelectIndex = static_cast<std::int64_t>(index);
        } else {
            cell->setSelected(false, false);
        }
    }
    if (auto delegate = m_ViewDelegate())
        delegate->columnViewDidSelectColumnAtIndex(*this, *hit);
    return ui::ScrollView::touchesShouldBegin(touches, event, view);
}
