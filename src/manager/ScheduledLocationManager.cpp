#include "manager/ScheduledLocationManager.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/LocationManager.h"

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
    std::shared_ptr<ScheduledLocationManager> manager(new ScheduledLocationManager());
    manager->setUp();
    return manager;
}

void ScheduledLocationManager::setUp()
{
    m_locationManager = services::LocationManager::create();
    m_locationManager->setDelegate(weak_from_this());
    m_locationManager->setBestAccuracy(true);
    m_locationManager->setDistanceFilter(std::nullopt);

    std::weak_ptr<ScheduledLocationManager> weak = weak_from_this();
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(this, core::kAppDidEnterBackground, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->applicationDidEnterBackground();
    });
    center.addObserver(this, core::kAppDidBecomeActive, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->applicationDidBecomeActive();
    });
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
    m_checkLocationInterval = seconds > kMaxInterval ? kMaxInterval : seconds;
    m_locationManager->startUpdatingLocation();
}

bool ScheduledLocationManager::isPausing() const
{
    return m_checkTimer && m_checkTimer->isValid();
}

void ScheduledLocationManager::locationManagerDidUpdateLocations(services::LocationManager&,
    const std::vector<services::Location>& locations)
{
    if (locations.empty() || isPausing())
        return;
    const auto& location = locations.back();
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

    if (m_waitTimer && m_waitTimer->isValid())
        return;
    std::weak_ptr<ScheduledLocationManager> weak = weak_from_this();
    m_waitTimer = core::Timer::scheduled(kWindowSeconds, false, [weak](core::Timer&) {
        if (auto self = weak.lock())
            self->waitTimerFired();
    });
}

void ScheduledLocationManager::locationManagerDidFail(services::LocationManager&, int code)
{
    const char* text = "";
    if (code == services::kLocationErrorDenied)
        text = "你的访问被拒绝";
    else if (code == services::kLocationErrorUnknown)
        text = "无法定位到你的位置!";
    SK_LOG_ERROR("%s", text);
}

void ScheduledLocationManager::waitTimerFired()
{
    m_waitTimer.reset();
    auto state = core::Application::shared().state();
    if (state != core::Application::State::Active && !holdsBackgroundTask())
        beginBackgroundTask();
    std::weak_ptr<ScheduledLocationManager> weak = weak_from_this();
    m_checkTimer = core::Timer::scheduled(m_checkLocationInterval, false, [weak](core::Timer&) {
        if (auto self = weak.lock())
            self->checkTimerFired();
    });
    m_locationManager->stopUpdatingLocation();
}

void ScheduledLocationManager::checkTimerFired()
{
    if (m_checkTimer)
        m_checkTimer->invalidate();
    m_checkTimer.reset();
    m_locationManager->startUpdatingLocation();
    std::weak_ptr<ScheduledLocationManager> weak = weak_from_this();
    core::MainLoop::main().after(kEndTaskDelay, [weak] {
        if (auto self = weak.lock())
            self->endBackgroundTask();
    });
}

void ScheduledLocationManager::beginBackgroundTask()
{
    endBackgroundTask();
    std::weak_ptr<ScheduledLocationManager> weak = weak_from_this();
    m_backgroundTask = core::Application::shared().beginBackgroundTask([weak] {
        core::MainLoop::main().post([weak] {
            if (auto self = weak.lock())
                self->checkTimerFired();
        });
    });
}

void ScheduledLocationManager::endBackgroundTask()
{
    if (!holdsBackgroundTask())
        return;
    core::Application::shared().endBackgroundTask(m_backgroundTask);
    m_backgroundTask = core::Application::kInvalidBackgroundTask;
}

bool ScheduledLocationManager::isLocationServiceAvailable()
{
    auto status = services::LocationManager::authorizationStatus();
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
