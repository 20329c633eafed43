#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Class-level helpers around media playback.
class Utilities {
public:
    // "HH:MM:SS" of a duration in milliseconds; milliseconds are cut off,
    // hours are not wrapped at 24 and may have more digits. A negative
    // duration (a player that does not know its position yet) reads as
    // "00:00:00".
    static std::string timeToHumanString(std::int64_t milliseconds);

    // True for a bare path ("/...") and for "file://localhost/",
    // "ipod-library://" and "assets-library://" addresses; network
    // addresses (http, rtmp ...) are not local.
    static bool isLocalMedia(std::string_view url);
};
