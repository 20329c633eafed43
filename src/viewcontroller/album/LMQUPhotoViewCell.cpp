/*
 * Builds one upload-list tile: the photo, a translucent black veil, a 100-step ring with a cancel
 * button centred over it, and a red error strip that starts hidden. setPhotoItemModel binds a
 * queue item and redraws at once. After that, the owner calls updateState again and again to
 * follow the item's state and byte count. prepareForReuse brings the tile back to the full white
 * ring with the strip hidden. cancelAction passes the item to the weak delegate.
 */
#include "viewcontroller/album/LMQUPhotoViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RadialProgressView.h"
#include "viewcontroller/album/LMQUPhotoViewCellDelegate.h"
#include "viewcontroller/album/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace {

// Sides in points of the ring and the cancel button, which layoutSubviews centres on the tile, and
// the height of the strip pinned to the tile's bottom.
constexpr double kRing = 42;
constexpr double kCancel = 30;
constexpr double kStrip = 20;
constexpr ui::Color kRingRest = ui::Color::rgb(0, 45, 79);

} // namespace

std::shared_ptr<LMQUPhotoViewCell> LMQUPhotoViewCell::create(std::weak_ptr<LMQUPhotoViewCellDelegate> delegate, const ui::Rect& frame)
{
    return adopt(new LMQUPhotoViewCell(std::move(delegate), frame));
}

LMQUPhotoViewCell::LMQUPhotoViewCell(std::weak_ptr<LMQUPhotoViewCellDelegate> delegate, const ui::Rect& frame)
    : ui::CollectionViewCell(frame)
    , m_delegate(std::move(delegate))
{
}

void LMQUPhotoViewCell::didCreate()
{
    ui::CollectionViewCell::didCreate();
    setReuseIdentifier(kReuseIdentifier);
    setClipsToBounds(true);

    m_imgView = album::addCoverPicture(*contentView());

    // Subviews are added in this order, so the veil covers the picture and the ring, button and
    // strip lie over the veil.
    m_overlayView = ui::View::create();
    m_overlayView->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    contentView()->addSubview(m_overlayView);

    m_circularProgressV = ui::RadialProgressView::create({ 0, 0, kRing, kRing }, 100);
    m_circularProgressV->setThickness(6);
    m_circularProgressV->setSliceDividerHidden(true);
    m_circularProgressV->setCenterTextHidden(true);
    // The ring takes no touches; the cancel button, added after it on the same centre, sits above
    // it and gets the taps.
    m_circularProgressV->setUserInteractionEnabled(false);
    contentView()->addSubview(m_circularProgressV);

    m_button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, kCancel, kCancel });
    m_button->setTitle("取消");
    m_button->titleLabel()->setFont(ui::Font::boldSystemFont(12));
    m_button->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQUPhotoViewCell::cancelAction));
    contentView()->addSubview(m_button);

    m_tailView = ui::View::create();
    m_tailView->setBackgroundColor(ui::Color::red());
    m_tailView->setHidden(true);
    m_errorL = makeLabel({}, "上传失败",
        { .fontSize = 12, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center, .bold = true });
    m_tailView->addSubview(m_errorL);
    contentView()->addSubview(m_tailView);

    // A new tile starts as a full white ring, the same look prepareForReuse restores.
    showFullWhiteRing();
}

void LMQUPhotoViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    m_imgView->setFrame({ 0, 0, width, height });
    m_overlayView->setFrame({ 0, 0, width, height });
    m_circularProgressV->setFrame({ (width - kRing) / 2, (height - kRing) / 2, kRing, kRing });
    m_button->setFrame({ (width - kCancel) / 2, (height - kCancel) / 2, kCancel, kCancel });
    m_tailView->setFrame({ 0, height - kStrip, width, kStrip });
    m_errorL->setFrame({ 0, 0, width, kStrip });
}

void LMQUPhotoViewCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    // Dropping the model stops a reused tile from redrawing or cancelling its previous photo
    // before setPhotoItemModel gives it a new one.
    m_photoItemModel.reset();
    m_imgView->setImage(nullptr);
    m_tailView->setHidden(true);
    showFullWhiteRing();
}

int LMQUPhotoViewCell::progressPercent(std::int64_t curLen, std::int64_t length)
{
    // A length of zero or below gives 0, which also avoids dividing by zero.
    if (length <= 0)
        return 0;
    const double share = static_cast<double>(curLen) / static_cast<double>(length) * 100;
    // This catches a negative curLen; 512 of 2048 bytes gives 25. floor keeps 1999 of 2000 at 99,
    // so only a complete photo reaches 100, and min holds 3000 of 2000 at 100.
    if (!(share > 0))
        return 0;
    return static_cast<int>(std::min(100.0, std::floor(share)));
}

void LMQUPhotoViewCell::setPhotoItemModel(std::shared_ptr<LMQPhotoItemModel> item)
{
    m_photoItemModel = std::move(item);
    updateState();
}

void LMQUPhotoViewCell::showFullWhiteRing()
{
    m_circularProgressV->setCompletedSteps(100);
    m_circularProgressV->setCompletedColor(ui::Color::white());
}

void LMQUPhotoViewCell::updateState()
{
    if (!m_photoItemModel)
        return;
    switch (m_photoItemModel->state()) {
    case LMQPhotoStateWaiting:
        showFullWhiteRing();
        m_tailView->setHidden(true);
        break;
    case LMQPhotoStateUploading: {
        // Below 1% only the step count changes and the ring keeps the colours it already had.
        const int percent = progressPercent(m_photoItemModel->curLen(), m_photoItemModel->length());
        m_circularProgressV->setCompletedSteps(percent);
        if (percent >= 1) {
            m_circularProgressV->setCompletedColor(selectedBlueColor());
            m_circularProgressV->setIncompletedColor(kRingRest);
        }
        m_tailView->setHidden(true);
        break;
    }
    // Done leaves the ring and the strip as the previous state drew them.
    case LMQPhotoStateDone:
        break;
    case LMQPhotoStateRejected:
    case LMQPhotoStateFailed:
        showFullWhiteRing();
        m_tailView->setHidden(false);
        break;
    }
}

void LMQUPhotoViewCell::cancelAction()
{
    // Does nothing once the list is gone or while the tile has no photo.
    if (auto owner = m_delegate.lock(); owner && m_photoItemModel)
        owner->itemCancelAction(m_photoItemModel);
}
