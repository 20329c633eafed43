/*
 * Builds and lays out one row of the box list. didCreate creates the icon, name, state label,
 * connected mark, bottom line and a hidden delete button. setBox fills them from a box's name and
 * state, selectStyle moves them sideways for edit mode, and the delete button reveals the same
 * right-side buttons a swipe does.
 */
#include "viewcontroller/box/LMQBoxViewCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQBoxModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<LMQBoxViewCell> LMQBoxViewCell::create(const std::string& reuseIdentifier)
{
    return adopt(new LMQBoxViewCell(reuseIdentifier));
}

LMQBoxViewCell::LMQBoxViewCell(const std::string& reuseIdentifier)
    : ui::SwipeableTableViewCell(reuseIdentifier)
{
}

void LMQBoxViewCell::didCreate()
{
    ui::SwipeableTableViewCell::didCreate();
    // Taps do not highlight the row.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = screenWidth();
    const auto& content = contentView();

    // Hidden until selectStyle turns on edit mode.
    m_delButton = ui::Button::create(ui::ButtonType::Custom, { 10, 20, 30, 30 });
    m_delButton->setImage(ui::Image::named("mine_picture_history/icon_mine_delete"));
    m_delButton->setHidden(true);
    auto weak = weakSelf(this);
    // The handler holds the cell weakly, so the button does not keep its own cell alive.
    m_delButton->onTouchUpInside(core::weakCall(weak, [](LMQBoxViewCell& self, ui::Control& sender) {
        self.deleteAction(static_cast<ui::Button&>(sender));
    }));
    content->addSubview(m_delButton);

    m_imgView = ui::ImageView::create(ui::Rect { 15, 11, 48, 48 });
    m_imgView->setContentMode(ui::ContentMode::Center);
    content->addSubview(m_imgView);

    m_nameLabel = makeLabel({ 78, 25, 120, 20 });
    content->addSubview(m_nameLabel);
    m_statusLabel = makeLabel({ width - 100, 25, 50, 20 });
    content->addSubview(m_statusLabel);

    m_selectImgV = ui::ImageView::create(ui::Rect { width - 50, 20, 30, 30 });
    m_selectImgV->setContentMode(ui::ContentMode::Center);
    m_selectImgV->setImage(ui::Image::named("mine_picture_history/icon_tvbox_arrow"));
    content->addSubview(m_selectImgV);

    m_lineView = ui::ImageView::create(ui::Image::named("mine_picture_history/image_mine_line"));
    // One point high at y 69, the last line of the 70-point row.
    m_lineView->setFrame({ 0, 69, width, 1 });
    content->addSubview(m_lineView);
}

void LMQBoxViewCell::setBox(const LMQBoxModel& box)
{
    // Only status 1 counts as connected; any other value shows "已断开" in blue with the other icon
    // and no mark.
    const bool connected = box.status() == 1;
    const ui::Color colour = connected ? onAirOrangeColor() : selectedBlueColor();
    m_nameLabel->setText(box.name());
    m_nameLabel->setTextColor(colour);
    m_statusLabel->setText(connected ? "已连接" : "已断开");
    m_statusLabel->setTextColor(colour);
    m_imgView->setImage(ui::Image::named(connected ? "mine_picture_history/icon_tvbox_2" : "mine_picture_history/icon_tvbox_1"));
    m_selectImgV->setHidden(!connected);
}

void LMQBoxViewCell::selectStyle(bool editing)
{
    auto moveTo = [](const std::shared_ptr<ui::View>& view, double x) {
        auto frame = view->frame();
        frame.origin.x = x;
        view->setFrame(frame);
    };
    m_delButton->setHidden(!editing);
    // Edit mode moves the icon and name 35 points right (15 to 50, 78 to 113) to make room for the
    // delete button at x 10.
    moveTo(m_imgView, editing ? 50 : 15);
    moveTo(m_nameLabel, editing ? 113 : 78);
    moveTo(m_statusLabel, editing ? 269 : 224);
    moveTo(m_selectImgV, editing ? 319 : screenWidth() - 50);
}

void LMQBoxViewCell::deleteAction(ui::Button& sender)
{
    (void)sender;
    // Animated, the same buttons a left swipe shows.
    showRightUtilityButtons(true);
}
