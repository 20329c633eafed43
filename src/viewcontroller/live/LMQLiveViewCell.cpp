/*
 * Builds and fills one row of two channels. didCreate sizes the cell to the given width and a
 * height of kHalfHeight plus one, builds both halves with makeHalf, then draws the centre divider
 * and the bottom line. Each half is a transparent button holding an icon, a name and two guide
 * labels. setChannel fills one half from a channel model or empties it. The button's tag is the
 * side and the cell's tag is the row, so a tap reaches the weakly held delegate as a row and a
 * side.
 */
#include "viewcontroller/live/LMQLiveViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQLiveItemModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/RemoteImage.h"
#include "viewcontroller/live/LMQLiveViewCellDelegate.h"

std::shared_ptr<LMQLiveViewCell> LMQLiveViewCell::create(double width, std::weak_ptr<LMQLiveViewCellDelegate> delegate)
{
    return adopt(new LMQLiveViewCell(width, std::move(delegate)));
}

LMQLiveViewCell::LMQLiveViewCell(double width, std::weak_ptr<LMQLiveViewCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_width(width)
    , m_delegate(std::move(delegate))
{
}

// Side 0 spans x 0 to W/2 and side 1 spans W/2 to W, each kHalfHeight tall; the side is stored as
// the button tag so clickLiveItemCellACtion can read it back.
LMQLiveViewCell::Half LMQLiveViewCell::makeHalf(long side)
{
    const double W = m_width;
    const double s = designScale(W);
    Half half;
    half.button = ui::Button::create(ui::ButtonType::Custom, ui::Rect { side * W / 2, 0, W / 2, kHalfHeight });
    half.button->setTag(side);
    half.button->setBackgroundColor(ui::Color::clear());
    half.button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQLiveViewCell& self, ui::Control& control) {
        self.clickLiveItemCellACtion(static_cast<ui::Button&>(control));
    }));

    // The 100 by 50 icon is centred in its half, e.g. W = 375 gives x = (187.5 - 100) / 2 = 43.75;
    // the name label sits right under it, with the same x and width.
    const ui::Rect icon { (W / 2 - 100) / 2, 20 * s, 100, 50 };
    half.iconImg = ui::ImageView::create(icon);
    half.iconImg->setContentMode(ui::ContentMode::ScaleAspectFit);
    half.button->addSubview(half.iconImg);
    half.labelName = makeLabel(ui::Rect { icon.x(), icon.y() + 50, 100, 20 }, "",
        { .fontSize = 15, .alignment = ui::TextAlignment::Center, .bold = true });
    half.button->addSubview(half.labelName);

    // The left half keeps 15s on both sides of its guide labels (width W/2 - 30s), and the right
    // half keeps 5s (width W/2 - 10s).
    const double x = side == 0 ? 15 * s : 5 * s;
    const double width = side == 0 ? W / 2 - 30 * s : W / 2 - 10 * s;
    // The name label is 20 tall from icon.y + 50, so the now label starts 10 below it and the next
    // label sits directly under the now label.
    const double nowY = icon.y() + 50 + 30;
    const LabelStyle programme { .fontSize = 13, .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center,
        .bold = true };
    half.nowTvTitle = makeLabel(ui::Rect { x, nowY, width, 20 }, "", programme);
    half.button->addSubview(half.nowTvTitle);
    half.nextTvTitle = makeLabel(ui::Rect { x, nowY + 20, width, 20 }, "", { .fontSize = 12,
        .color = secondaryTextColor(), .alignment = ui::TextAlignment::Center, .bold = true });
    half.button->addSubview(half.nextTvTitle);
    contentView()->addSubview(half.button);
    return half;
}

void LMQLiveViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double W = m_width;
    const double s = designScale(W);
    // The extra point of height holds the bottom line, which is drawn at y = kHalfHeight.
    setFrame(ui::Rect { 0, 0, W, kHalfHeight + 1 });
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::white());
    // Both halves must exist before setChannel runs; half() returns m_right for any side other
    // than 0.
    m_left = makeHalf(0);
    m_right = makeHalf(1);

    auto divider = ui::ImageView::create(ui::Rect { W / 2, 20, 1, 115 });
    divider->setImage(ui::Image::named("live/image_ondemand_line1"));
    contentView()->addSubview(divider);
    auto bottom = ui::ImageView::create(ui::Rect { 15 * s, kHalfHeight, W - 30 * s, 1 });
    bottom->setImage(ui::Image::named("live/image_ondemand_line2"));
    contentView()->addSubview(bottom);
}

void LMQLiveViewCell::setChannel(long side, const std::shared_ptr<LMQLiveItemModel>& channel)
{
    const Half& shown = half(side);
    // A channel without an icon address shows no icon at all.
    const std::string address = channel ? channel->image() : std::string();
    setRemoteImage(shown.iconImg, address, address.empty() ? "" : "home/image_ondemand-logo", "LMQLiveViewCell");
    // Reused cells keep their old texts, so an empty half must clear all three labels; the icon
    // was already cleared above because a null channel passes an empty address.
    if (!channel) {
        shown.labelName->setText("");
        shown.nowTvTitle->setText("");
        shown.nextTvTitle->setText("");
        return;
    }
    shown.labelName->setText(channel->title());
    // kNoGuide shows only when both guide entries are empty; with only the current one empty, the
    // now label is blank and the next label still shows.
    const bool noGuide = channel->current().empty() && channel->next().empty();
    shown.nowTvTitle->setText(noGuide ? kNoGuide : channel->current());
    shown.nextTvTitle->setText(channel->next());
}

void LMQLiveViewCell::clickLiveItemCellACtion(ui::Button& sender)
{
    // The row comes from the tag that cellForRow sets and the side from the button tag, e.g. the
    // right half of row 3 reports (3, 1). Nothing happens once the delegate is gone.
    if (auto delegate = m_delegate.lock())
        delegate->clickLiveItemAction(tag(), sender.tag());
}
