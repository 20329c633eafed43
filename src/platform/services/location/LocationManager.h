#pragma once

#include "platform/services/location/Location.h"
#include "platform/services/location/LocationManagerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace services {

// The phone's location service. There is no GPS here: a backend decides what
// a started manager reports. The default backend reports the fixed position of
// the SKARVO_LOCATION setting (core::Config, "LAT,LON" in degrees) once per
// start, or nothing when it is unset or not such a position; tests replace
// the backend and deliver positions by hand.
class LocationManager : public std::enable_shared_from_this<LocationManager> {
public:
    using Backend = std::function<void(LocationManager&)>; // called on each start

    static std::shared_ptr<LocationManager> create();

    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { m_delegate = std::move(delegate); }
    void setBestAccuracy(bool best) { m_bestAccuracy = best; }
    bool isBestAccuracy() const { return m_bestAccuracy; }
    // Minimum movement in metres between reports; nullopt reports every movement.
    void setDistanceFilter(std::optional<double> metres) { m_distanceFilter = metres; }
    std::optional<double> distanceFilter() const { return m_distanceFilter; }

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdating() const { return m_updating; }

    // Hands positions or a failure to the delegate, on the main loop, while
    // updates run (what a backend calls).
    void deliverLocations(const std::vector<Location>& locations);
    void deliverFailure(int code);

    // Service-wide facts (switched on, this application's authorisation).
    static bool locationServicesEnabled();
    static LocationAuthorization authorizationStatus();
    static void setLocationServicesEnabled(bool enabled);
    static void setAuthorizationStatus(LocationAuthorization status);
    static void setBackend(Backend backend); // empty: the default backend

private:
    LocationManager() = default;

    std::weak_ptr<LocationManagerDelegate> m_delegate;
    bool m_bestAccuracy { false };
    std::optional<double> m_distanceFilter;
    bool m_updating { false };
};

} // namespace services
