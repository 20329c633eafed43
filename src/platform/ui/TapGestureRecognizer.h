#pragma once

#include "platform/ui/GestureRecognizer.h"

#include "platform/core/DelayedCall.h"

#include <memory>
#include <set>

namespace ui {

// Recognizes `numberOfTapsRequired` taps of `numberOfTouchesRequired`
// fingers, each lifted without moving far, each following the last within
// kMaxTapInterval. Between taps it stays Possible, so a double-tap
// recognizer and a single-tap one on the same view work independently: a
// double tap also gives two single taps.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMaxTapInterval = 0.35; // seconds from one lift to the next touch-down
    static constexpr double kMaxMovement = 10;      // points a finger may wander

    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});

    int numberOfTapsRequired() const { return m_tapsRequired; }
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps > 0 ? taps : 1; }
    int numberOfTouchesRequired() const { return m_touchesRequired; }
    void setNumberOfTouchesRequired(int touches) { m_touchesRequired = touches > 0 ? touches : 1; }

    bool isPreventedByControls() const override { return true; }
    void reset() override;

protected:
    TapGestureRecognizer() = default;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

private:
    void fail();
    void startNextTapTimer();

    int m_tapsRequired { 1 };
    int m_touchesRequired { 1 };
    int m_tapsDone { 0 };
    std::set<std::uint64_t> m_down;
    std::size_t m_mostFingers { 0 };
    Point m_start;
    Point m_firstTapStart;
    core::DelayedCall m_nextTapTimer;
};

} // namespace ui
