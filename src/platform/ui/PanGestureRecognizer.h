#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <array>
#include <cstddef>
#include <memory>

namespace ui {

// A drag: Began once the finger has moved kMinimumMovement points, Changed on
// every move after that, Ended when it lifts, Cancelled when the sequence is
// cancelled. A touch that lifts (or is cancelled) before moving far enough
// Fails. The translation is the finger's movement since the drag started (or
// since setTranslation), in a view's coordinates.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumMovement = 10;
    // The velocity is measured over the finger's moves of this last stretch
    // of time, and never faster than kMaximumVelocity (points per second),
    // as a phone's pan is: a pause or a burst of events microseconds apart
    // must not make a throw wild.
    static constexpr double kVelocityWindow = 0.1;
    static constexpr double kMaximumVelocity = 8000;

    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});

    std::size_t minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(std::size_t n) { m_minimumTouches = n > 0 ? n : 1; }
    std::size_t maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(std::size_t n) { m_maximumTouches = n > 0 ? n : 1; }

    // Null `view` means window coordinates.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second: the movement across the moves of the last
    // kVelocityWindow seconds (at least the last two), capped at
    // kMaximumVelocity.
    Point velocityInView(const View* view) const;

    void reset() override;

protected:
    PanGestureRecognizer() = default;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    struct Sample {
        Point location; // window coordinates
        double time { 0 };
    };
    static constexpr std::size_t kSamples = 16;

    void addSample(Point location, double time);

    Point m_start;        // window coordinates the translation is measured from
    Point m_current;      // latest finger location (window)
    // The latest moves, oldest first (a ring of the last kSamples).
    std::array<Sample, kSamples> m_samples {};
    std::size_t m_sampleCount { 0 };
    std::size_t m_nextSample { 0 };
    std::size_t m_fingers { 0 };
    std::size_t m_minimumTouches { 1 };
    std::size_t m_maximumTouches { 1000 };
};

} // namespace ui
