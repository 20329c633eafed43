/*
 * Sets up a halo view as a round, touch-transparent disc whose size follows the radius and whose
 * fill is a faded halo colour. setRadius resizes it about a fixed centre.
 */
#include "platform/ui/PulsingHalo.h"

#include <algorithm>

namespace ui {

namespace {

// The still picture of the rings: their colour, faded as a ring is halfway out.
constexpr double kStillAlpha = 0.45;

} // namespace

std::shared_ptr<PulsingHalo> PulsingHalo::create()
{
    return adopt(new PulsingHalo());
}

PulsingHalo::PulsingHalo()
{
    setUserInteractionEnabled(false);
    setOpaque(false);
    setRadius(m_radius);
    setHaloColor(m_haloColor);
}

void PulsingHalo::setStartRadiusFraction(double fraction)
{
    m_startRadiusFraction = std::clamp(fraction, 0.0, 1.0);
}

void PulsingHalo::setRadius(double radius)
{
    // Negative radii become 0.
    m_radius = radius > 0 ? radius : 0;
    // The centre is read before the bounds change and put back after, so the halo grows about the
    // same point.
    const Point c = center();
    setBounds({ 0, 0, 2 * m_radius, 2 * m_radius });
    setCenter(c);
    setCornerRadius(m_radius);
}

void PulsingHalo::setHaloColor(const Color& color)
{
    m_haloColor = color;
    // A colour with alpha 1 shows at 0.45.
    setBackgroundColor(color.withAlpha(color.a * kStillAlpha));
}

std::shared_ptr<View> PulsingHalo::hitTest(Point)
{
    return nullptr;
}

} // namespace ui
