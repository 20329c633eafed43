/*
 * Accepts a URL only when it has one of four schemes, something after the scheme and no blank or
 * control bytes. It then hands the URL to a test handler when one is set, else starts xdg-open
 * with an argument vector. The handler sits in a process-wide slot that setHandler fills or
 * empties.
 */
#include "platform/services/sharing/ExternalURLOpener.h"

#include "platform/core/Log.h"
#include "platform/core/SharedSlot.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace services {

namespace {

using Handler = std::function<void(const std::string&)>;

// The hand-off tests put in place of the desktop opener; none by default.
core::SharedSlot<const Handler>& handlerSlot()
{
    // The slot is allocated once and never deleted, so it still exists for calls to open made
    // while statics are being destroyed.
    static auto* slot = new core::SharedSlot<const Handler>();
    return *slot;
}

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

bool hasDesktop()
{
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no desktop.
    return (x && *x) || (w && *w);
}

} // namespace

bool ExternalURLOpener::isAcceptable(const std::string& url)
{
    // What follows the scheme must not be empty.
    std::size_t rest = 0;
    for (const char* scheme : { "https://", "http://", "mailto:", "sms:" }) {
        if (startsWithNoCase(url, scheme)) {
            rest = std::char_traits<char>::length(scheme);
            break;
        }
    }
    // rest stays 0 when no scheme matched; a bare "mailto:" has exactly rest bytes and is refused.
    if (rest == 0 || url.size() <= rest)
        return false;
    // The scan covers the whole URL, scheme included, so a space, tab or newline anywhere refuses
    // it.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

void ExternalURLOpener::setHandler(std::function<void(const std::string&)> handler)
{
    handlerSlot().set(handler ? std::make_shared<const Handler>(std::move(handler)) : nullptr);
}

bool ExternalURLOpener::open(const std::string& url)
{
    if (!isAcceptable(url)) {
        SK_LOG_WARN("open url: refused a URL that is not http, https, mailto or sms");
        return false;
    }
    if (auto handler = handlerSlot().get()) {
        (*handler)(url);
        return true;
    }
    SK_LOG_INFO("open url: %s", url.c_str());
    // Without a desktop the URL has only been logged, yet it counts as handed on and the caller
    // sees true.
    if (!hasDesktop())
        return true;
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp wants non-const char pointers, hence the modifiable copies; the vector ends
    // with nullptr as the argument list must.
    std::vector<char*> argv { program.data(), argument.data(), nullptr };
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ) != 0) {
        SK_LOG_WARN("open url: the desktop opener did not start");
        return false;
    }
    // The opener hands the URL to the browser and ends; reap it so it does
    // not linger as a zombie.
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
    return true;
}

} // namespace services
