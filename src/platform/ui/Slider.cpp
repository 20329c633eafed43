/*
 * Maps a value in [m_minimum, m_maximum] to a horizontal thumb position and back. thumbRect and
 * valueAt use the same span, the bounds width minus the thumb width, so they are inverses of each
 * other. A drag starts only near the thumb and keeps the grab offset, so the thumb does not jump
 * under the finger. ValueChanged is sent on each move or once at the end, depending on
 * m_continuous. draw splits the track at the thumb's centre into two colours, then draws the thumb
 * image or a white circle with a shadow.
 */
#include "platform/ui/Slider.h"

#include "platform/ui/Canvas.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kDefaultThumb = 28;
constexpr double kTrackHeight = 2;
// The thumb is easy to catch: a touch this close to it counts.
constexpr double kGrabMargin = 10;

} // namespace

std::shared_ptr<Slider> Slider::create(const Rect& frame)
{
    return adopt(new Slider(frame));
}

Slider::Slider(const Rect& frame) : Control(frame)
{
    setOpaque(false);
}

void Slider::setValue(double value, bool animated)
{
    (void)animated;
    // The upper bound never falls below m_minimum, so clamp always gets a valid range. With [0,
    // 10], a value of 12 becomes 10. The animated flag has no effect.
    assignDisplayed(m_value, std::clamp(value, m_minimum, std::max(m_minimum, m_maximum)));
}

void Slider::setMinimumValue(double value)
{
    m_minimum = value;
    // Raising the minimum above the maximum pulls the maximum up with it: [0, 1] followed by
    // setMinimumValue(5) gives [5, 5] and a value of 5.
    m_maximum = std::max(m_maximum, value);
    setValue(m_value);
}

void Slider::setMaximumValue(double value)
{
    m_maximum = value;
    m_minimum = std::min(m_minimum, value);
    setValue(m_value);
}

void Slider::setThumbImage(std::shared_ptr<Image> image, unsigned state)
{
    // A null image removes the state's entry, so lookup falls back to other states.
    if (image)
        m_thumbImages[state] = std::move(image);
    else
        m_thumbImages.erase(state);
    setNeedsDisplay();
}

std::shared_ptr<Image> Slider::thumbImageForState(unsigned state) const
{
    auto it = m_thumbImages.find(state);
    return it != m_thumbImages.end() ? it->second : nullptr;
}

std::shared_ptr<Image> Slider::currentThumbImage() const
{
    // Lookup order is the exact state, then Highlighted when highlighted, then Disabled when
    // disabled, then Normal; the result is null if none is set.
    if (auto image = thumbImageForState(state()))
        return image;
    if (isHighlighted()) {
        if (auto image = thumbImageForState(ControlState::Highlighted))
            return image;
    }
    if (!isEnabled()) {
        if (auto image = thumbImageForState(ControlState::Disabled))
            return image;
    }
    return thumbImageForState(ControlState::Normal);
}

Size Slider::thumbSize() const
{
    if (auto image = currentThumbImage())
        return image->size();
    return { kDefaultThumb, kDefaultThumb };
}

Rect Slider::trackRect() const
{
    const Rect b = bounds();
    return { b.x(), b.midY() - kTrackHeight / 2, b.width(), kTrackHeight };
}

Rect Slider::thumbRect() const
{
    const Rect b = bounds();
    const Size t = thumbSize();
    // span is how far the thumb's left edge can travel. With a width of 200 and a thumb of 28,
    // span is 172, and a value of 0.5 in [0, 1] puts the thumb at x 86. An empty range puts the
    // thumb at the left.
    const double span = std::max(0.0, b.width() - t.width);
    const double range = m_maximum - m_minimum;
    const double f = range > 0 ? (m_value - m_minimum) / range : 0;
    return { b.x() + span * f, b.midY() - t.height / 2, t.width, t.height };
}

double Slider::valueAt(double thumbX) const
{
    const Rect b = bounds();
    const double span = std::max(0.0, b.width() - thumbSize().width);
    // This inverts thumbRect: x 86 gives f 0.5 and a value of 0.5. Positions past either end clamp
    // to the range, and a zero span gives the minimum.
    const double f = span > 0 ? std::clamp((thumbX - b.x()) / span, 0.0, 1.0) : 0;
    return m_minimum + f * (m_maximum - m_minimum);
}

bool Slider::beginTracking(const Touch& touch)
{
    const Point p = touch.locationInView(this);
    const Rect thumb = thumbRect();
    // The touch counts if it lies within kGrabMargin of the thumb on any side; otherwise tracking
    // does not start.
    if (!thumb.insetBy(-kGrabMargin, -kGrabMargin).contains(p))
        return false;
    m_valueAtStart = m_value;
    // The offset keeps the same point of the thumb under the finger for the whole drag.
    m_grabOffset = p.x - thumb.x();
    return true;
}

void Slider::moveTo(const Touch& touch)
{
    const Point p = touch.locationInView(this);
    assignDisplayed(m_value, valueAt(p.x - m_grabOffset));
}

void Slider::continueTracking(const Touch& touch)
{
    const double before = m_value;
    moveTo(touch);
    if (m_continuous && m_value != before)
        sendActions(ControlEvent::ValueChanged);
}

void Slider::endTracking(const Touch& touch, bool inside)
{
    (void)inside;
    const double before = m_value;
    moveTo(touch);
    // A non-continuous slider compares with the value at touch-down, so a drag that returns to its
    // start sends nothing. A continuous slider sends only if this last move changed the value.
    if (m_continuous ? m_value != before : m_value != m_valueAtStart)
        sendActions(ControlEvent::ValueChanged);
}

Size Slider::sizeThatFits(Size size) const
{
    // The width is kept, and the height is at least 31 or the thumb's height.
    return { size.width, std::max(thumbSize().height, 31.0) };
}

void Slider::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const Rect track = trackRect();
    const Rect thumb = thumbRect();
    const double split = thumb.midX();
    // Both track parts have a corner radius of half the track height, and neither width can go
    // below zero.
    canvas.fillRect({ track.x(), track.y(), std::max(0.0, split - track.x()), track.height() }, m_minimumTrackColor,
                    track.height() / 2);
    canvas.fillRect({ split, track.y(), std::max(0.0, track.maxX() - split), track.height() }, m_maximumTrackColor,
                    track.height() / 2);
    if (auto image = currentThumbImage()) {
        canvas.drawImage(*image, thumb);
        return;
    }
    canvas.fillShadow(thumb.offsetBy(0, 1), Color(0, 0, 0, 0.2), 2, thumb.width() / 2);
    canvas.fillEllipse(thumb, Color::white());
}

} // namespace ui
