/*
 * Draws a twelve-spoke spinner whose size and colour come from its style, and keeps its hidden
 * flag in step with animating and hidesWhenStopped. The constructor starts it hidden and ignoring
 * touches. startAnimating always shows it; stopAnimating hides it only when hidesWhenStopped is
 * set. draw reads the shared clock on every call to pick the brightest spoke, so the spokes move
 * only while something keeps redrawing the view.
 */
#include "platform/ui/ActivityIndicator.h"

#include "platform/core/Clock.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

double sideFor(ActivityIndicatorStyle style)
{
    // WhiteLarge is a 37-point square; White and Gray both use 20.
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

Color colorFor(ActivityIndicatorStyle style)
{
    // Only Gray draws gray; both white styles draw white.
    return style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
}

} // namespace

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(ActivityIndicatorStyle style)
{
    return adopt(new ActivityIndicator(style));
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View({ 0, 0, sideFor(style), sideFor(style) }), m_style(style), m_color(colorFor(style))
{
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicator::setStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    assignDisplayed(m_color, colorFor(style));
    // Resizes about the current centre: a 20-point spinner centred at (50, 50) that turns
    // WhiteLarge gets the frame (31.5, 31.5, 37, 37).
    const Point c = center();
    setFrame({ c.x - sideFor(style) / 2, c.y - sideFor(style) / 2, sideFor(style), sideFor(style) });
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicator::startAnimating()
{
    assignDisplayed(m_animating, true);
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    assignDisplayed(m_animating, false);
    if (m_hidesWhenStopped)
        setHidden(true);
}

Size ActivityIndicator::sizeThatFits(Size) const
{
    return { sideFor(m_style), sideFor(m_style) };
}

void ActivityIndicator::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const Rect b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    if (radius <= 0)
        return;
    constexpr int kSpokes = 12;
    // One turn a second while animating; a fixed phase otherwise.
    const int lead = m_animating ? static_cast<int>(std::fmod(core::Clock::sharedInstance()->now(), 1.0) * kSpokes) : 0;
    // For the 20-point size the radius is 10 and the width 2; smaller views still get at least
    // 1.5.
    const double width = std::max(1.5, radius / 5);
    for (int i = 0; i < kSpokes; ++i) {
        const double angle = 2 * M_PI * i / kSpokes - M_PI / 2;
        // Ages count back from the lead spoke with wrap-around: with lead 3, spoke 3 has age 0
        // (full alpha) and spoke 4 has age 11 (alpha times 1 - 0.75 * 11 / 12 = 0.3125).
        const int age = (lead - i + kSpokes) % kSpokes;
        const Color c = m_color.withAlpha(m_color.a * (1 - 0.75 * age / kSpokes));
        const Point from { b.midX() + std::cos(angle) * radius * 0.5, b.midY() + std::sin(angle) * radius * 0.5 };
        // Each spoke runs from half the radius out to the edge, pulled in by half the line width.
        const Point to { b.midX() + std::cos(angle) * (radius - width / 2), b.midY() + std::sin(angle) * (radius - width / 2) };
        canvas.drawLine(from, to, c, width);
    }
}

} // namespace ui
