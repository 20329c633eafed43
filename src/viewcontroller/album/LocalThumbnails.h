#pragma once

#include <functional>
#include <memory>
#include <vector>

class LMQPhotoItemModel;
namespace pictures {
class ThumbnailWindow;
}
namespace ui {
class CollectionView;
class Image;
class ImageView;
} // namespace ui

// The thumbnails of the photos kept on the phone, in the grids of the album
// and the upload list (a server's photo is downloaded instead).
namespace album {

// The thumbnails of the photos kept on the phone among `grid`'s items
// (`items()`: the list the grid shows), each cut to a square `side` pixels
// wide by the application's shared ThumbnailMaker, only for the tiles on
// screen and a few lines around them.
std::shared_ptr<pictures::ThumbnailWindow> localThumbnails(const std::shared_ptr<ui::CollectionView>& grid,
    std::function<std::vector<std::shared_ptr<LMQPhotoItemModel>>()> items, double side);
// From the grid's cell for item `index`: when the item is a photo kept on the
// phone, `view` shows its thumbnail (`placeholder` until it is made, and when
// the file is no picture) and the image loader forgets what it had for
// `view`. False for any other item.
bool showLocalThumbnail(pictures::ThumbnailWindow& thumbnails, const std::shared_ptr<ui::ImageView>& view, long index,
                        std::shared_ptr<ui::Image> placeholder);

} // namespace album
