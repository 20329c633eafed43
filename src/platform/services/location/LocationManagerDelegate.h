#pragma once

#include "platform/services/location/Location.h"

#include <vector>

namespace services {

class LocationManager;

// Receives positions and failures on the main loop.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // The last location of the list is the newest.
    virtual void locationManagerDidUpdateLocations(LocationManager& manager, const std::vector<Location>& locations) = 0;
    virtual void locationManagerDidFail(LocationManager& manager, int code) = 0;
};

} // namespace services
