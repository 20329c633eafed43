#pragma once

#include "platform/core/RunThenOnMain.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <memory>
#include <string>

class LMQReqStateMonitor;
namespace ui {
class Button;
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

// Shows the photo kept on the phone at `path` cut to a square `side` pixels
// wide, made on the image loader's worker: `placeholder` until then, and
// when the file is no picture.
void showLocalThumbnail(const std::shared_ptr<ui::ImageView>& view, const std::string& path, double side,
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
