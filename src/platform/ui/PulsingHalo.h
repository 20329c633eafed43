#pragma once

#include "platform/ui/TimingFunction.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace ui {

// Rings that grow from the centre and fade, one after another, around
// whatever it is placed behind (centre it on that view, insert it below).
// It pulses while it is in a view tree. Headless it shows as a soft disc of
// its colour at full radius; it never takes touches.
class PulsingHalo : public View {
public:
    static std::shared_ptr<PulsingHalo> create();

    int haloCount() const { return m_haloCount; }
    void setHaloCount(int count) { m_haloCount = count > 0 ? count : 1; }
    // Seconds between the starts of two rings.
    double startInterval() const { return m_startInterval; }
    void setStartInterval(double seconds) { m_startInterval = seconds > 0 ? seconds : 0; }
    // Pause after each ring's pulse.
    double pulseInterval() const { return m_pulseInterval; }
    void setPulseInterval(double seconds) { m_pulseInterval = seconds > 0 ? seconds : 0; }
    // None: linear pacing.
    std::optional<TimingFunction> timing() const { return m_timing; }
    void setTiming(std::optional<TimingFunction> timing) { m_timing = timing; }
    // A ring starts at this fraction of the radius.
    double startRadiusFraction() const { return m_startRadiusFraction; }
    void setStartRadiusFraction(double fraction);
    double radius() const { return m_radius; }
    // Keeps the centre; the view is 2 x radius square.
    void setRadius(double radius);
    const Color& haloColor() const { return m_haloColor; }
    void setHaloColor(const Color& color);

    bool isPulsing() const { return superviewPointer() != nullptr; }

    std::shared_ptr<View> hitTest(Point point) override;

protected:
    PulsingHalo();

private:
    int m_haloCount { 1 };
    double m_startInterval { 0 };
    double m_pulseInterval { 0 };
    std::optional<TimingFunction> m_timing;
    double m_startRadiusFraction { 0 };
    double m_radius { 60 };
    Color m_haloColor { 0, 0.455, 0.756, 1 };
};

} // namespace ui
