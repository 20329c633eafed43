#pragma once

namespace core {
struct Error;
}

// The state of a screen's request, as the screen keeps it and its progress
// overlay waits on it (LMQReqStateMonitor): idle, running, then how it ended
// (2 and above), one state for each way a request ends.
enum LMQReqState : long {
    LMQReqStateIdle = 0,
    LMQReqStateRunning = 1,
    // What was asked for arrived and was taken.
    LMQReqStateDone = 2,
    // No reply to read: the transport failed or the server refused
    // (LMQReplyFailure::Transport, Refused); the error says which to the user.
    LMQReqStateFailed = 3,
    // A reply that is not what was asked for (LMQReplyFailure::Unreadable).
    LMQReqStateUnreadable = 4,
    // A reply without a body (LMQReplyFailure::Empty).
    LMQReqStateEmpty = 5,
};

// Whether a request in `state` has ended, whichever way.
constexpr bool reqStateEnded(LMQReqState state)
{
    return state > LMQReqStateRunning;
}

// The state a request ends in when it fails with `error` (replyFailureOf).
LMQReqState reqStateAfter(const core::Error& error);
