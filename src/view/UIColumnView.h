#pragma once

#include "platform/ui/ListView.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class TableViewCell;
}
class UIColumnViewDataSource;
class UIColumnViewDelegate;

// A sideways list of columns of individual widths, like a table turned on its
// side. Only the columns in the visible range hold a cell (placed as
// ui::ListView places cells, column i at index path 0.i); cells leaving the
// range go into the list's pool for the data source to take again, as they
// were (not prepared for reuse). With style 0 a touch selects a column and
// tells the delegate; the column view keeps that selection itself.
class UIColumnView : public ui::ListView, public ui::ScrollViewDelegate {
public:
    using Cell = ui::TableViewCell;
    using ColumnMap = std::map<std::uint64_t, std::shared_ptr<Cell>>;

    // The columns come from `dataSource`; `delegate` hears of the selection.
    static std::shared_ptr<UIColumnView> create(const ui::Rect& frame, std::weak_ptr<UIColumnViewDataSource> dataSource,
        std::weak_ptr<UIColumnViewDelegate> delegate);

    std::shared_ptr<UIColumnViewDataSource> m_ViewDataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<UIColumnViewDelegate> m_ViewDelegate() const { return m_delegate.lock(); }
    // 0: touches select cells; anything else: no touch selection at all.
    std::int32_t m_ColumnSelectItemStyle() const { return m_selectItemStyle; }
    void setM_ColumnSelectItemStyle(std::int32_t style) { m_selectItemStyle = style; }

    // Any one free cell with that identifier, taken out of the pool; none when
    // there is none.
    std::shared_ptr<Cell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Refreshes after the data changed: content size, column origins, cells.
    void reloadData(bool reload);
    // The cell placed for a column; none outside the visible range.
    std::shared_ptr<Cell> viewForPAtIndex(std::int64_t index) const;
    ColumnMap getCellView() const;
    // Forgets every cell (placed and pooled) and the origins, and removes all subviews.
    void removeCell();
    // Selects a column from code; the delegate is not told. `posW` is unused.
    void selectRow(std::int32_t row, float posW);

    // Follows another scroll view's offset, so that it can drive this one.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    float contentSizeWidth();
    void calculateAllItemsOrigin();
    void calculateItemIndexRange();
    void addSubviewsOnScreen();
    void updateOnScreen();

    std::uint64_t numberOfColumns() const { return m_nNumberOfColumns; }
    std::uint64_t startIndex() const { return m_nStartIndex; }
    std::uint64_t endIndex() const { return m_nEndIndex; }
    std::int64_t selectIndex() const { return m_nSelectIndex; }
    const std::vector<float>& originPointList() const { return m_OriginPointList; }
    // Free cells of an identifier (tests, diagnostics).
    std::size_t pooledCellCount(const std::string& identifier) const;

    void layoutSubviews() override;
    bool touchesShouldBegin(const ui::Touches& touches, const ui::Event& event, ui::View& view) override;

protected:
    UIColumnView(const ui::Rect& frame, std::weak_ptr<UIColumnViewDataSource> dataSource,
        std::weak_ptr<UIColumnViewDelegate> delegate);

    std::shared_ptr<ui::ListCell> cellForPath(const ui::IndexPath& indexPath) override;
    void placeCell(const ui::IndexPath& indexPath, ui::ListCell& cell, bool fresh) override;
    void reloadAfterPlacing() override { reloadData(true); }
    bool isValidPath(const ui::IndexPath& indexPath) override;

private:
    std::uint64_t askNumberOfColumns();
    double widthOf(std::uint64_t index);
    float originOf(std::uint64_t index) const;
    // Places the columns from start to end, after recycling those outside.
    void placeRange();
    // Whether the visible range is usable ("end 0 with start above 0" is not).
    bool rangeUsable() const { return !(m_nEndIndex == 0 && m_nStartIndex > 0); }

    const std::weak_ptr<UIColumnViewDataSource> m_dataSource;
    const std::weak_ptr<UIColumnViewDelegate> m_delegate;
    std::int32_t m_selectItemStyle { 0 };
    std::vector<float> m_OriginPointList;
    std::uint64_t m_nNumberOfColumns { 0 };
    std::uint64_t m_nStartIndex { 0 };
    std::uint64_t m_nEndIndex { 0 };
    std::int64_t m_nSelectIndex { -1 };
};
