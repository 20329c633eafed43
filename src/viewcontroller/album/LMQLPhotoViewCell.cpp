/*
 * Draws one picker tile: the cover picture, a half-white veil that carries the check mark, and a
 * clear button over the whole tile that toggles the selection. The tag holds 1 for selected and 0
 * otherwise. A disabled tile keeps its veil, hides the check and ignores taps. Selection changes
 * go to the tile's LMQAsset, which reports them to its parent grid.
 */
#include "viewcontroller/album/LMQLPhotoViewCell.h"

#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "viewcontroller/album/LMQAsset.h"
#include "viewcontroller/album/TileGrid.h"

std::shared_ptr<LMQLPhotoViewCell> LMQLPhotoViewCell::create(const ui::Rect& frame)
{
    return adopt(new LMQLPhotoViewCell(frame));
}

LMQLPhotoViewCell::LMQLPhotoViewCell(const ui::Rect& frame)
    : ui::CollectionViewCell(frame)
{
}

void LMQLPhotoViewCell::didCreate()
{
    ui::CollectionViewCell::didCreate();
    setReuseIdentifier(kReuseIdentifier);
    setClipsToBounds(true);

    m_imgView = album::addCoverPicture(*contentView());

    m_overlayView = ui::View::create();
    m_overlayView->setBackgroundColor(ui::Color::white(1, 0.5));
    m_overlayView->setUserInteractionEnabled(false);
    m_overlayView->setHidden(true);
    contentView()->addSubview(m_overlayView);

    m_selectImgV = ui::ImageView::create(ui::Image::named("mine_picture_history/icon_piature_choose.png"));
    m_overlayView->addSubview(m_selectImgV);

    m_button = ui::Button::create(ui::ButtonType::Custom);
    m_button->setBackgroundColor(ui::Color::clear());
    m_button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQLPhotoViewCell::BGClickAction));
    contentView()->addSubview(m_button);
}

void LMQLPhotoViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double s = designScale();
    const ui::Rect whole { 0, 0, bounds().width(), bounds().height() };
    m_imgView->setFrame(whole);
    m_overlayView->setFrame(whole);
    m_button->setFrame(whole);
    // The check is 23 points square and sits 2 points from the right and bottom edges: a 150 tile
    // at scale 2 places it at 100,100, 46 wide.
    m_selectImgV->setFrame({ whole.width() - 25 * s, whole.height() - 25 * s, 23 * s, 23 * s });
}

void LMQLPhotoViewCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    // Dropping the photo and the picture keeps a reused tile from showing or selecting the
    // previous photo until cellForItem sets it again.
    m_asset.reset();
    m_enable = true;
    setTag(0);
    m_imgView->setImage(nullptr);
    m_overlayView->setHidden(true);
    m_selectImgV->setHidden(false);
}

void LMQLPhotoViewCell::setEnable(bool enable)
{
    m_enable = enable;
    // Disabling also unselects the photo, which takes it out of the grid's selection.
    if (!enable) {
        if (m_asset)
            m_asset->setSelected(false);
        setTag(0);
        m_selectImgV->setHidden(true);
    } else {
        m_selectImgV->setHidden(false);
    }
    // The veil is shown either way; for an enabled tile, the selectCell call that follows hides it
    // again when the photo is unselected.
    m_overlayView->setHidden(false);
}

void LMQLPhotoViewCell::selectCell(bool selected)
{
    if (!m_enable)
        return;
    m_selectImgV->setHidden(false);
    setTag(selected ? 1 : 0);
    if (m_asset)
        m_asset->setSelected(selected);
    m_overlayView->setHidden(!selected);
}

void LMQLPhotoViewCell::BGClickAction()
{
    if (!m_enable)
        return;
    // Tag 0 means unselected, so a tap on such a tile selects it.
    const bool selected = tag() == 0;
    setTag(selected ? 1 : 0);
    if (m_asset)
        m_asset->setSelected(selected);
    m_overlayView->setHidden(!selected);
}
