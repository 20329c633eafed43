/*
 * Drives the location sampler through a stubbed location service and the fixture's manual clock.
 * Each test creates a sampler, asks for positions at an interval, feeds fixes through report() and
 * moves time with advance(). The backend hook counts every start of updates and keeps the service
 * instance, so fixes can be delivered to it. Stored positions are read back from the standard user
 * defaults under "latitude" and "longitude" as text with five decimals. TearDown puts the service
 * flags and the application state back, so the next test starts authorized and active.
 */
#include "manager/ScheduledLocationManager.h"

#include "platform/core/Application.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/location/LocationManager.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class ScheduledLocationManagerTest : public test::CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        services::LocationManager::setLocationServicesEnabled(true);
        services::LocationManager::setAuthorizationStatus(services::LocationAuthorization::Authorized);
        // Each start of updates reports whatever the test queued next.
        services::LocationManager::setBackend([this](services::LocationManager& manager) {
            // Counting starts shows when a pause ends and updates resume.
            ++starts;
            // The pointer is valid only while that service lives; report() asserts it was set
            // before using it.
            source = &manager;
        });
    }
    void TearDown() override
    {
        // The sampler is dropped first, while the backend hook is still installed.
        sampler.reset();
        services::LocationManager::setBackend(nullptr);
        services::LocationManager::setLocationServicesEnabled(true);
        services::LocationManager::setAuthorizationStatus(services::LocationAuthorization::Authorized);
        // Without this, a test that moved the app to the background would leave it there for the
        // next test.
        core::Application::sharedInstance().setState(core::Application::State::Active);
        CoreFixture::TearDown();
    }
    void report(double lat, double lon)
    {
        ASSERT_NE(source, nullptr);
        source->deliverLocations({ { lat, lon } });
        // advance(0) runs whatever the delivery scheduled for now, without moving the clock.
        advance(0);
    }
    std::optional<std::string> stored(const char* key)
    {
        return core::UserDefaults::standard().stringForKey(key);
    }

    std::shared_ptr<ScheduledLocationManager> sampler;
    services::LocationManager* source { nullptr };
    int starts { 0 };
};

TEST_F(ScheduledLocationManagerTest, IntervalIsCappedAtFiveMinutes)
{
    // given is the requested interval in seconds and used is what checkLocationInterval() reports:
    // 600 is cut to 300, while 120 and exactly 300 pass unchanged.
    struct Case { int given; int used; };
    for (auto c : { Case { 600, 300 }, Case { 120, 120 }, Case { 300, 300 } }) {
        auto s = ScheduledLocationManager::create();
        s->getUserLocationWithInterval(c.given);
        EXPECT_EQ(s->checkLocationInterval(), c.used) << c.given;
    }
}

TEST_F(ScheduledLocationManagerTest, WindowKeepsTheLastPositionThenPausesForTheInterval)
{
    sampler = ScheduledLocationManager::create();
    sampler->getUserLocationWithInterval(120);
    // Asking for positions starts updates once, right away.
    ASSERT_EQ(starts, 1);

    report(30.274151, 120.155078);
    // 30.274151 is stored rounded to five decimals as 30.27415, and 120.155078 becomes 120.15508.
    EXPECT_EQ(stored("latitude"), "30.27415");
    EXPECT_EQ(stored("longitude"), "120.15508");
    // A later fix in the same window replaces the stored one.
    report(31.5, 121.25);
    EXPECT_EQ(stored("latitude"), "31.50000");

    advance(3.0); // the window closes: updates stop, the pause starts
    EXPECT_TRUE(sampler->isPausing());
    EXPECT_FALSE(sampler->locationManager().isUpdating());

    // A position during the pause is ignored (the service is stopped, and a
    // late report is dropped by the sampler too).
    sampler->locationManagerDidUpdateLocations(sampler->locationManager(), { { 1.0, 2.0 } });
    EXPECT_EQ(stored("latitude"), "31.50000");

    // The pause is the full 120 seconds counted from the window's end: at 119.9 s there is no
    // restart, and at 120.0 s the second start happens.
    advance(119.9);
    EXPECT_EQ(starts, 1);
    advance(0.1);
    EXPECT_EQ(starts, 2);
    EXPECT_FALSE(sampler->isPausing());
    report(40.0, 0.0); // a zero longitude is not written
    // Latitude 40 is stored, while the longitude keeps 121.25000 from the earlier window.
    EXPECT_EQ(stored("latitude"), "40.00000");
    EXPECT_EQ(stored("longitude"), "121.25000");
}

TEST_F(ScheduledLocationManagerTest, DeniedServiceWritesNothingAndLogsOnBecomingActive)
{
    // A prior value that must survive the denied request.
    core::UserDefaults::standard().setString("latitude", "1.00000");
    services::LocationManager::setAuthorizationStatus(services::LocationAuthorization::Denied);
    test::LogCapture log;
    sampler = ScheduledLocationManager::create();
    sampler->getUserLocationWithInterval(600);
    // With authorization denied, the request logs the denial instead of sampling; advance(0) lets
    // that run.
    advance(0);
    EXPECT_TRUE(log.contains("你的访问被拒绝")) << log.text();
    EXPECT_EQ(stored("latitude"), "1.00000");

    // While the service is unavailable, going to the background takes no background task, and
    // coming back to active logs that it is unavailable.
    core::Application::sharedInstance().setState(core::Application::State::Background);
    EXPECT_FALSE(sampler->holdsBackgroundTask());
    core::Application::sharedInstance().setState(core::Application::State::Active);
    EXPECT_TRUE(log.contains("isLocationServiceAvailable is no")) << log.text();
}

TEST_F(ScheduledLocationManagerTest, BackgroundTaskHeldThroughThePauseAndEndedAfterRestart)
{
    sampler = ScheduledLocationManager::create();
    sampler->getUserLocationWithInterval(60);
    core::Application::sharedInstance().setState(core::Application::State::Background);
    // Entering the background while sampling takes a background task.
    EXPECT_TRUE(sampler->holdsBackgroundTask());
    report(10, 20);
    // The window closes at 3 s, and the task is kept through the 60 s pause.
    advance(3.0);
    EXPECT_TRUE(sampler->holdsBackgroundTask());
    advance(60.0); // updates restart; the task ends a second later
    EXPECT_TRUE(sampler->holdsBackgroundTask());
    advance(1.0);
    EXPECT_FALSE(sampler->holdsBackgroundTask());
}

TEST_F(ScheduledLocationManagerTest, DestroyedSamplerIgnoresItsTimers)
{
    sampler = ScheduledLocationManager::create();
    sampler->getUserLocationWithInterval(10);
    report(10, 20);
    // The last reference goes away with a fix delivered and the sampler's timers still scheduled
    // on the clock.
    sampler.reset();
    advance(100); // no timer may call into the destroyed sampler
    // Passing means that advancing 100 s past every pending timer did not crash.
    SUCCEED();
}

} // namespace
