/*
 * Builds the title bar at creation: a grey background that takes touches, a divider just below the
 * bar at the height given on construction, a back button and a centred title. The back button's
 * tap goes to backTapped through a weak call, so the button never keeps the bar alive.
 */
#include "view/LMQTitleBar.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "platform/core/Raise.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

std::shared_ptr<LMQTitleBar> LMQTitleBar::create(double width, const std::string& title, Events events,
                                                 double dividerHeight)
{
    return adopt(new LMQTitleBar(width, title, std::move(events), dividerHeight));
}

LMQTitleBar::LMQTitleBar(double width, std::string title, Events events, double dividerHeight)
    : ui::ImageView(ui::Rect { 0, 0, width, kHeight })
    , m_title(std::move(title))
    , m_events(std::move(events))
    , m_dividerHeight(dividerHeight)
{
}

void LMQTitleBar::didCreate()
{
    ui::ImageView::didCreate();
    const double width = frame().size.width;
    setBackgroundColor(backgroundGreyColor());
    setUserInteractionEnabled(true);
    setIdentifier("titleBar");

    m_divider = ui::ImageView::create(ui::Image::named("home/image_line"));
    // The divider starts at y = kHeight, just outside the bar's own 44-point frame.
    m_divider->setFrame({ 0, kHeight, width, m_dividerHeight });
    addSubview(m_divider);

    m_backButton = ui::Button::create(ui::ButtonType::Custom, { 0, 1, 42, 42 });
    m_backButton->setImage(ui::Image::named("details/icon_left-arrow"));
    m_backButton->setIdentifier("back");
    m_backButton->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQTitleBar& self, ui::Control& sender) {
        core::raise(self.m_events.backTapped, static_cast<ui::Button&>(sender));
    }));
    addSubview(m_backButton);

    // The title label is 100 points wide and centred: (width - 100) / 2, which gives 110 on a
    // width of 320.
    m_titleLabel = makeLabel({ (width - 100) / 2, 7, 100, 30 }, m_title, { .fontSize = 20, .alignment = ui::TextAlignment::Center });
    m_titleLabel->setIdentifier("title");
    addSubview(m_titleLabel);
}
