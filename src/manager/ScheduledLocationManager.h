#pragma once

#include "platform/core/Application.h"
#include "platform/core/Creatable.h"
#include "platform/services/location/LocationManagerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace core {
class DelayedCall;
class Timer;
}
namespace services {
class LocationManager;
}

// Samples the position now and then (also in the background) and leaves the
// last one in the user defaults as the texts "latitude" and "longitude", which
// the device login sends. Each sampling window lasts three seconds and keeps
// the last position reported in it; then updates pause for the interval.
// Lives on the main loop.
class ScheduledLocationManager : public services::LocationManagerDelegate,
                                 public core::Creatable<ScheduledLocationManager> {
public:
    static std::shared_ptr<ScheduledLocationManager> create();
    ~ScheduledLocationManager() override;

    // Starts sampling with pauses of `seconds`, capped at 300.
    void getUserLocationWithInterval(int seconds);

    int checkLocationInterval() const { return m_checkLocationInterval; }
    std::optional<std::string> getLatitude() const { return m_latitude; }
    std::optional<std::string> getLongitude() const { return m_longitude; }
    bool isPausing() const;
    bool holdsBackgroundTask() const { return m_backgroundTask != core::Application::kInvalidBackgroundTask; }
    services::LocationManager& locationManager() { return *m_locationManager; }

    void locationManagerDidUpdateLocations(services::LocationManager& manager,
        const std::vector<services::Location>& locations) override;
    void locationManagerDidFail(services::LocationManager& manager, int code) override;

    static bool isLocationServiceAvailable();

protected:
    ScheduledLocationManager() = default;
    // Becomes its location manager's delegate and hears the activity changes.
    void didCreate() override;

private:
    void waitTimerFired();
    void checkTimerFired();
    void beginBackgroundTask();
    void endBackgroundTask();
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();

    std::shared_ptr<services::LocationManager> m_locationManager;
    int m_checkLocationInterval { 0 };
    std::shared_ptr<core::Timer> m_checkTimer;
    std::shared_ptr<core::Timer> m_waitTimer;
    core::Application::BackgroundTaskId m_backgroundTask { core::Application::kInvalidBackgroundTask };
    std::optional<std::string> m_latitude;
    std::optional<std::string> m_longitude;
};
