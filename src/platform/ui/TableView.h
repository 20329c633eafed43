#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableViewCell;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
// Accepted for the phone's sake; rows change at once (as every animation of a
// headless run ends at once).
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A vertical list of sections of rows: a table header view, then per section
// a header, the rows and a footer, then a table footer view.
//
// Only rows on screen hold a cell; one that leaves the screen goes back to the
// list's pool (ListView), where dequeueReusableCell finds it for the data
// source (after prepareForReuse). Cells, headers and footers are placed
// in layoutSubviews, so on every scroll step; the queries for cells
// (cellForRow, visibleCells, indexPathForCell...) bring them up to date first.
//
// Counts and heights are asked of the data source and delegate at
// reloadData (and at the first layout). Plain tables keep a section's header
// at the top while its rows scroll under it. Headers and footers take the
// delegate's height, else the table's property - in a plain table only when
// there is a view to show, in a grouped one always.
//
// Selection: one row at a time, by touch as ListView says (didDeselectRow for
// the row that had the selection, then didSelectRow). selectRow/deselectRow
// from code tell the delegate nothing; an index path outside the table is a
// logged no-op. reloadData clears the selection; reloadRows and deleteRows
// keep the rest of it (moved along with the rows).
class TableView : public ListView {
public:
    static constexpr double kDefaultRowHeight = 44;
    // More sections, or rows in all, than this are cut (logged).
    static constexpr long kMaximumCount = 1000000;

    static std::shared_ptr<TableView> create(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    std::shared_ptr<TableViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<TableViewDelegate> delegate() const { return m_tableDelegate.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return m_sectionHeaderHeight; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return m_sectionFooterHeight; }
    void setSectionFooterHeight(double height);
    const std::shared_ptr<View>& tableHeaderView() const { return m_tableHeaderView; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return m_tableFooterView; }
    void setTableFooterView(std::shared_ptr<View> view);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);
    const EdgeInsets& separatorInset() const { return m_separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset);

    // Data.
    void reloadData();
    void reloadRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // The data source has already dropped the rows; when its counts do not
    // match that, the whole table is reloaded instead (logged).
    void deleteRows(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    long numberOfSections();
    long numberOfRows(long section);
    bool isValid(const IndexPath& indexPath);

    // Geometry (content coordinates).
    Rect rectForRow(const IndexPath& indexPath);
    Rect rectForHeaderInSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // Cells on screen.
    std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::shared_ptr<View> headerViewForSection(long section);
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);

    // Selection and scrolling.
    void selectRow(const IndexPath& indexPath, bool animated, TableViewScrollPosition scrollPosition);
    void deselectRow(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition scrollPosition, bool animated);

    void layoutSubviews() override;

protected:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::Plain);

    std::shared_ptr<ListCell> cellForPath(const IndexPath& indexPath) override;
    void placeCell(const IndexPath& indexPath, ListCell& cell, bool fresh) override;
    void reloadAfterPlacing() override { reloadData(); }
    bool isValidPath(const IndexPath& indexPath) override { return isValid(indexPath); }
    void didDeselectPath(const IndexPath& indexPath) override;
    void didSelectPath(const IndexPath& indexPath) override;

private:
    struct Section {
        double top { 0 };
        double headerHeight { 0 };
        std::vector<double> rowTops; // one per row, then the end of the last row
        double footerHeight { 0 };
        long rows() const { return static_cast<long>(rowTops.size()) - 1; }
        double rowsEnd() const { return rowTops.back(); }
        double bottom() const { return rowsEnd() + footerHeight; }
    };

    void ensureGeometry();
    void rebuildGeometry();
    std::vector<long> askCounts();
    void dropSupplementaryViews();
    void updateVisibleViews();
    void placeSupplementary(std::map<long, std::shared_ptr<View>>& placed, long section, bool header,
                            const Rect& visible);
    void clampOffsetToContent();

    TableViewStyle m_style;
    std::weak_ptr<TableViewDataSource> m_dataSource;
    std::weak_ptr<TableViewDelegate> m_tableDelegate;
    double m_rowHeight { kDefaultRowHeight };
    double m_sectionHeaderHeight;
    double m_sectionFooterHeight;
    std::shared_ptr<View> m_tableHeaderView;
    std::shared_ptr<View> m_tableFooterView;
    TableViewCellSeparatorStyle m_separatorStyle { TableViewCellSeparatorStyle::SingleLine };
    Color m_separatorColor { Color::rgb(200, 199, 204) };
    EdgeInsets m_separatorInset { 0, 15, 0, 0 };

    bool m_geometryValid { false };
    std::vector<Section> m_sections;
    double m_contentHeight { 0 };
    std::map<long, std::shared_ptr<View>> m_headers;
    std::map<long, std::shared_ptr<View>> m_footers;
};

} // namespace ui
