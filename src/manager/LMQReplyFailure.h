#pragma once

namespace core {
struct Error;
}

// How a request came to nothing, told apart in one place for every reader
// of the API's replies: the screens through their requester, the manager
// through LMQHttpAdepter. A request either brings what was asked for or
// fails with one of these.
enum class LMQReplyFailure {
    // No reply to read: the connection or the HTTP exchange failed, the
    // request was cancelled, or what came back is not the API's envelope.
    Transport,
    // The server's envelope does not say success (its result code is
    // another, or missing); its "msg", when it has one, says why
    // (core::Error::messageOr).
    Refused,
    // A success without a body, or with an empty list for one: nothing to
    // show, which is no sign of bad data (JSONMapper::kErrorEmpty).
    Empty,
    // A body that is not the record asked for: the mapper's error, its
    // description naming the request, what did not map and how the body
    // began.
    Unreadable,
};

// The kind of failure of `error`, as a request's failure callback has it.
LMQReplyFailure replyFailureOf(const core::Error& error);

// Whether a reply came and holds nothing to take (Empty, Unreadable), rather
// than no reply at all (Transport, Refused).
constexpr bool isEmptyOrUnreadable(LMQReplyFailure failure)
{
    return failure == LMQReplyFailure::Empty || failure == LMQReplyFailure::Unreadable;
}
