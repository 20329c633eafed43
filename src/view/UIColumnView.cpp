#include "view/UIColumnView.h"

#include "platform/ui/TableViewCell.h"
#include "view/UIColumnViewDataSource.h"
#include "view/UIColumnViewDelegate.h"

#include <algorithm>
#include <optional>

std::shared_ptr<UIColumnView> UIColumnView::create(const ui::Rect& frame)
{
    return adopt(new UIColumnView(frame));
}

UIColumnView::UIColumnView(const ui::Rect& frame)
    : ui::ScrollView(frame)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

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

float UIColumnView::contentSizeWidth()
{
    const auto count = askNumberOfColumns();
    float total = 0;
    for (std::uint64_t i = 0; i < count; ++i)
        total += static_cast<float>(widthOf(i));
    return total;
}

void UIColumnView::calculateAllItemsOrigin()
{
    float origin = 0;
    for (std::uint64_t i = 0; i < m_nNumberOfColumns; ++i) {
        m_OriginPointList.push_back(origin);
        origin += static_cast<float>(widthOf(i));
    }
}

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
    m_nEndIndex = std::min(m_nEndIndex, count - 1);
    m_nStartIndex = std::min(m_nStartIndex, m_nEndIndex);
}

void UIColumnView::recycle(CellMap::iterator it)
{
    auto cell = it->second;
    m_onScreen.erase(it);
    if (!cell)
        return;
    m_offScreen[cell->reuseIdentifier()].push_back(cell);
    cell->removeFromSuperview();
}

void UIColumnView::placeColumn(std::uint64_t index)
{
    if (m_onScreen.count(index))
        return;
    auto dataSource = m_ViewDataSource();
    if (!dataSource)
        return;
    auto cell = dataSource->columnView(*this, index);
    if (!cell)
        return;
    // A cell handed out for a second column as well would sit in two places.
    for (auto it = m_onScreen.begin(); it != m_onScreen.end(); ++it) {
        if (it->second == cell) {
            m_onScreen.erase(it);
            break;
        }
    }
    m_onScreen[index] = cell;
    const float width = static_cast<float>(widthOf(index));
    cell->setFrame(ui::Rect { originOf(index), 0, width, bounds().size.height });
    cell->setSelected(static_cast<std::int64_t>(index) == m_nSelectIndex, false);
    addSubview(cell);
}

void UIColumnView::addSubviewsOnScreen()
{
    calculateItemIndexRange();
    if (!rangeUsable())
        return;
    for (auto it = m_onScreen.begin(); it != m_onScreen.end();) {
        const auto index = it->first;
        if (index < m_nStartIndex || index > m_nEndIndex) {
            recycle(it++);
            continue;
        }
        auto& cell = it->second;
        const bool isSelectedColumn = static_cast<std::int64_t>(index) == m_nSelectIndex;
        if (cell->isSelected() && !isSelectedColumn)
            cell->setSelected(false, false);
        else if (isSelectedColumn && !cell->isSelected() && m_selectItemStyle == 0)
            cell->setSelected(true, false);
        ++it;
    }
    if (m_nNumberOfColumns == 0)
        return;
    for (auto i = m_nStartIndex; i <= m_nEndIndex; ++i)
        placeColumn(i);
}

void UIColumnView::updateOnScreen()
{
    calculateItemIndexRange();
    if (!rangeUsable())
        return;
    while (!m_onScreen.empty())
        recycle(m_onScreen.begin());
    if (m_nNumberOfColumns == 0 || m_OriginPointList.empty())
        return;
    for (auto i = m_nStartIndex; i <= m_nEndIndex; ++i)
        placeColumn(i);
}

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
    if (m_nNumberOfColumns == 0) {
        while (!m_onScreen.empty())
            recycle(m_onScreen.begin());
        m_nStartIndex = m_nEndIndex = 0;
        return;
    }
    updateOnScreen();
}

std::shared_ptr<UIColumnView::Cell> UIColumnView::dequeueReusableCellWithIdentifier(const std::string& identifier)
{
    auto it = m_offScreen.find(identifier);
    if (it == m_offScreen.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    return cell;
}

std::size_t UIColumnView::pooledCellCount(const std::string& identifier) const
{
    auto it = m_offScreen.find(identifier);
    return it == m_offScreen.end() ? 0 : it->second.size();
}

std::shared_ptr<UIColumnView::Cell> UIColumnView::viewForPAtIndex(std::int64_t index) const
{
    if (index < 0)
        return nullptr;
    auto it = m_onScreen.find(static_cast<std::uint64_t>(index));
    return it == m_onScreen.end() ? nullptr : it->second;
}

void UIColumnView::removeCell()
{
    m_onScreen.clear();
    m_offScreen.clear();
    m_OriginPointList.clear();
    removeAllSubviews();
}

void UIColumnView::selectRow(std::int32_t row, float posW)
{
    (void)posW;
    m_nSelectIndex = row;
    calculateItemIndexRange();
    if (row < 0 || static_cast<std::uint64_t>(row) < m_nStartIndex || static_cast<std::uint64_t>(row) > m_nEndIndex)
        return;
    for (auto& [index, cell] : m_onScreen) {
        if (static_cast<std::int64_t>(index) == row) {
            if (m_selectItemStyle == 0)
                cell->setSelected(true, true);
        } else {
            cell->setSelected(false, true);
        }
    }
}

void UIColumnView::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    if (&scrollView == this)
        return;
    setContentOffset(scrollView.contentOffset());
}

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
    const auto placed = m_onScreen;
    for (const auto& [index, cell] : placed) {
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
