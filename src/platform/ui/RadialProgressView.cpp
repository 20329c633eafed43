/*
 * Draws a clockwise ring from the top, with the completed arc over the remainder and optional
 * dividers, plus a centred percentage label. Every change of steps goes through updateText, which
 * redraws and rewrites the label.
 */
#include "platform/ui/RadialProgressView.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

std::shared_ptr<RadialProgressView> RadialProgressView::create(const Rect& frame, int totalSteps)
{
    return adopt(new RadialProgressView(frame, totalSteps));
}

// Total steps are raised to at least 1, so progress() never divides by zero.
RadialProgressView::RadialProgressView(const Rect& frame, int totalSteps)
    : View(frame)
    , m_totalSteps(std::max(1, totalSteps))
    , m_centerLabel(Label::create())
{
    setBackgroundColor(Color::clear());
    setOpaque(false);
    m_centerLabel->setTextAlignment(TextAlignment::Center);
    m_centerLabel->setBackgroundColor(Color::clear());
    m_centerLabel->setFont(Font::systemFont(12));
    addSubview(m_centerLabel);
    updateText();
}

RadialProgressView::~RadialProgressView() = default;

void RadialProgressView::setTotalSteps(int steps)
{
    m_totalSteps = std::max(1, steps);
    // Shrinking the total pulls completed steps down with it, so progress stays at or below 1.
    m_completedSteps = std::min(m_completedSteps, m_totalSteps);
    updateText();
}

void RadialProgressView::setCompletedSteps(int steps)
{
    m_completedSteps = std::clamp(steps, 0, m_totalSteps);
    updateText();
}

bool RadialProgressView::isCenterTextHidden() const
{
    return m_centerLabel->isHidden();
}

void RadialProgressView::setCenterTextHidden(bool hidden)
{
    m_centerLabel->setHidden(hidden);
}

void RadialProgressView::updateText()
{
    setNeedsDisplay();
    // Rounded to whole percents: 1 of 3 shows 33%, 2 of 3 shows 67%.
    m_centerLabel->setText(std::to_string(static_cast<int>(std::lround(progress() * 100))) + "%");
}

void RadialProgressView::layoutSubviews()
{
    m_centerLabel->setFrame(bounds());
}

void RadialProgressView::draw(Canvas& canvas, const Rect& rect)
{
    (void)rect;
    const Rect area = bounds();
    // Inset by half the stroke so the ring stays within the bounds: 100 x 80 with thickness 4
    // gives radius 38.
    const double radius = std::min(area.size.width, area.size.height) / 2 - m_thickness / 2;
    if (radius <= 0)
        return;
    const Point center { area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2 };
    constexpr double kTop = -std::numbers::pi / 2;
    const double sweep = 2 * std::numbers::pi * progress();
    // Each arc is skipped when it would be empty; a full ring draws only the completed colour.
    if (m_completedSteps < m_totalSteps)
        canvas.strokeArc(center, radius, kTop + sweep, kTop + 2 * std::numbers::pi, m_incompletedColor, m_thickness);
    if (m_completedSteps > 0)
        canvas.strokeArc(center, radius, kTop, kTop + sweep, m_completedColor, m_thickness);
    if (m_sliceDividerHidden || m_totalSteps < 2)
        return;
    // Dividers take the background colour so they read as gaps, or white when the background is
    // clear.
    const Color divider = backgroundColor().a > 0 ? backgroundColor() : Color::white();
    for (int step = 0; step < m_totalSteps; ++step) {
        // With 4 steps, the dividers fall at 12, 3, 6 and 9 o'clock, each spanning the stroke's
        // width.
        const double angle = kTop + 2 * std::numbers::pi * step / m_totalSteps;
        const double inner = radius - m_thickness / 2;
        const double outer = radius + m_thickness / 2;
        canvas.drawLine({ center.x + inner * std::cos(angle), center.y + inner * std::sin(angle) },
                        { center.x + outer * std::cos(angle), center.y + outer * std::sin(angle) }, divider,
                        m_sliceDividerThickness);
    }
}

} // namespace ui
