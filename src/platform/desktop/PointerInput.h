#pragma once

#include "platform/ui/Geometry.h"

#include <memory>

namespace ui {
class Window;
}

namespace desktop {

// The mouse as a finger: the left button going down, moving and coming up
// is one touch on the window (so a drag scrolls, and a quick one flicks, as a
// finger does); the wheel scrolls the list under the pointer. Points are in
// window coordinates. Main thread.
class PointerInput {
public:
    // Points a list moves for one notch of the wheel.
    static constexpr double kWheelStep = 48;

    explicit PointerInput(std::weak_ptr<ui::Window> window);

    void press(ui::Point at);
    void move(ui::Point to);
    void release(ui::Point at);
    // The button's touch ends without counting (the pointer was taken away).
    void cancel();
    bool isPressed() const { return m_pressed; }

    // Scrolls the innermost list under `at` that can move along the wheel's
    // way by `delta` points (positive: on towards the content's end), within
    // the list's range. False when no list there moves.
    bool scroll(ui::Point at, ui::Point delta);

private:
    std::weak_ptr<ui::Window> m_window;
    bool m_pressed { false };
    ui::Point m_last;
};

} // namespace desktop
