#pragma once

#include "platform/ui/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger's state at one moment of its sequence (began .. ended or
// cancelled). Every phase of a sequence carries the same `id` and the same hit
// `view`, chosen by the window's hit test when the finger went down.
struct Touch {
    std::uint64_t id { 0 };
    TouchPhase phase { TouchPhase::Began };
    Point locationInWindow;
    Point previousLocationInWindow;
    // 1 for a single tap; 2 when it went down again quickly near the last one.
    int tapCount { 1 };
    double timestamp { 0 };
    std::weak_ptr<View> view;
    std::weak_ptr<Window> window;

    // The location in `view`'s own (bounds) coordinates; null means the window.
    Point locationInView(const View* in) const;
    Point previousLocationInView(const View* in) const;
};

using Touches = std::vector<Touch>;

// What the touches of one delivery belong to.
struct Event {
    double timestamp { 0 };
    Touches allTouches;
};

} // namespace ui
