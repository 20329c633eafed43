#pragma once

#include <functional>
#include <string>

namespace services {

// Opens a URL outside the application: a web page in the desktop's browser,
// a mailto: or sms: address in its mail or message handler. Only http, https,
// mailto and sms URLs without spaces or control characters are accepted; the
// opener runs with an argument vector, never through a shell. Without a
// desktop session (headless runs) the URL is only logged.
class ExternalURLOpener {
public:
    ExternalURLOpener() = delete;

    // True when the URL was accepted and handed on.
    static bool open(const std::string& url);
    static bool isAcceptable(const std::string& url);

    // Replaces the hand-off (tests); empty goes back to the desktop opener.
    static void setHandler(std::function<void(const std::string&)> handler);
};

} // namespace services
