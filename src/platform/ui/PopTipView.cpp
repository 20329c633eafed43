/*
 * Shows a message bubble over a container with a triangular pointer aimed at a target view.
 * presentPointingAtView stretches this view over the container's bounds and lays it out.
 * layoutSubviews places the bubble and pointer in this view's own coordinates, and draw fills the
 * pointer. Taps end in dismissByUser, which tells the delegate, as does the optional timer.
 * dismissAnimated removes the view quietly and cancels that timer.
 */
#include "platform/ui/PopTipView.h"

#include "platform/core/RunThenOnMain.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopTipViewDelegate.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kPadding = 10;
constexpr double kPointer = 8;
constexpr double kPointerHalfBase = 8;
constexpr double kCornerRadius = 8;
constexpr double kMaxWidth = 240;
constexpr double kSideMargin = 4;
} // namespace

std::shared_ptr<PopTipView> PopTipView::create(const std::string& message)
{
    return adopt(new PopTipView(message));
}

PopTipView::PopTipView(const std::string& message)
    : m_message(message)
    , m_bubble(View::create())
    , m_label(Label::create())
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setAutoresizingMask(Autoresizing::FlexibleSize);
    m_bubble->setBackgroundColor(m_bubbleColor);
    m_bubble->setCornerRadius(kCornerRadius);
    m_bubble->setUserInteractionEnabled(false);
    m_label->setText(message);
    m_label->setTextColor(m_textColor);
    m_label->setBackgroundColor(Color::clear());
    m_label->setFont(Font::systemFont(14));
    m_label->setNumberOfLines(0);
    m_label->setTextAlignment(TextAlignment::Center);
    addSubview(m_bubble);
    m_bubble->addSubview(m_label);
}

void PopTipView::setMessage(const std::string& message)
{
    m_message = message;
    m_label->setText(message);
    setNeedsLayout();
    layoutIfNeeded();
}

void PopTipView::setBubbleColor(const Color& color)
{
    m_bubbleColor = color;
    m_bubble->setBackgroundColor(color);
    setNeedsDisplay();
}

void PopTipView::setTextColor(const Color& color)
{
    m_textColor = color;
    m_label->setTextColor(color);
}

bool PopTipView::presentPointingAtView(const std::shared_ptr<View>& target, const std::shared_ptr<View>& container, bool animated)
{
    (void)animated;
    if (!target || !container)
        return false;
    m_target = target;
    // Covering the whole container is what lets hitTest claim taps anywhere when
    // dismissTapAnywhere is on.
    setFrame(container->bounds());
    container->addSubview(sharedView());
    m_showing = true;
    setNeedsLayout();
    layoutIfNeeded();
    return true;
}

void PopTipView::layoutSubviews()
{
    // Only a weak reference to the target is kept; if it is gone or the tip is detached, the last
    // frames stay as they were.
    auto target = m_target.lock();
    auto container = superview();
    if (!target || !container)
        return;
    const Rect area = bounds();
    const Rect aim = target->convertRectToView(target->bounds(), this);
    // The label wraps within 240 - 2 x 10 = 220 points, with no practical height limit.
    const Size text = m_label->sizeThatFits({ kMaxWidth - 2 * kPadding, 1e6 });
    const double width = std::min(kMaxWidth, text.width + 2 * kPadding);
    const double height = text.height + 2 * kPadding;
    // Below the target when it fits, else above.
    m_pointsDown = aim.origin.y + aim.size.height + kPointer + height > area.origin.y + area.size.height;
    const double y = m_pointsDown ? aim.origin.y - kPointer - height : aim.origin.y + aim.size.height + kPointer;
    double x = aim.origin.x + aim.size.width / 2 - width / 2;
    // With a 320-wide area at x 0 and a 240-wide bubble, the range is 4..76, so a target centred
    // at 300 gives x = 76. The max keeps the upper bound at or above the lower one when the
    // container is narrower than the bubble.
    x = std::clamp(x, area.origin.x + kSideMargin, std::max(area.origin.x + kSideMargin, area.origin.x + area.size.width - width - kSideMargin));
    m_bubble->setFrame({ x, y, width, height });
    m_label->setFrame({ kPadding, kPadding, width - 2 * kPadding, text.height });

    // The pointer leaves the bubble's edge facing the view, under the view's
    // middle as far as the rounded corners allow; its base reaches a little
    // into the bubble, which is drawn over it, so that no seam shows.
    const double inset = kCornerRadius + kPointerHalfBase;
    const double middle = aim.origin.x + aim.size.width / 2;
    // The tip stays 16 points from either end of the bubble; bubbles 32 points wide or less get it
    // at their middle.
    const double tipX = width > 2 * inset ? std::clamp(middle, x + inset, x + width - inset) : x + width / 2;
    const double edge = m_pointsDown ? y + height : y;
    const double into = m_pointsDown ? -1 : 1;
    const double tipY = m_pointsDown ? edge + kPointer : edge - kPointer;
    // into is -1 when pointing down, so the base sits 1 point inside the bubble's bottom edge;
    // otherwise it sits 1 point below the top edge.
    m_pointer = { { tipX - kPointerHalfBase, edge + into }, { tipX, tipY }, { tipX + kPointerHalfBase, edge + into } };
    setNeedsDisplay();
}

void PopTipView::draw(Canvas& canvas, const Rect& rect)
{
    View::draw(canvas, rect);
    canvas.fillPolygon(m_pointer, m_bubbleColor);
}

std::shared_ptr<View> PopTipView::hitTest(Point point)
{
    if (isHidden() || !m_showing || !pointInside(point))
        return nullptr;
    // Returning null outside the bubble lets those taps reach the views below.
    if (m_dismissTapAnywhere || m_bubble->frame().contains(point))
        return sharedView();
    return nullptr;
}

void PopTipView::touchesBegan(const Touches&, const Event&)
{
}

void PopTipView::touchesEnded(const Touches&, const Event&)
{
    dismissByUser();
}

void PopTipView::autoDismissAnimated(bool animated, double seconds)
{
    (void)animated;
    // Goes through dismissByUser rather than dismissAnimated, so a timed dismissal tells the
    // delegate like a tap.
    m_autoDismiss = core::postToOwnerAfter(weakSelf(this), seconds, &PopTipView::dismissByUser);
}

void PopTipView::dismissAnimated(bool animated)
{
    (void)animated;
    // Cancelled even when already hidden, so a timer never fires after a dismissal by code.
    m_autoDismiss.cancel();
    if (!m_showing)
        return;
    m_showing = false;
    // Holds this view while removeFromSuperview may drop the container's last owning reference.
    auto self = sharedView();
    removeFromSuperview();
}

void PopTipView::dismissByUser()
{
    // Guards against telling the delegate twice, for example when the timer fires after a tap.
    if (!m_showing)
        return;
    auto self = sharedView();
    dismissAnimated(true);
    if (auto delegate = m_delegate.lock())
        delegate->popTipViewWasDismissedByUser(*this);
}

} // namespace ui
