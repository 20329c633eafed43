/*
 * Builds a clear view that takes no touches, holding a white spinner above a small rounded label,
 * and shows, updates or hides the message in it. The label's visibility is what counts as the
 * bubble being shown. The spinner runs only between show and hide.
 */
#include "viewcontroller/player/PlayerBubble.h"

#include "additions/UILabelAdditions.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"

namespace {

constexpr double kBubbleWidth = 100;
constexpr double kBubbleTextGap = 22;
constexpr double kBubbleTextHeight = 20;

} // namespace

std::shared_ptr<PlayerBubble> PlayerBubble::create(ui::Point centre)
{
    // The frame starts zero points high with its top on the given centre; didCreate then moves it
    // up by half the spinner's height.
    return adopt(new PlayerBubble(ui::Rect { centre.x - kBubbleWidth / 2, centre.y, kBubbleWidth, 0 }));
}

void PlayerBubble::didCreate()
{
    ui::View::didCreate();
    setBackgroundColor(ui::Color::clear());
    // The bubble takes no touches, so taps fall to the views beneath it.
    setUserInteractionEnabled(false);
    m_activityView = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::White);
    m_activityView->sizeToFit();
    const double half = m_activityView->frame().height() / 2;
    // The spinner's centre is the bubble's.
    const ui::Rect at = frame();
    // Raising the top by half the spinner's height puts the spinner's centre on the given centre;
    // for example, a 20-point spinner gives half 10 and a frame 10 + 22 + 20 = 52 points high.
    setFrame({ at.origin.x, at.origin.y - half, kBubbleWidth, half + kBubbleTextGap + kBubbleTextHeight });
    m_activityView->setCenter({ kBubbleWidth / 2, half });
    addSubview(m_activityView);

    m_bubbleMsgLbl = makeLabel({ 0, half + kBubbleTextGap, kBubbleWidth, kBubbleTextHeight }, {},
        { .fontSize = 12, .color = ui::Color::white(), .alignment = ui::TextAlignment::Center });
    m_bubbleMsgLbl->setIdentifier("bubble");
    m_bubbleMsgLbl->setBackgroundColor(ui::Color(0, 0, 0, 0.6));
    m_bubbleMsgLbl->setCornerRadius(4);
    m_bubbleMsgLbl->setHidden(true);
    addSubview(m_bubbleMsgLbl);
}

void PlayerBubble::show(const std::string& message)
{
    m_bubbleMsgLbl->setText(message);
    m_bubbleMsgLbl->setHidden(false);
    m_activityView->startAnimating();
}

void PlayerBubble::hide()
{
    m_bubbleMsgLbl->setHidden(true);
    m_bubbleMsgLbl->setText({});
    m_activityView->stopAnimating();
}

bool PlayerBubble::isShown() const
{
    // Whether a message is up is read from the label's visibility, not from the spinner's
    // animation.
    return !m_bubbleMsgLbl->isHidden();
}

void PlayerBubble::update(const std::string& message)
{
    // Visibility and the spinner are left alone, so on a hidden bubble the text changes unseen.
    m_bubbleMsgLbl->setText(message);
}
