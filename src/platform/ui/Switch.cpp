/*
 * Implements a fixed-size on/off control. A tap that lifts inside flips the state, redraws and
 * sends ValueChanged, and draw paints the track and a round thumb from the current state.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/Canvas.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(const Rect& frame)
{
    return adopt(new Switch(frame));
}

// The phone keeps a switch at its own size wherever it is placed.
Switch::Switch(const Rect& frame) : Control({ frame.origin, kSize })
{
    setOpaque(false);
}

void Switch::setOn(bool on, bool animated)
{
    (void)animated;
    assignDisplayed(m_on, on);
}

Size Switch::sizeThatFits(Size) const
{
    return kSize;
}

void Switch::endTracking(const Touch& touch, bool inside)
{
    (void)touch;
    // A touch that lifts outside the switch leaves the state as it was and sends nothing.
    if (!inside)
        return;
    m_on = !m_on;
    setNeedsDisplay();
    sendActions(ControlEvent::ValueChanged);
}

void Switch::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const Rect b = bounds();
    const double radius = b.height() / 2;
    if (m_on) {
        canvas.fillRect(b, m_onTintColor, radius);
    } else {
        canvas.fillRect(b, Color::white(), radius);
        canvas.strokeRect(b, m_tintColor, 1.5, radius);
    }
    const double d = b.height() - 2;
    // The thumb is a circle one point inside the track and sits at the right end when on. For the
    // 51 by 31 size d is 29, so the thumb's x is 21 when on and 1 when off.
    const Rect thumb { m_on ? b.maxX() - d - 1 : b.minX() + 1, b.minY() + 1, d, d };
    canvas.fillShadow(thumb.offsetBy(0, 1), Color(0, 0, 0, 0.25), 1.5, d / 2);
    canvas.fillRect(thumb, m_thumbTintColor, d / 2);
}

} // namespace ui
