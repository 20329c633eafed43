#pragma once

#include "platform/core/DelayedCall.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace core {

class MainLoopHost;

// The main thread's run loop: every view, request callback and observed
// notification runs here. Work reaches it with post (any thread) and after
// (a delay on the current Clock).
class MainLoop {
public:
    static MainLoop& main();

    void post(std::function<void()> fn);
    // Runs `fn` once `seconds` of the clock have passed, while the handle
    // answered is kept (or detached).
    DelayedCall after(double seconds, std::function<void()> fn);

    // Runs until quit(); answers the code given to quit.
    int run();
    void quit(int code = 0);

    // Runs queued tasks, including ones they post, until the queue is empty.
    void runPending();
    // Runs tasks as they come until `done` answers true or the real-time
    // limit passes (for tests waiting on another thread). Answers `done()`.
    // Between tasks it sleeps until the next one (a post, a timer falling due,
    // an event of the host) but looks at `done` again after `recheckSeconds`
    // at most, for a `done` that turns on another thread without a post;
    // a negative `recheckSeconds` sleeps until a task or the limit.
    bool runUntil(const std::function<bool()>& done, double realTimeoutSeconds = 10.0,
        double recheckSeconds = kRecheckSeconds);
    static constexpr double kRecheckSeconds = 0.005;
    // With a ManualClock: moves time forward, running each delayed call and
    // the tasks it posts in deadline order.
    void advance(double seconds);

    // Any thread; cheap enough for the main-thread checks of every view change.
    bool isMainThread() const;
    // Makes the calling thread the main thread (the program's main() and
    // test fixtures call this).
    void adoptCurrentThread();
    // Drops every queued task (test fixtures, between tests).
    void reset();

    // Whether tasks are queued. Any thread.
    bool hasPending() const;
    // Runs inside `host` from now on (null: waits on its own again): posts
    // and quit wake the host, and run and runUntil wait in it. The host must
    // outlive its installation; installing is main-thread only.
    void setHost(MainLoopHost* host);
    MainLoopHost* host() const;

private:
    MainLoop();
    bool runOne();
    // Waits for a task (or a quit, when `untilQuit`) or `seconds`
    // (negative: no limit).
    void waitForWork(double seconds, bool untilQuit);

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::function<void()>> m_tasks;
    std::atomic<std::thread::id> m_thread;
    bool m_quit { false };
    int m_exitCode { 0 };
    MainLoopHost* m_host { nullptr };
};

} // namespace core
