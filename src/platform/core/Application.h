#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

namespace core {

// The application's run state. Changes come from the window (or a test) on
// the main thread and are announced with the application notifications of
// NotificationCenter.h, the sender being this object, each with a log line.
// It starts active: headless runs have no launch phase and stay active.
class Application {
public:
    enum class State { Active, Inactive, Background };
    using BackgroundTaskId = std::uint64_t;
    static constexpr BackgroundTaskId kInvalidBackgroundTask = 0;

    static Application& sharedInstance();

    State state() const { return m_state; }
    // Moves to `state` through the steps between, posting each step's
    // notification: will-resign-active, did-enter-background,
    // will-enter-foreground, did-become-active.
    void setState(State state);
    // The application ends: it leaves the screen as far as it has not yet
    // (will-resign-active, did-enter-background), then posts will-terminate.
    void terminate();
    // Posts the memory warning.
    void receiveMemoryWarning();

    // Work that wants to finish after the application left the screen. Here
    // nothing suspends the process, so the expiry handler is never called;
    // the log tells when each task begins and ends.
    BackgroundTaskId beginBackgroundTask(std::function<void()> expiryHandler);
    void endBackgroundTask(BackgroundTaskId id);

private:
    Application() = default;
    void step(State next, const char* notification, const char* what, bool postFirst);

    std::atomic<State> m_state { State::Active };
    std::atomic<BackgroundTaskId> m_nextTask { 1 };
};

} // namespace core
