/*
 * Shared helpers for the square-tile grids: a flow layout whose tile size, spacings and insets are
 * all multiplied by the design scale, and a cover picture added to a tile.
 */
#include "viewcontroller/album/TileGrid.h"

#include "additions/UIScreenAdditions.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ImageView.h"

namespace album {

std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap)
{
    const double s = designScale();
    auto layout = ui::CollectionViewFlowLayout::create();
    // With tile 100 and gap 4 at scale 1.5, tiles are 150 square with 6 between them and around
    // the section.
    layout->setItemSize({ tile * s, tile * s });
    layout->setMinimumLineSpacing(gap * s);
    layout->setMinimumInteritemSpacing(gap * s);
    layout->setSectionInset({ gap * s, gap * s, gap * s, gap * s });
    return layout;
}

std::shared_ptr<ui::ImageView> addCoverPicture(ui::View& tile)
{
    auto picture = ui::ImageView::create();
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    picture->setUserInteractionEnabled(false);
    tile.addSubview(picture);
    return picture;
}

} // namespace album
