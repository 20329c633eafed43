#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <optional>

namespace ui {

class CollectionView;

// A collection's delegate, also its scroll view's. The flow layout asks the
// size and spacing operations first and takes its own properties where they
// answer none (the default: not implemented).
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // The user tapped the item; before that, the item that had the selection
    // lost it.
    virtual void didSelectItem(CollectionView& collectionView, const IndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
    }
    virtual void didDeselectItem(CollectionView& collectionView, const IndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
    }
    virtual std::optional<Size> sizeForItem(CollectionView& collectionView, const IndexPath& indexPath)
    {
        (void)collectionView;
        (void)indexPath;
        return std::nullopt;
    }
    virtual std::optional<EdgeInsets> insetForSection(CollectionView& collectionView, long section)
    {
        (void)collectionView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacing(CollectionView& collectionView, long section)
    {
        (void)collectionView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacing(CollectionView& collectionView, long section)
    {
        (void)collectionView;
        (void)section;
        return std::nullopt;
    }
};

} // namespace ui
