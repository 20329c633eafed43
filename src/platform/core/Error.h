#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// A failure as callers see it: a domain, a code and a user-info object.
// Only the two user-info keys the system reads are kept as fields; userInfo()
// builds the JSON object from them.
struct Error {
    std::string domain;
    std::int64_t code { 0 };
    std::optional<std::string> msg;       // user info "msg"
    std::optional<std::int64_t> infoCode; // user info "code"
    std::string description;              // for logs; never shown as "msg"

    nlohmann::json userInfo() const;
    bool hasMsg() const { return msg.has_value(); }
    // What a screen shows for the failure: the server's "msg" when it has
    // one that is not empty, else the screen's own `fallback`.
    std::string messageOr(std::string_view fallback) const;
};

// Well-known domains of errors made below the application.
inline constexpr const char* kHttpClientErrorDomain = "net";
inline constexpr std::int64_t kErrorCancelled = -999;
inline constexpr std::int64_t kErrorTimedOut = -1001;
inline constexpr std::int64_t kErrorCannotConnect = -1004;
inline constexpr std::int64_t kErrorBadServerResponse = -1011;
inline constexpr std::int64_t kErrorUnacceptableContentType = -1016;
inline constexpr std::int64_t kErrorCannotParse = -1017;
// The reply's body could not be kept where the request sends it (HttpRequest::replySink).
inline constexpr std::int64_t kErrorCannotWriteToFile = -3003;

} // namespace core
