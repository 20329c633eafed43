#pragma once

#include "platform/core/RunThenOnMain.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class LMQPhotoItemModel;
class LMQReqStateMonitor;
namespace services {
class ThumbnailWindow;
}
namespace ui {
class Button;
class CollectionView;
class CollectionViewFlowLayout;
class Image;
class ImageView;
class ProgressOverlay;
class View;
} // namespace ui

// What the album screens share: the manage button, the tile grids and the
// end of the waiting on their requests.
namespace album {

inline constexpr double kHeadHeight = 44;

// The manage button of the head bar: "管理" in body text, blue while held,
// 40 x 20 with its left edge 60 points before the right end.
std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize);

// A grid of square tiles `tile` design points wide, `gap` points between the
// tiles, between the rows and around them all, scaled to the screen.
std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap);

// A tile's picture, added to `tile` (its frame is the tile's to set): the
// picture scaled to cover it and cut to it; touches pass to what lies below.
std::shared_ptr<ui::ImageView> addCoverPicture(ui::View& tile);

// The thumbnails of the photos kept on the phone among `grid`'s items
// (`items()`: the list the grid shows), each cut to a square `side` pixels
// wide by the application's shared ThumbnailMaker, only for the tiles on
// screen and a few lines around them.
std::shared_ptr<services::ThumbnailWindow> localThumbnails(const std::shared_ptr<ui::CollectionView>& grid,
    std::function<std::vector<std::shared_ptr<LMQPhotoItemModel>>()> items, double side);
// From the grid's cell for item `index`: when the item is a photo kept on the
// phone, `view` shows its thumbnail (`placeholder` until it is made, and when
// the file is no picture) and the image loader forgets what it had for
// `view`. False for any other item.
bool showLocalThumbnail(services::ThumbnailWindow& thumbnails, const std::shared_ptr<ui::ImageView>& view, long index,
                        std::shared_ptr<ui::Image> placeholder);

// A request started with LMQReqStateMonitor::startWithOverlay ended with
// `outcome` (LMQReqStateDone, LMQReqStateFailed): the overlay goes at once,
// so the screen answers the next tap.
void endWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqStateMonitor& state, LMQReqState outcome);

// Runs `update` of the owner on the main loop once for all the calls made
// before it runs (a list placing many cells asks once); `scheduled` is the
// owner's flag that one is on its way, so what `update` itself causes does
// not ask again.
template <typename Owner>
void updateOnce(const std::weak_ptr<Owner>& owner, bool& scheduled, void (Owner::*update)())
{
    if (scheduled)
        return;
    scheduled = true;
    core::postToOwner(owner, [update, flag = &scheduled](Owner& self) {
        (self.*update)();
        *flag = false;
    });
}

} // namespace album
