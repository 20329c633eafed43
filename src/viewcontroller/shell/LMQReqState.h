#pragma once

// The state of a screen's request, as the screen keeps it and its progress
// overlay waits on it (LMQReqStateMonitor). 2 and above mean the request
// has ended.
enum LMQReqState : long {
    LMQReqStateIdle = 0,
    LMQReqStateRunning = 1,
    LMQReqStateDone = 2,
    LMQReqStateFailed = 3,
    // An exception while handling the reply.
    LMQReqStateBadReply = 4,
    // An exception while sending.
    LMQReqStateSendFailed = 5,
};
