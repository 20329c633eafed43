#pragma once

#include <string>

namespace services {

// The outcome of a post through the sharing component.
struct ShareResponse {
    int responseCode { 0 };   // kShareResponse... below
    std::string platformName; // the platform it went to (the first that failed)
};

inline constexpr int kShareResponseSuccess = 200;
// The user backed out of the platform's own screens; nothing is said.
inline constexpr int kShareResponseCancelled = 5052;
// The post could not be handed on (no mail or message handler took it).
inline constexpr int kShareResponseFailed = 5001;
// No platform of that name.
inline constexpr int kShareResponseUnknownPlatform = 5002;
// The platform's app is not on this machine.
inline constexpr int kShareResponseNotInstalled = 5003;

} // namespace services
