#pragma once

#include "platform/core/Creatable.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace ui {
class ProgressOverlay;
}

// A screen's request state, written on the main thread
// and waited on by the worker task of its progress overlay. The worker
// sleeps on a condition until the state shows that the request has ended,
// so nothing polls and a test needs no clock to step it:
//
//   m_downState->startWithOverlay(m_progressHUD);
//   ... on the reply: m_downState->set(LMQReqStateDone);
//
// A screen that goes away calls close(), which releases a waiting worker for good.
class LMQReqStateMonitor : public core::Creatable<LMQReqStateMonitor> {
public:
    static std::shared_ptr<LMQReqStateMonitor> create() { return adopt(new LMQReqStateMonitor()); }

    LMQReqState value() const;
    // Any state; waiters wake when it is an end (LMQReqStateDone or above).
    void set(LMQReqState state);
    // Returns at once when the state is above LMQReqStateRunning or the
    // monitor is closed; otherwise blocks until one of the two. Any thread.
    void waitUntilEnded() const;
    void close();
    bool isClosed() const;
    // A request starts: the state becomes LMQReqStateRunning, then the
    // overlay (if any) shows while its worker waits for the end (the worker
    // holds this monitor, not the screen). Running first, so the overlay's
    // worker never reads the end of an earlier request and hides at once; a
    // worker of an earlier request still winding down leaves the overlay to
    // the new one.
    void startWithOverlay(const std::shared_ptr<ui::ProgressOverlay>& overlay);
    // The request ended with `outcome` and the overlay (if any) goes at once,
    // without waiting for its worker to wake: for a screen that answers the
    // next tap as soon as its request has ended.
    void endAndHide(const std::shared_ptr<ui::ProgressOverlay>& overlay, LMQReqState outcome);

protected:
    LMQReqStateMonitor() = default;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    LMQReqState m_state { LMQReqStateIdle };
    bool m_closed { false };
};
