/*
 * Builds the tab header at creation: a grey bar holding the logo, a search field carrying two
 * buttons, and the link and history buttons, above a thin divider. Every button is made by
 * makeButton, which reaches its Events slot through a member pointer when tapped. resetHeadV
 * relies on the buttons and the field that didCreate makes, so it can only run after creation.
 */
#include "view/LMQTabHeaderView.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<LMQTabHeaderView> LMQTabHeaderView::create(double width, Events events)
{
    return adopt(new LMQTabHeaderView(width, std::move(events)));
}

LMQTabHeaderView::LMQTabHeaderView(double width, Events events)
    : ui::View(ui::Rect { 0, 0, width, kHeight })
    , m_width(width)
    , m_events(std::move(events))
{
}

// image may be null, as it is for the search field's transparent button, which then shows no
// picture.
std::shared_ptr<ui::Button> LMQTabHeaderView::makeButton(const ui::Rect& frame, const char* image, Event event)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    if (image)
        button->setImage(ui::Image::named(image));
    button->setBackgroundColor(ui::Color::clear());
    // The handler holds the header weakly and reads the slot at tap time; an empty slot makes the
    // tap do nothing.
    button->onTouchUpInside(core::weakCall(weakSelf(this), [event](LMQTabHeaderView& self, ui::Control& control) {
        if (self.m_events.*event)
            (self.m_events.*event)(static_cast<ui::Button&>(control));
    }));
    return button;
}

void LMQTabHeaderView::didCreate()
{
    ui::View::didCreate();
    const double W = m_width;
    const double s = designScale(W);
    const auto grey = backgroundGreyColor();
    setBackgroundColor(grey);

    m_headBar = ui::ImageView::create(ui::Rect { 0, 0, W, kBarHeight });
    m_headBar->setBackgroundColor(grey);
    m_headBar->setUserInteractionEnabled(true);
    addSubview(m_headBar);

    m_line = ui::ImageView::create(ui::Rect { 0, kBarHeight, W, 0.5 });
    m_line->setImage(ui::Image::named("home/image_line"));
    addSubview(m_line);

    m_logo = ui::ImageView::create(ui::Rect { 10 * s, 4.75, 50, 34 });
    m_logo->setImage(ui::Image::named("home/image_logo"));
    m_headBar->addSubview(m_logo);

    // The field starts 20s + 50 from the left, past the 50-point logo; its background stretches
    // between 10-point side caps.
    m_searchBG = ui::ImageView::create(ui::Rect { 20 * s + 50, 6.75, 150 * s, 30 });
    if (auto field = ui::Image::named("home/bg_search"))
        m_searchBG->setImage(field->resizable(ui::EdgeInsets { 2, 10, 2, 10 }));
    m_searchBG->setUserInteractionEnabled(true);
    m_headBar->addSubview(m_searchBG);

    m_searchIcon = ui::ImageView::create(ui::Rect { 0, 0, 30, 30 });
    m_searchIcon->setImage(ui::Image::named("home/icon_search"));
    m_searchIcon->setContentMode(ui::ContentMode::Center);
    m_searchBG->addSubview(m_searchIcon);

    // The transparent search button covers the whole field; the voice button is added after it,
    // over the field's right 30 points.
    m_searchBGBtn = makeButton(ui::Rect { 0, 0, 150 * s, 30 }, nullptr, &Events::searchTapped);
    m_searchBGBtn->setIdentifier("search");
    m_searchBG->addSubview(m_searchBGBtn);
    m_audioBtn = makeButton(ui::Rect { 150 * s - 30, 0, 30, 30 }, "home/icon_voice",
        &Events::voiceTapped);
    m_audioBtn->setIdentifier("voice");
    m_searchBG->addSubview(m_audioBtn);

    const double side = 30 * s;
    // The link and history buttons are squares of side 30s, centred vertically in the bar, whose
    // left edges lie 80s and 40s from the right edge.
    const double y = (kBarHeight - side) / 2;
    m_linkBox = makeButton(ui::Rect { W - 80 * s, y, side, side }, "home/icon_link",
        &Events::linkBoxTapped);
    m_linkBox->setIdentifier("linkBox");
    m_headBar->addSubview(m_linkBox);
    m_historyBtn = makeButton(ui::Rect { W - 40 * s, y, side, side }, "home/icon_history",
        &Events::playHistoryTapped);
    m_historyBtn->setIdentifier("playHistory");
    m_headBar->addSubview(m_historyBtn);
}

// Only the width changes; the field keeps its position, and the search and voice buttons are moved
// to match the new width.
void LMQTabHeaderView::layoutSearchBar(double width)
{
    auto frame = m_searchBG->frame();
    frame.size.width = width;
    m_searchBG->setFrame(frame);
    m_searchBGBtn->setFrame(ui::Rect { 0, 0, width, 30 });
    m_audioBtn->setFrame(ui::Rect { width - 30, 0, 30, 30 });
}

void LMQTabHeaderView::resetHeadV(bool linked)
{
    const double s = designScale(m_width);
    m_linkBox->setHidden(linked);
    // When linked, the width is 160s + 34, which reaches into the hidden link button's place; with
    // s = 1 that gives 194 instead of 150.
    layoutSearchBar(linked ? 10 * s + 150 * s + 34 : 150 * s);
}
