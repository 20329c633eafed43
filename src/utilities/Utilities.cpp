#include "utilities/Utilities.h"

#include <array>
#include <cinttypes>
#include <cstdio>

std::string Utilities::timeToHumanString(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    const std::int64_t hours = milliseconds / 3600000;
    const std::int64_t rest = (milliseconds / 1000) % 3600;
    const std::int64_t minutes = rest / 60;
    const std::int64_t seconds = rest % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds);
    return text;
}

bool Utilities::isLocalMedia(std::string_view url)
{
    static constexpr std::array<std::string_view, 4> kLocalPrefixes {
        "/", "file://localhost/", "ipod-library://", "assets-library://"
    };
    for (std::string_view prefix : kLocalPrefixes) {
        if (url.starts_with(prefix))
            return true;
    }
    return false;
}
