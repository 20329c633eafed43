/*
 * Reports positions to a delegate through a backend, with service-wide switches held in process
 * globals. startUpdatingLocation marks the manager as updating, checks the global enabled flag and
 * authorisation, then runs the test backend if one is set, else the default, which parses the
 * configured fixed position. Backends call deliverLocations or deliverFailure, which post the
 * hand-off through core::postToOwner holding only a weak reference to the manager; a position is
 * dropped if the manager has stopped by the time the posted task runs, a failure is not.
 */
#include "platform/services/location/LocationManager.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/SharedSlot.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

namespace services {

namespace {

// Shared by every manager and atomic, so any thread may read or set them; locations are on and
// authorised until a setter says otherwise.
std::atomic<bool> g_enabled { true };
std::atomic<LocationAuthorization> g_authorization { LocationAuthorization::Authorized };
// The backend tests put in place of the default one; none by default.
core::SharedSlot<const LocationManager::Backend>& backendSlot()
{
    // Allocated once and never freed, so the slot stays valid for the whole process.
    static auto* slot = new core::SharedSlot<const LocationManager::Backend>();
    return *slot;
}

// The number in degrees between `from` and `to`; none when there
// is anything else or it is out of [-limit, limit].
std::optional<double> degrees(const std::string& text, std::size_t from, std::size_t to, double limit)
{
    const std::string part = text.substr(from, to - from);
    char* end = nullptr;
    const double value = std::strtod(part.c_str(), &end);
    // strtod skips leading white space but stops at any other character, so " 59.9" passes while
    // "59.9 " or "59.9N" fails the end check; the empty check is needed because an empty part
    // leaves end at its start, which is also its end; NaN and infinity are refused by isfinite.
    if (part.empty() || end != part.c_str() + part.size() || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

std::optional<Location> fixedLocationSetting()
{
    const std::string& text = core::Config::current().location;
    if (text.empty())
        return std::nullopt;
    const std::size_t comma = text.find(',');
    // Example: "59.91,10.75" has its comma at 5, giving 59.91 (within 90) and 10.75 (within 180);
    // "59.91" alone has no comma, so both are refused.
    const auto latitude = comma == std::string::npos ? std::nullopt : degrees(text, 0, comma, 90);
    const auto longitude = comma == std::string::npos ? std::nullopt : degrees(text, comma + 1, text.size(), 180);
    if (!latitude || !longitude) {
        SK_LOG_WARN("SKARVO_LOCATION is not \"LAT,LON\" in degrees; no position is reported");
        return std::nullopt;
    }
    Location location;
    location.latitude = *latitude;
    location.longitude = *longitude;
    return location;
}

void defaultBackend(LocationManager& manager)
{
    if (auto location = fixedLocationSetting())
        manager.deliverLocations({ *location });
}

} // namespace

std::shared_ptr<LocationManager> LocationManager::create()
{
    return std::shared_ptr<LocationManager>(new LocationManager());
}

void LocationManager::startUpdatingLocation()
{
    // Set before the checks and left true when a failure is reported, so only stopUpdatingLocation
    // clears it.
    m_updating = true;
    if (!locationServicesEnabled()) {
        deliverFailure(kLocationErrorUnknown);
        return;
    }
    auto status = authorizationStatus();
    if (status == LocationAuthorization::Denied || status == LocationAuthorization::Restricted) {
        deliverFailure(kLocationErrorDenied);
        return;
    }
    // The backend runs synchronously on the caller's thread; a set backend replaces the default
    // entirely, so the configured position is then never reported.
    if (auto backend = backendSlot().get())
        (*backend)(*this);
    else
        defaultBackend(*this);
}

void LocationManager::stopUpdatingLocation()
{
    m_updating = false;
}

void LocationManager::deliverLocations(const std::vector<Location>& locations)
{
    if (locations.empty())
        return;
    core::postToOwner(weak_from_this(), [locations](LocationManager& self) {
        if (!self.m_updating)
            return;
        if (auto delegate = self.m_delegate.lock())
            delegate->locationManagerDidUpdateLocations(self, locations);
    });
}

void LocationManager::deliverFailure(int code)
{
    core::postToOwner(weak_from_this(), [code](LocationManager& self) {
        if (auto delegate = self.m_delegate.lock())
            delegate->locationManagerDidFail(self, code);
    });
}

bool LocationManager::locationServicesEnabled()
{
    return g_enabled;
}

LocationAuthorization LocationManager::authorizationStatus()
{
    return g_authorization;
}

void LocationManager::setLocationServicesEnabled(bool enabled)
{
    g_enabled = enabled;
}

void LocationManager::setAuthorizationStatus(LocationAuthorization status)
{
    g_authorization = status;
}

void LocationManager::setBackend(Backend backend)
{
    backendSlot().set(backend ? std::make_shared<const Backend>(std::move(backend)) : nullptr);
}

} // namespace services
