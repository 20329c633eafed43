/*
 * Turns a failed request's error into the end state a screen keeps; Transport and Refused both end
 * as failed, as does any other value.
 */
#include "viewcontroller/shell/LMQReqState.h"

#include "manager/LMQReplyFailure.h"

LMQReqState reqStateAfter(const core::Error& error)
{
    switch (replyFailureOf(error)) {
    case LMQReplyFailure::Transport:
    case LMQReplyFailure::Refused:
        return LMQReqStateFailed;
    case LMQReplyFailure::Empty:
        return LMQReqStateEmpty;
    case LMQReplyFailure::Unreadable:
        return LMQReqStateUnreadable;
    }
    return LMQReqStateFailed;
}
