#pragma once

#include <cstdint>

// The device login as LMQManager runs it (loginState()).
enum LMQLoginState : std::int64_t {
    LMQLoginStateNone = 0,       // not asked: the next tick sends the login
    LMQLoginStateRequesting = 1, // login in flight
    LMQLoginStateDone = 2,       // logged in
    LMQLoginStateFailed = 3,     // the request failed
    LMQLoginStateBadReply = 4,   // the reply was unusable
};
