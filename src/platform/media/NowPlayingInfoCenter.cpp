/*
 * Keeps one process-wide now-playing record, replaced or cleared as a whole and read out as a
 * copy, each under one mutex.
 */
#include "platform/media/NowPlayingInfoCenter.h"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter()
{
    static NowPlayingInfoCenter* center = new NowPlayingInfoCenter(); // lives for the whole process
    return *center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(std::optional<NowPlayingInfo> info)
{
    std::lock_guard lock(m_mutex);
    m_info = std::move(info);
}

std::optional<NowPlayingInfo> NowPlayingInfoCenter::nowPlayingInfo() const
{
    std::lock_guard lock(m_mutex);
    return m_info;
}

} // namespace media
