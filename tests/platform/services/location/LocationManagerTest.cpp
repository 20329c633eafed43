/*
 * Checks that the location manager, with its default backend, reports a fixed position only when
 * SKARVO_LOCATION holds a valid "LAT,LON" pair in degrees, taken from the settings file or the
 * environment, with the environment winning. reported() reloads the configuration and builds a
 * fresh manager with a recording delegate. It then starts updates and runs the main loop once, so
 * each call sees the setting as it stands at that moment.
 */
#include "platform/services/location/LocationManager.h"

#include "platform/core/Config.h"
#include "platform/core/Settings.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "support/SettingsFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Keeps every batch it is given, in order; failures are ignored, so a refused setting shows up
// only as an empty list.
struct PositionRecorder : services::LocationManagerDelegate {
    std::vector<services::Location> positions;
    void locationManagerDidUpdateLocations(services::LocationManager&, const std::vector<services::Location>& locations) override
    {
        positions.insert(positions.end(), locations.begin(), locations.end());
    }
    void locationManagerDidFail(services::LocationManager&, int) override {}
};

class LocationManagerTest : public test::CoreFixture {
protected:
    void TearDown() override
    {
        // Reloads after the test so a settings file or environment value the test set does not
        // stay in the loaded configuration for later tests.
        core::Config::reload();
        CoreFixture::TearDown();
    }

    // What a started manager reports with the default backend.
    std::vector<services::Location> reported()
    {
        // Reload first: the settings file or environment may have changed since the last call, and
        // the manager reads the configuration as currently loaded.
        core::Config::reload();
        auto manager = services::LocationManager::create();
        auto recorder = std::make_shared<PositionRecorder>();
        manager->setDelegate(recorder);
        manager->startUpdatingLocation();
        // Positions reach the delegate only once the main loop runs, so without this the list
        // would still be empty.
        advance(0);
        return recorder->positions;
    }
};

TEST_F(LocationManagerTest, TheFixedPositionIsASettingOfTheFileOrTheEnvironment)
{
    EXPECT_TRUE(reported().empty()) << "no setting, no position";

    ASSERT_TRUE(test::writeSettingsFile("SKARVO_LOCATION=31.2304,121.4737\n"));
    test::LogCapture log;
    // SKARVO_LOCATION is among Config::names(), so loading the file must not warn about it as an
    // unknown name.
    core::Settings::load().warnUnknown(core::Config::names());
    EXPECT_FALSE(log.contains("SKARVO_LOCATION")) << log.text();
    auto positions = reported();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_DOUBLE_EQ(positions[0].latitude, 31.2304);
    EXPECT_DOUBLE_EQ(positions[0].longitude, 121.4737);

    // The file written above still says 31.2304; reading -33.8688 proves the environment value
    // takes precedence.
    test::ScopedEnv set("SKARVO_LOCATION", "-33.8688,151.2093");
    positions = reported();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_DOUBLE_EQ(positions[0].latitude, -33.8688);
}

TEST_F(LocationManagerTest, WhatIsNoPositionInDegreesReportsNone)
{
    test::LogCapture log;
    // Each value fails differently: one number, words, trailing junk, latitude past 90, longitude
    // past -180, nan, inf, empty fields, three fields.
    for (const char* bad : { "31.2", "north,east", "31.2,121.4x", "91,0", "0,-181", "nan,1", "1,inf", ",", "1,,2" }) {
        test::ScopedEnv set("SKARVO_LOCATION", bad);
        EXPECT_TRUE(reported().empty()) << bad;
    }
    // Every refusal gives no position, and a warning names the setting and the expected form.
    EXPECT_TRUE(log.contains("SKARVO_LOCATION is not \"LAT,LON\" in degrees")) << log.text();
}

} // namespace
