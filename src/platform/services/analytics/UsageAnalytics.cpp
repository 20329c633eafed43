/*
 * Records the analytics start settings on one process-wide instance under a mutex. Getters read
 * under the same lock, and the key is reported only as present or absent.
 */
#include "platform/services/analytics/UsageAnalytics.h"

#include "platform/core/Log.h"

namespace services {

UsageAnalytics& UsageAnalytics::sharedInstance()
{
    // The instance is never deleted, so it stays valid during static destruction.
    static auto* instance = new UsageAnalytics(); // lives for the whole process
    return *instance;
}

void UsageAnalytics::start(std::string appKey, int reportPolicy, std::string channel)
{
    std::lock_guard lock(m_mutex);
    // A second start overwrites every setting from the first.
    m_started = true;
    m_appKey = std::move(appKey);
    m_reportPolicy = reportPolicy;
    m_channel = std::move(channel);
    SK_LOG_INFO("analytics: started, policy %d, channel %s, key %s", m_reportPolicy, m_channel.c_str(),
        m_appKey.empty() ? "unset" : "set");
}

bool UsageAnalytics::isStarted() const
{
    std::lock_guard lock(m_mutex);
    return m_started;
}

bool UsageAnalytics::hasAppKey() const
{
    std::lock_guard lock(m_mutex);
    return !m_appKey.empty();
}

int UsageAnalytics::reportPolicy() const
{
    std::lock_guard lock(m_mutex);
    return m_reportPolicy;
}

std::string UsageAnalytics::channel() const
{
    std::lock_guard lock(m_mutex);
    return m_channel;
}

} // namespace services
