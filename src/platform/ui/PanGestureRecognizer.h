#pragma once

#include "platform/ui/GestureRecognizer.h"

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

    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});

    std::size_t minimumNumberOfTouches() const { return m_minimumTouches; }
    void setMinimumNumberOfTouches(std::size_t n) { m_minimumTouches = n > 0 ? n : 1; }
    std::size_t maximumNumberOfTouches() const { return m_maximumTouches; }
    void setMaximumNumberOfTouches(std::size_t n) { m_maximumTouches = n > 0 ? n : 1; }

    // Null `view` means window coordinates.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last two moves.
    Point velocityInView(const View* view) const;

    void reset() override;

protected:
    PanGestureRecognizer() = default;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    Point m_start;        // window coordinates the translation is measured from
    Point m_current;      // latest finger location (window)
    Point m_previous;
    double m_currentTime { 0 };
    double m_previousTime { 0 };
    std::size_t m_fingers { 0 };
    std::size_t m_minimumTouches { 1 };
    std::size_t m_maximumTouches { 1000 };
};

} // namespace ui
