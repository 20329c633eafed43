#pragma once

namespace core {

// An outer event loop that the main loop runs inside, such as a desktop
// toolkit's: it runs the main loop's tasks once they are posted, and the main
// loop waits in it (so the toolkit's events are handled) instead of on its
// own queue. Installed with MainLoop::setHost.
class MainLoopHost {
public:
    virtual ~MainLoopHost() = default;

    // A task was posted on another thread, or quit was asked for. Any
    // thread; must not block.
    virtual void wake() = 0;
    // Handles the outer loop's events (and the main loop's tasks) until
    // something happened or `seconds` passed; a negative limit waits for as
    // long as nothing happens. Tasks already queued (the main thread's own
    // posts wake nothing) run without a sleep first. Main thread.
    virtual void waitForEvents(double seconds) = 0;
};

} // namespace core
