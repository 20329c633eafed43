#pragma once

#include <mutex>
#include <string>

namespace services {

// The usage-analytics component. A stand-in: it records that it was started
// and with what policy and channel; it sends nothing. The key is never logged.
class UsageAnalytics {
public:
    static UsageAnalytics& sharedInstance();

    void start(std::string appKey, int reportPolicy, std::string channel);

    bool isStarted() const;
    bool hasAppKey() const;
    int reportPolicy() const;
    std::string channel() const;

private:
    UsageAnalytics() = default;

    mutable std::mutex m_mutex;
    bool m_started { false };
    std::string m_appKey;
    int m_reportPolicy { 0 };
    std::string m_channel;
};

} // namespace services
