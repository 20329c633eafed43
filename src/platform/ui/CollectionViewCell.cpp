/*
 * Builds a collection view cell as a ListCell with the given frame and a default-constructed
 * second argument.
 */
#include "platform/ui/CollectionViewCell.h"

namespace ui {

std::shared_ptr<CollectionViewCell> CollectionViewCell::create(const Rect& frame)
{
    return adopt(new CollectionViewCell(frame));
}

CollectionViewCell::CollectionViewCell(const Rect& frame)
    : ListCell(frame, {})
{
}

CollectionViewCell::~CollectionViewCell() = default;

} // namespace ui
