#include "view/LMQTNetView.h"

#include "additions/UIScreenAdditions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "view/LMQTNetViewDelegate.h"

namespace {

// The phone with the 3.5-inch screen gets a tighter layout.
bool isSmallScreen()
{
    const auto pixels = ui::Screen::mainPixelSize();
    if (pixels.width == 640 && pixels.height == 960)
        return true;
    const auto bounds = ui::Screen::mainBounds();
    return bounds.size.width == 320 && bounds.size.height == 480;
}

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, const std::string& text, double fontSize)
{
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::rgb(54, 54, 54));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

} // namespace

std::shared_ptr<LMQTNetView> LMQTNetView::create()
{
    return create(ui::Rect { 0, 0, screenWidth(), screenHeight() });
}

std::shared_ptr<LMQTNetView> LMQTNetView::create(const ui::Rect& frame)
{
    return adopt(new LMQTNetView(frame));
}

LMQTNetView::LMQTNetView(const ui::Rect& frame)
    : ui::View(frame)
{
}

void LMQTNetView::didCreate()
{
    ui::View::didCreate();
    setBackgroundColor(ui::Color::white());
    const double s = screenWidth() / 320.0;
    const double f = frame().size.width;
    const bool small = isSmallScreen();
    const double top = small ? 80 : 100;
    const double gap = small ? 60 : 100;

    m_imageView = ui::ImageView::create(ui::Rect { (f - 223 * s) / 2, top * s, 223 * s, 163 * s });
    m_imageView->setImage(ui::Image::named("on_demand/image_nodata.png"));
    addSubview(m_imageView);

    const double titleY = (top + 93 + gap) * s;
    m_titleLabel = makeLabel(ui::Rect { (f - 200 * s) / 2, titleY, 200 * s, 30 * s }, "数据加载失败", 18 * s);
    addSubview(m_titleLabel);
    m_subtitleLabel = makeLabel(ui::Rect { (f - 200 * s) / 2, titleY + 40 * s, 200 * s, 30 * s }, "请检查您的手机是否联网", 15 * s);
    addSubview(m_subtitleLabel);

    m_button = ui::Button::create(ui::ButtonType::Custom,
        ui::Rect { (f - 302 * s) / 2, screenHeight() - 80 * s, 302 * s, 44 * s });
    m_button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_3.png"), ui::ControlState::Normal);
    m_button->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_3_choose.png"), ui::ControlState::Highlighted);
    m_button->setTitle("重新加载");
    m_button->setTag(0);
    const auto weak = weakSelf(this);
    m_button->onTouchUpInside([weak](ui::Control& sender) {
        auto self = weak.lock();
        if (!self)
            return;
        self->BtnAction(static_cast<ui::Button&>(sender));
    });
    addSubview(m_button);
}

void LMQTNetView::BtnAction(ui::Button& sender)
{
    if (auto delegate = this->delegate())
        delegate->clickNetV(sender.tag());
}
