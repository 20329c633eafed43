/*
 * Works out the cache, config and data roots either under an explicit home folder or under the
 * user's XDG base folders.
 */
#include "platform/core/FolderRoots.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace core {

namespace {

// Falls back from HOME to the password entry's home folder and finally to /tmp, skipping any empty
// value.
std::string userHome()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir)
        return pw->pw_dir;
    return "/tmp";
}

// XDG says a relative value is invalid and must be ignored.
std::string xdgBase(const char* variable, const char* fallbackUnderHome)
{
    if (const char* value = std::getenv(variable); value && value[0] == '/')
        return value;
    return userHome() + "/" + fallbackUnderHome;
}

} // namespace

std::string folderRoot(FolderKind kind, const std::string& home)
{
    if (!home.empty()) {
        std::string base = home;
        // Trailing slashes are trimmed, so "/srv/h//" gives "/srv/h/data".
        while (base.size() > 1 && base.back() == '/')
            base.pop_back();
        switch (kind) {
        case FolderKind::Caches: return base + "/cache";
        case FolderKind::Config: return base + "/config";
        case FolderKind::Data: return base + "/data";
        }
    }
    switch (kind) {
    // Without a home, an unset or relative XDG_CACHE_HOME gives the home folder's .cache/skarvo.
    case FolderKind::Caches: return xdgBase("XDG_CACHE_HOME", ".cache") + "/skarvo";
    case FolderKind::Config: return xdgBase("XDG_CONFIG_HOME", ".config") + "/skarvo";
    case FolderKind::Data: return xdgBase("XDG_DATA_HOME", ".local/share") + "/skarvo";
    }
    return {};
}

} // namespace core
