#pragma once

#include "platform/media/NowPlayingInfo.h"

#include <mutex>
#include <optional>

namespace media {

// The system's record of what the application is playing. It keeps the
// information for whoever shows it (a desktop window); none is published
// to other programs.
class NowPlayingInfoCenter {
public:
    static NowPlayingInfoCenter& defaultCenter();

    // None clears it.
    void setNowPlayingInfo(std::optional<NowPlayingInfo> info);
    std::optional<NowPlayingInfo> nowPlayingInfo() const;

private:
    NowPlayingInfoCenter() = default;

    mutable std::mutex m_mutex;
    std::optional<NowPlayingInfo> m_info;
};

} // namespace media
