#pragma once

#include "platform/core/DelayedCall.h"

#include <functional>
#include <memory>

namespace ui {

// Steps of motion that follows the display (a scroll view's animation and
// momentum) run just before the next frame is painted, so each frame shows
// one step and nothing wakes between frames. A window that paints at the
// display's refresh is the frame source while it shows; without one, a timer
// of one 60 Hz frame on the current clock stands in (headless runs, tests on
// the manual clock). Main thread only.
class DisplayLink {
public:
    static constexpr double kFrameInterval = 1.0 / 60;

    class Source {
    public:
        virtual ~Source() = default;
        // Asks for a frame soon, whose start calls runFrame. Answers false
        // when no frame can come (the window is not on screen).
        virtual bool requestFrame() = 0;
    };

    // Runs `fn` before the next frame, while the handle answered is kept.
    static core::DelayedCall nextFrame(std::function<void()> fn);
    // The frame source from now on (empty: timers). Calls waiting for a
    // frame go to the new source, or to timers.
    static void setSource(const std::weak_ptr<Source>& source);
    // Stops being the source, when it is (a window that closes or hides).
    static void dropSource(const Source* source);
    // The start of a frame: runs the calls that waited for it; those they
    // ask for wait for the next one.
    static void runFrame();
    // Whether calls wait for the next frame.
    static bool hasWaiting();
};

} // namespace ui
