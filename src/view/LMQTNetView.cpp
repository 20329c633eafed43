/*
 * Builds the reload notice at creation: a centred picture, two centred texts below it and a reload
 * button near the screen's bottom, all sized by the design scale. A tap on the button goes to
 * BtnAction, which passes the button's tag to the delegate if the delegate still exists.
 */
#include "view/LMQTNetView.h"

#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "view/LMQTNetViewDelegate.h"

std::shared_ptr<LMQTNetView> LMQTNetView::create(std::weak_ptr<LMQTNetViewDelegate> delegate)
{
    return create(ui::Rect { 0, 0, screenWidth(), screenHeight() }, std::move(delegate));
}

std::shared_ptr<LMQTNetView> LMQTNetView::create(const ui::Rect& frame, std::weak_ptr<LMQTNetViewDelegate> delegate)
{
    return adopt(new LMQTNetView(frame, std::move(delegate)));
}

LMQTNetView::LMQTNetView(const ui::Rect& frame, std::weak_ptr<LMQTNetViewDelegate> delegate)
    : ui::View(frame)
    , m_delegate(std::move(delegate))
{
}

void LMQTNetView::didCreate()
{
    ui::View::didCreate();
    setBackgroundColor(ui::Color::white());
    const double s = designScale();
    const double f = frame().size.width;
    // The 3.5-inch phone gets a tighter layout.
    const bool small = isSmallScreen();
    const double top = small ? 80 : 100;
    const double gap = small ? 60 : 100;

    // Each piece is centred on the view's own width f; for example, f = 320 and s = 1 put the
    // picture at x = (320 - 223) / 2 = 48.5.
    auto picture = ui::ImageView::create(ui::Rect { (f - 223 * s) / 2, top * s, 223 * s, 163 * s });
    picture->setIdentifier("retryPicture");
    picture->setImage(ui::Image::named("on_demand/image_nodata.png"));
    addSubview(picture);

    // The texts start at the picture's top plus 93 plus gap; on a small screen with s = 1 that is
    // 80 + 93 + 60 = 233.
    const double titleY = (top + 93 + gap) * s;
    auto title = makeLabel({ (f - 200 * s) / 2, titleY, 200 * s, 30 * s }, "数据加载失败",
        { .fontSize = 18 * s, .alignment = ui::TextAlignment::Center });
    title->setIdentifier("retryTitle");
    addSubview(title);
    auto subtitle = makeLabel({ (f - 200 * s) / 2, titleY + 40 * s, 200 * s, 30 * s }, "请检查您的手机是否联网",
        { .fontSize = 15 * s, .alignment = ui::TextAlignment::Center });
    subtitle->setIdentifier("retrySubtitle");
    addSubview(subtitle);

    // The button is placed 80s above screenHeight, not above the bottom of the view's own frame.
    auto button = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect { (f - 302 * s) / 2, screenHeight() - 80 * s, 302 * s, 44 * s });
    button->setIdentifier("retry");
    button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_3.png"), ui::ControlState::Normal);
    button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_3_choose.png"), ui::ControlState::Highlighted);
    button->setTitle("重新加载");
    button->setTag(0);
    // The handler holds the view only weakly, so the button does not keep it alive; with the view
    // gone, a tap does nothing.
    button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQTNetView& self, ui::Control& sender) {
        self.BtnAction(static_cast<ui::Button&>(sender));
    }));
    addSubview(button);
}

void LMQTNetView::BtnAction(ui::Button& sender)
{
    if (auto delegate = m_delegate.lock())
        delegate->clickNetV(sender.tag());
}
