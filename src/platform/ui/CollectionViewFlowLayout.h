#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class CollectionView;

// Lays items out in lines, left to right and top to bottom, section after
// section: each section starts below the last one inside its inset; an item
// goes on the current line while it fits the width inside the inset, else it
// starts the next line (minimumLineSpacing below the tallest item of the
// line). Lines that are followed by another line spread their items over the
// whole width (the spacing grows from minimumInteritemSpacing); the last line
// of a section keeps the minimum spacing. Items are centred vertically in
// their line. Sizes, insets and spacings come from the collection's delegate
// where it answers them, else from these properties.
class CollectionViewFlowLayout {
public:
    struct Result {
        std::vector<std::vector<Rect>> frames; // by section, then item
        Size contentSize;
    };

    static std::shared_ptr<CollectionViewFlowLayout> create();

    Size itemSize() const { return m_itemSize; }
    void setItemSize(Size size) { m_itemSize = size; }
    double minimumLineSpacing() const { return m_minimumLineSpacing; }
    void setMinimumLineSpacing(double spacing) { m_minimumLineSpacing = spacing; }
    double minimumInteritemSpacing() const { return m_minimumInteritemSpacing; }
    void setMinimumInteritemSpacing(double spacing) { m_minimumInteritemSpacing = spacing; }
    const EdgeInsets& sectionInset() const { return m_sectionInset; }
    void setSectionInset(const EdgeInsets& inset) { m_sectionInset = inset; }

    // Frames for `counts` items per section in a collection `width` wide.
    Result layout(CollectionView& collectionView, const std::vector<long>& counts, double width) const;

protected:
    CollectionViewFlowLayout() = default;

private:
    Size m_itemSize { 50, 50 };
    double m_minimumLineSpacing { 10 };
    double m_minimumInteritemSpacing { 10 };
    EdgeInsets m_sectionInset;
};

} // namespace ui
