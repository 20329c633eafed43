#include "view/LMQTitleBar.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::shared_ptr<LMQTitleBar> LMQTitleBar::create(double width, const std::string& title, BackAction backAction,
                                                 double dividerHeight)
{
    auto bar = adopt(new LMQTitleBar(ui::Rect { 0, 0, width, kHeight }));
    bar->build(title, std::move(backAction), dividerHeight);
    return bar;
}

LMQTitleBar::LMQTitleBar(const ui::Rect& frame)
    : ui::ImageView(frame)
{
}

void LMQTitleBar::build(const std::string& title, BackAction backAction, double dividerHeight)
{
    const double width = frame().size.width;
    setBackgroundColor(backgroundGreyColor());
    setUserInteractionEnabled(true);
    setIdentifier("titleBar");

    m_divider = ui::ImageView::create(ui::Image::named("home/image_line"));
    m_divider->setFrame({ 0, kHeight, width, dividerHeight });
    addSubview(m_divider);

    m_backButton = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    m_backButton->setImage(ui::Image::named("details/icon_left-arrow"));
    m_backButton->setIdentifier("back");
    m_backButton->onTouchUpInside([action = std::move(backAction)](ui::Control& sender) {
        if (action)
            action(static_cast<ui::Button&>(sender));
    });
    addSubview(m_backButton);

    m_titleLabel = makeLabel({ (width - 100) / 2, 7, 100, 30 }, title, { .fontSize = 20, .alignment = ui::TextAlignment::Center });
    m_titleLabel->setIdentifier("title");
    addSubview(m_titleLabel);
}
