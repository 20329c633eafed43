#pragma once

#include "viewcontroller/shell/LMQReqState.h"

#include <condition_variable>
#include <mutex>

// A screen's request state (LMQReqState numbers), written on the main thread
// and waited on by the worker task of its progress overlay. The worker
// sleeps on a condition until the state shows that the request has ended,
// so nothing polls and a test needs no clock to step it:
//
//   auto state = m_downState;                       // a shared_ptr, held by the task
//   m_progressHUD->showWhileExecuting([state] { state->waitUntilEnded(); }, true);
//   ... on the reply: m_downState->set(LMQReqStateDone);
//
// A screen that goes away calls close(), which releases a waiting worker for good.
class LMQReqStateMonitor {
public:
    long value() const;
    // Any value; waiters wake when it is an end (LMQReqStateDone or above).
    void set(long state);
    // Returns at once when the state is above LMQReqStateRunning or the
    // monitor is closed; otherwise blocks until one of the two. Any thread.
    void waitUntilEnded() const;
    void close();
    bool isClosed() const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    long m_state { LMQReqStateIdle };
    bool m_closed { false };
};
