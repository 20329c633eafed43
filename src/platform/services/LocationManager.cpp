/*
 * Hands positions and failures to a LocationManager's delegate, always through the main loop.
 * Whether services are enabled, the authorization and the backend are process-wide and shared by
 * every manager. startUpdatingLocation checks the first two, then runs the installed backend. By
 * default it reports the fixed position from SKARVO_LOCATION once.
 */
#include "platform/services/LocationManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace services {

namespace {

std::atomic<bool> g_enabled { true };
std::atomic<LocationAuthorization> g_authorization { LocationAuthorization::Authorized };
std::mutex g_backendMutex;
LocationManager::Backend g_backend;

std::optional<Location> fixedLocationSetting()
{
    const char* text = std::getenv("SKARVO_LOCATION");
    if (!text || !*text)
        return std::nullopt;
    Location location;
    // Expects two numbers separated by a comma, such as 59.9,10.7. One number alone scans 1 value
    // and is refused. No range is checked.
    if (std::sscanf(text, "%lf,%lf", &location.latitude, &location.longitude) != 2) {
        SK_LOG_WARN("SKARVO_LOCATION is not \"LAT,LON\"; no position is reported");
        return std::nullopt;
    }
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
    // Created through a shared pointer because the deliver methods need weak_from_this.
    return std::shared_ptr<LocationManager>(new LocationManager());
}

void LocationManager::startUpdatingLocation()
{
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
    Backend backend;
    {
        std::lock_guard lock(g_backendMutex);
        // The backend is copied under the lock and run outside it, so it may call setBackend or
        // deliver without deadlocking.
        backend = g_backend;
    }
    if (backend)
        backend(*this);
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
    std::weak_ptr<LocationManager> weak = weak_from_this();
    core::MainLoop::main().post([weak, locations] {
        auto self = weak.lock();
        // Dropped if the manager is gone or updates were stopped between posting and running.
        if (!self || !self->m_updating)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->locationManagerDidUpdateLocations(*self, locations);
    });
}

void LocationManager::deliverFailure(int code)
{
    // Unlike positions, a failure is delivered even after stopUpdatingLocation.
    std::weak_ptr<LocationManager> weak = weak_from_this();
    core::MainLoop::main().post([weak, code] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto delegate = self->m_delegate.lock())
            delegate->locationManagerDidFail(*self, code);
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
    std::lock_guard lock(g_backendMutex);
    g_backend = std::move(backend);
}

} // namespace services
