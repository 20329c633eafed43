#pragma once

#include "platform/ui/ListCell.h"

#include <memory>
#include <string>

namespace ui {

// A tile of a collection view. The collection makes cells of the class
// registered for an identifier and hands them out again (after
// prepareForReuse) once they have left the screen.
class CollectionViewCell : public ListCell {
public:
    static std::shared_ptr<CollectionViewCell> create(const Rect& frame = {});
    ~CollectionViewCell() override;

    // Set by the collection view when it makes the cell.
    using ListCell::setReuseIdentifier;

protected:
    explicit CollectionViewCell(const Rect& frame = {});
};

} // namespace ui
