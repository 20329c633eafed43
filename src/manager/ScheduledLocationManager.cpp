/*
 * Cycles location updates between a sampling window and a pause. The first fix after updates start
 * arms a three-second wait timer; when it fires, updates stop and a check timer runs for the
 * interval; when that fires, updates restart and the cycle repeats. Each fix inside a window
 * overwrites the latitude and longitude texts in the user defaults. While the app is not active, a
 * background task is held across the pause and is ended one second after updates restart, or when
 * the app becomes active. Timers, observers and the expiry handler are bound through weak targets.
 */
#include "manager/ScheduledLocationManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WeakCall.h"
#include "platform/services/location/LocationManager.h"

#include <cstdio>

namespace {

constexpr int kMaxInterval = 300;
constexpr double kWindowSeconds = 3.0;
constexpr double kEndTaskDelay = 1.0;

std::string formatCoordinate(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

} // namespace

std::shared_ptr<ScheduledLocationManager> ScheduledLocationManager::create()
{
    return adopt(new ScheduledLocationManager());
}

void ScheduledLocationManager::didCreate()
{
    Creatable::didCreate();
    const auto weak = weakSelf(this);
    m_locationManager = services::LocationManager::create();
    m_locationManager->setDelegate(weak);
    m_locationManager->setBestAccuracy(true);
    m_locationManager->setDistanceFilter(std::nullopt);

    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kAppDidEnterBackground,
        core::weakTarget(weak, &ScheduledLocationManager::applicationDidEnterBackground));
    center.addObserver(this, core::kAppDidBecomeActive,
        core::weakTarget(weak, &ScheduledLocationManager::applicationDidBecomeActive));
}

ScheduledLocationManager::~ScheduledLocationManager()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_checkTimer)
        m_checkTimer->invalidate();
    if (m_waitTimer)
        m_waitTimer->invalidate();
    if (m_locationManager)
        m_locationManager->stopUpdatingLocation();
    endBackgroundTask();
}

void ScheduledLocationManager::getUserLocationWithInterval(int seconds)
{
    // 600 becomes 300. Zero and negative values pass unchanged.
    m_checkLocationInterval = seconds > kMaxInterval ? kMaxInterval : seconds;
    m_locationManager->startUpdatingLocation();
}

bool ScheduledLocationManager::isPausing() const
{
    // True for the whole pause; fixes arriving then are dropped.
    return m_checkTimer && m_checkTimer->isValid();
}

void ScheduledLocationManager::locationManagerDidUpdateLocations(services::LocationManager&,
    const std::vector<services::Location>& locations)
{
    if (locations.empty() || isPausing())
        return;
    const auto& location = locations.back();
    // A coordinate of exactly 0 counts as no value, and the previous text is kept. With latitude 0
    // and longitude 113.2, only the longitude changes.
    if (location.latitude != 0)
        m_latitude = formatCoordinate(location.latitude);
    if (location.longitude != 0)
        m_longitude = formatCoordinate(location.longitude);

    auto& defaults = core::UserDefaults::standard();
    if (m_latitude)
        defaults.setString("latitude", *m_latitude);
    if (m_longitude)
        defaults.setString("longitude", *m_longitude);
    defaults.synchronize();

    // A running window is not restarted, so it closes three seconds after its first fix, keeping
    // the last fix seen.
    if (m_waitTimer && m_waitTimer->isValid())
        return;
    m_waitTimer = core::Timer::scheduled(kWindowSeconds, false,
        core::weakTarget(weakSelf(this), &ScheduledLocationManager::waitTimerFired));
}

void ScheduledLocationManager::locationManagerDidFail(services::LocationManager&, int code)
{
    // Only the denied and unknown codes get a text; any other code logs an empty line.
    const char* text = "";
    if (code == services::kLocationErrorDenied)
        text = "你的访问被拒绝";
    else if (code == services::kLocationErrorUnknown)
        text = "无法定位到你的位置!";
    SK_LOG_ERROR("%s", text);
}

void ScheduledLocationManager::waitTimerFired()
{
    // Dropped first, so the next window can arm a fresh timer.
    m_waitTimer.reset();
    auto state = core::Application::sharedInstance().state();
    // A background task is taken only when the app is not active and none is already held.
    if (state != core::Application::State::Active && !holdsBackgroundTask())
        beginBackgroundTask();
    m_checkTimer = core::Timer::scheduled(m_checkLocationInterval, false,
        core::weakTarget(weakSelf(this), &ScheduledLocationManager::checkTimerFired));
    m_locationManager->stopUpdatingLocation();
}

void ScheduledLocationManager::checkTimerFired()
{
    // Invalidated and dropped before updates restart, so isPausing() turns false and the next
    // fixes are taken.
    if (m_checkTimer)
        m_checkTimer->invalidate();
    m_checkTimer.reset();
    m_locationManager->startUpdatingLocation();
    core::postToOwnerAfter(weakSelf(this), kEndTaskDelay, &ScheduledLocationManager::endBackgroundTask);
}

void ScheduledLocationManager::beginBackgroundTask()
{
    // Any held task is ended first, so only one task id is held at a time.
    endBackgroundTask();
    // The task's end may be called for on another thread.
    m_backgroundTask = core::Application::sharedInstance().beginBackgroundTask(
        [weak = weakSelf(this)] { core::postToOwner(weak, &ScheduledLocationManager::checkTimerFired); });
}

void ScheduledLocationManager::endBackgroundTask()
{
    // A no-op when no task is held, so the destructor and applicationDidBecomeActive() may call it
    // at any time.
    if (!holdsBackgroundTask())
        return;
    core::Application::sharedInstance().endBackgroundTask(m_backgroundTask);
    m_backgroundTask = core::Application::kInvalidBackgroundTask;
}

bool ScheduledLocationManager::isLocationServiceAvailable()
{
    auto status = services::LocationManager::authorizationStatus();
    // An undetermined authorization still counts as available; only Denied and Restricted count as
    // unavailable.
    return services::LocationManager::locationServicesEnabled()
        && status != services::LocationAuthorization::Denied
        && status != services::LocationAuthorization::Restricted;
}

void ScheduledLocationManager::applicationDidEnterBackground()
{
    if (isLocationServiceAvailable())
        beginBackgroundTask();
}

void ScheduledLocationManager::applicationDidBecomeActive()
{
    endBackgroundTask();
    if (!isLocationServiceAvailable())
        SK_LOG_INFO("isLocationServiceAvailable is no");
}
