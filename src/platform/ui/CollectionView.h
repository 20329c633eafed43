#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewDelegate.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ListView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class CollectionViewCell;

// A vertically scrolling grid of items placed by a flow layout. Cell classes
// are registered by reuse identifier; dequeueReusableCell hands out a cell
// that left the screen (ListView's pool) or makes a new one of the registered
// class. Only items on screen hold a cell (placed in layoutSubviews, so on
// every scroll step); cellForItem answers one only for an item on screen.
//
// Counts and frames are asked at reloadData (and at the first layout).
// Selection: one item at a time, by touch as ListView says (didDeselectItem
// for the item that had the selection, then didSelectItem); selectItem and
// deselectItem from code tell the delegate nothing.
class CollectionView : public ListView {
public:
    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    // More sections, or items in all, than this are cut (logged).
    static constexpr long kMaximumCount = 1000000;

    static std::shared_ptr<CollectionView> create(const Rect& frame = {},
                                                  std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);
    ~CollectionView() override;

    const std::shared_ptr<CollectionViewFlowLayout>& collectionViewLayout() const { return m_layout; }
    void setCollectionViewLayout(std::shared_ptr<CollectionViewFlowLayout> layout);

    std::shared_ptr<CollectionViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<CollectionViewDelegate> delegate() const { return m_collectionDelegate.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    void registerCellClass(const std::string& identifier, CellFactory factory);
    // Cells made by Cell::create(arguments...), as a cell that takes its
    // delegate when it is made.
    template <typename Cell, typename... Arguments>
    void registerCellClass(const std::string& identifier, Arguments... arguments)
    {
        registerCellClass(identifier, [arguments...] { return Cell::create(arguments...); });
    }
    // None (logged) for an identifier that was never registered.
    std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);

    void reloadData();
    long numberOfSections();
    long numberOfItems(long section);
    bool isValid(const IndexPath& indexPath);
    // Content coordinates; empty for an item that does not exist.
    Rect rectForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);

    std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell);
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();

    std::optional<IndexPath> indexPathForSelectedItem() const { return selectedPath(); }
    void selectItem(const IndexPath& indexPath);
    void deselectItem(const IndexPath& indexPath);

    void layoutSubviews() override;

protected:
    explicit CollectionView(const Rect& frame = {}, std::shared_ptr<CollectionViewFlowLayout> layout = nullptr);

    std::shared_ptr<ListCell> cellForPath(const IndexPath& indexPath) override;
    void placeCell(const IndexPath& indexPath, ListCell& cell, bool fresh) override;
    void reloadAfterPlacing() override { reloadData(); }
    bool isValidPath(const IndexPath& indexPath) override { return isValid(indexPath); }
    void didDeselectPath(const IndexPath& indexPath) override;
    void didSelectPath(const IndexPath& indexPath) override;

private:
    void ensureGeometry();
    void rebuildGeometry();
    void updateVisibleCells();

    std::shared_ptr<CollectionViewFlowLayout> m_layout;
    std::weak_ptr<CollectionViewDataSource> m_dataSource;
    std::weak_ptr<CollectionViewDelegate> m_collectionDelegate;
    std::map<std::string, CellFactory> m_factories;
    bool m_geometryValid { false };
    double m_layoutWidth { 0 };
    std::vector<std::vector<Rect>> m_frames;
    Size m_layoutContentSize;
};

} // namespace ui
