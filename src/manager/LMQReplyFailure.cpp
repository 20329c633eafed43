/*
 * Sorts a failure error into the four reply failures by its domain, and the mapper's also by its
 * code; any other domain counts as Transport.
 */
#include "manager/LMQReplyFailure.h"

#include "manager/LMQHttpAdepter.h"
#include "model/JSONMapper.h"
#include "platform/core/Error.h"

LMQReplyFailure replyFailureOf(const core::Error& error)
{
    if (error.domain == JSONMapper::kErrorDomain)
        return error.code == JSONMapper::kErrorEmpty ? LMQReplyFailure::Empty : LMQReplyFailure::Unreadable;
    if (error.domain == LMQHttpAdepter::kServerErrorDomain)
        return LMQReplyFailure::Refused;
    return LMQReplyFailure::Transport;
}
