#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>

namespace ui {

class CollectionView;
class CollectionViewCell;

// Where a collection's items come from: numberOfItems and cellForItem are
// required (cells from CollectionView::dequeueReusableCell); one section
// unless numberOfSections says otherwise.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;

    virtual long numberOfSections(CollectionView& collectionView)
    {
        (void)collectionView;
        return 1;
    }
    virtual long numberOfItems(CollectionView& collectionView, long section) = 0;
    virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView& collectionView, const IndexPath& indexPath) = 0;
};

} // namespace ui
