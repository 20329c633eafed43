#pragma once

#include <memory>

namespace ui {
class CollectionViewFlowLayout;
class ImageView;
class View;
} // namespace ui

// The grids of square tiles the album screens share: the album, the picker
// and the upload list.
namespace album {

// A grid of square tiles `tile` design points wide, `gap` points between the
// tiles, between the rows and around them all, scaled to the screen.
std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap);

// A tile's picture, added to `tile` (its frame is the tile's to set): the
// picture scaled to cover it and cut to it; touches pass to what lies below.
std::shared_ptr<ui::ImageView> addCoverPicture(ui::View& tile);

} // namespace album
