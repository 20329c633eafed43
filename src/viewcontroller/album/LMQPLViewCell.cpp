/*
 * Builds and drives one album grid tile: a full-size button holding the cover picture, a
 * half-transparent white veil over the button, and a check image in the veil's lower-right corner.
 * A tap flips the entry's selected flag and then asks the delegate whether the tap selects. If it
 * does, the veil follows the flag. If it does not, the flag is cleared again and the delegate
 * opens the photo. With no delegate left, the tap stays a selection.
 */
#include "viewcontroller/album/LMQPLViewCell.h"

#include "model/LMQPhotoItemModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "viewcontroller/album/LMQPLViewCellDelegate.h"
#include "viewcontroller/album/TileGrid.h"

namespace {

// The check mark's side and its gap from the tile's right and bottom edges, in points.
constexpr double kCheckSide = 23;
constexpr double kCheckMargin = 2;

} // namespace

std::shared_ptr<LMQPLViewCell> LMQPLViewCell::create(std::weak_ptr<LMQPLViewCellDelegate> delegate, const ui::Rect& frame)
{
    return adopt(new LMQPLViewCell(std::move(delegate), frame));
}

LMQPLViewCell::LMQPLViewCell(std::weak_ptr<LMQPLViewCellDelegate> delegate, const ui::Rect& frame)
    : ui::CollectionViewCell(frame)
    , m_delegate(std::move(delegate))
{
}

void LMQPLViewCell::didCreate()
{
    ui::CollectionViewCell::didCreate();
    setReuseIdentifier(kReuseIdentifier);
    setClipsToBounds(true);

    m_button = ui::Button::create(ui::ButtonType::Custom);
    m_button->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(m_button);

    m_imgView = album::addCoverPicture(*m_button);

    m_overlayView = ui::View::create();
    m_overlayView->setBackgroundColor(ui::Color::white(1, 0.5));
    m_overlayView->setUserInteractionEnabled(false);
    m_overlayView->setHidden(true);
    m_button->addSubview(m_overlayView);

    m_selectImgV = ui::ImageView::create(ui::Image::named("mine_picture_history/icon_piature_choose.png"));
    m_overlayView->addSubview(m_selectImgV);

    m_button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQPLViewCell::BGClickAction));
}

void LMQPLViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const ui::Rect whole { 0, 0, bounds().width(), bounds().height() };
    m_button->setFrame(whole);
    m_imgView->setFrame(whole);
    m_overlayView->setFrame(whole);
    // On a 100×100 tile the check sits at (75, 75) and is 23 points wide, 2 points in from both
    // edges.
    m_selectImgV->setFrame({ whole.width() - kCheckSide - kCheckMargin, whole.height() - kCheckSide - kCheckMargin,
        kCheckSide, kCheckSide });
}

void LMQPLViewCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    // With the entry dropped, a tap on a recycled tile does nothing until the next entry is set.
    m_photoItemModel.reset();
    m_imgView->setImage(nullptr);
    m_overlayView->setHidden(true);
}

void LMQPLViewCell::BGClickAction()
{
    if (!m_photoItemModel)
        return;
    // Flipped before the delegate is asked, so in manage mode the new value is already in the
    // entry when the veil is redrawn.
    m_photoItemModel->setSelected(!m_photoItemModel->selected());
    auto owner = m_delegate.lock();
    if (!owner) {
        showOverlayForEntry();
        return;
    }
    if (owner->plViewSelect(*this)) {
        showOverlayForEntry();
        return;
    }
    // Undoes the flip made above, so a photo that is opened stays unselected.
    m_photoItemModel->setSelected(false);
    m_overlayView->setHidden(true);
    owner->plViewClickAction(*this);
}

void LMQPLViewCell::selectCell(bool selected)
{
    (void)selected;
    // The veil is left as it is only when the delegate is alive and says taps open. With no
    // delegate, the veil is redrawn.
    if (auto owner = m_delegate.lock(); owner && !owner->plViewSelect(*this))
        return;
    showOverlayForEntry();
}

void LMQPLViewCell::showOverlayForEntry()
{
    // Hidden when there is no entry, and shown only for a selected one.
    m_overlayView->setHidden(!(m_photoItemModel && m_photoItemModel->selected()));
}
