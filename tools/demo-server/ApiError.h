#pragma once

#include <stdexcept>
#include <string>

// Result codes of the reply envelope. 1 is success; the others travel with a
// message for the user in "msg".
namespace ResultCode {
constexpr int Success = 1;
constexpr int BadEnvelope = 1001;    // the request text is not the JSON envelope
constexpr int BadParameter = 1002;   // a body key is missing or of the wrong kind
constexpr int NotLoggedIn = 1100;    // no user id in the head
constexpr int UnknownBoxCode = 1201; // box/add with a code no box carries
constexpr int BoxNotListed = 1202;   // a box id the user's list does not hold
constexpr int NeedLinkBox = 1301;    // the head names no box of the user
constexpr int NotFound = 1404;       // programme, channel, category, episode
constexpr int UnknownKey = 1501;     // remote key outside the key table
constexpr int UnknownPath = 404;     // no such API path
constexpr int WrongMethod = 405;     // API paths answer POST only
constexpr int Internal = 500;        // the handler failed
}

// Thrown by a request handler to answer with a failure envelope.
class ApiError : public std::runtime_error {
public:
    ApiError(int code, const std::string& msg)
        : std::runtime_error(msg)
        , m_code(code)
    {
    }

    int code() const { return m_code; }

private:
    int m_code { ResultCode::Internal };
};
