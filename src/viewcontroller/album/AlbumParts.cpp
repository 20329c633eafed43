/*
 * Small builders shared by the album screens: the head bar's manage button, a square tile layout
 * scaled by designScale, a tile's cover picture, a file thumbnail shown through the shared image
 * loader, and the end of a request's wait.
 */
#include "viewcontroller/album/AlbumParts.h"

#include "additions/Global.h"
#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/services/ImageLoader.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressOverlay.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <cmath>

namespace album {

std::shared_ptr<ui::Button> makeManageButton(double width, double fontSize)
{
    // The frame sits 60 points in from the right edge and 11 down, so a width of 320 puts the
    // button from x 260 to 300.
    auto button = ui::Button::create(ui::ButtonType::Custom, { width - 60, 11, 40, 20 });
    button->setTitle("管理");
    button->setTitleColor(bodyTextColor());
    button->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
    button->titleLabel()->setFont(ui::Font::systemFont(fontSize));
    return button;
}

std::shared_ptr<ui::CollectionViewFlowLayout> squareTileLayout(double tile, double gap)
{
    // Every size is multiplied by the design scale: tile 75, gap 4 and k 2 give 150 x 150 items,
    // with 8 between them and 8 of inset on each side.
    const double k = designScale();
    auto layout = ui::CollectionViewFlowLayout::create();
    layout->setItemSize({ tile * k, tile * k });
    layout->setMinimumLineSpacing(gap * k);
    layout->setMinimumInteritemSpacing(gap * k);
    layout->setSectionInset({ gap * k, gap * k, gap * k, gap * k });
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

void showLocalThumbnail(const std::shared_ptr<ui::ImageView>& view, const std::string& path, double side,
                        std::shared_ptr<ui::Image> placeholder)
{
    // The key holds the file and its rounded side, so each size of a file is its own entry:
    // "/a.jpg" at 150.4 gives "file:/a.jpg#150". The lambda keeps copies of path and side because
    // it may run after this returns.
    const std::string key = "file:" + path + "#" + std::to_string(std::lround(side));
    services::ImageLoader::sharedInstance().setImageMadeBy(view, key,
        [path, side] { return Global::getImageSize(path, "", { side, side }); }, std::move(placeholder));
}

void endWaiting(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqStateMonitor& state, LMQReqState outcome)
{
    state.set(outcome);
    if (overlay)
        overlay->hide(false);
}

} // namespace album
