/*
 * Checks the device facade. The identifier is a random UUID kept in a file under the home's data
 * folder; it is reused across reloads and replaced when the file is damaged. Screen, model and
 * system version values follow the current Config as soon as Config::set is called. Network state
 * comes from an override first, then the configured network profile, and Network::interfaces
 * reports the host's interfaces.
 */
#include "platform/core/Config.h"
#include "platform/core/Device.h"
#include "platform/core/Network.h"
#include "platform/core/Paths.h"

#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/utsname.h>

namespace {

using core::Device;
using core::Network;

class DeviceTest : public test::CoreFixture {};

TEST_F(DeviceTest, IdentifierIsMadeOnceAndKeptAcrossReloads)
{
    std::string id = Device::identifier();
    // 36 characters is the hyphenated UUID text form; index 14 holds its version digit.
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4'); // a random (version 4) UUID
    EXPECT_EQ(Device::identifier(), id);

    core::Config::reload();
    EXPECT_EQ(Device::identifier(), id);
    // The stored file holds the identifier followed by one newline.
    EXPECT_EQ(core::Paths::readFile(home() + "/data/device-id"), id + "\n");

    // Another home is another device.
    test::ScopedEnv other("SKARVO_HOME", home() + "/other");
    // Pointing the home elsewhere and reloading moves the data folder, so a new identifier is made
    // there.
    core::Config::reload();
    std::string otherId = Device::identifier();
    EXPECT_NE(otherId, id);
}

TEST_F(DeviceTest, ADamagedIdentifierFileIsReplaced)
{
    // Content that is not a UUID is logged and overwritten with a fresh identifier.
    ASSERT_TRUE(core::Paths::writeFileAtomically(core::Paths::dataDir() + "/device-id", "not-a-uuid"));
    test::LogCapture log;
    std::string id = Device::identifier();
    EXPECT_EQ(id.size(), 36u);
    EXPECT_TRUE(log.contains("not a UUID"));
    EXPECT_EQ(core::Paths::readFile(home() + "/data/device-id"), id + "\n");
}

TEST_F(DeviceTest, ProfileComesFromTheSettings)
{
    EXPECT_EQ(Device::model(), "iPhone");
    EXPECT_EQ(Device::screenBounds().width, 320);
    EXPECT_EQ(Device::screenBounds().height, 568);
    EXPECT_EQ(Device::screenScale(), 2);
    // Display mode size is the point size times the scale: 320 by 568 at scale 2 gives 640 by
    // 1136.
    EXPECT_EQ(Device::displayModeSize().width, 640);
    EXPECT_EQ(Device::displayModeSize().height, 1136);
    EXPECT_FALSE(Device::appShortVersion().empty());
    EXPECT_FALSE(Device::buildVersion().empty());
    EXPECT_EQ(Device::displayName(), "Skarvo");
    utsname name {};
    ASSERT_EQ(uname(&name), 0);
    // machine must match the host's uname machine field.
    EXPECT_EQ(Device::machine(), name.machine);

    core::Config config = core::Config::current();
    config.screenHeight = 480;
    config.model = "iPhone Simulator";
    config.systemVersion = "6.1.3";
    core::Config::set(config);
    // 480 points at scale 2 gives 960, and the new value applies without a reload.
    EXPECT_EQ(Device::displayModeSize().height, 960);
    EXPECT_EQ(Device::model(), "iPhone Simulator");
    EXPECT_EQ(Device::systemVersion(), "6.1.3");
    // Only the major and first minor parts count: "6.1.3" gives 6.1 and "10.3.1" gives 10.3. Empty
    // or non-numeric text gives 0, which is below 7.
    EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), 6.1);
    EXPECT_FALSE(Device::isSystem7OrLater());

    for (auto [text, number] : { std::pair { "7.0", 7.0 }, { "10.3.1", 10.3 }, { "8", 8.0 }, { "", 0.0 },
             { "beta", 0.0 } }) {
        config.systemVersion = text;
        core::Config::set(config);
        EXPECT_DOUBLE_EQ(Device::systemVersionNumber(), number) << text;
        EXPECT_EQ(Device::isSystem7OrLater(), number >= 7) << text;
    }
}

TEST_F(DeviceTest, IdleTimerIsRemembered)
{
    Device::setIdleTimerDisabled(true);
    EXPECT_TRUE(Device::isIdleTimerDisabled());
    Device::setIdleTimerDisabled(false);
    EXPECT_FALSE(Device::isIdleTimerDisabled());
}

TEST_F(DeviceTest, NetworkOverridesWinOverSettingsWhichWinOverDetection)
{
    // The detected interface list must include the loopback interface.
    auto names = Network::interfaces();
    EXPECT_NE(std::find(names.begin(), names.end(), "lo"), names.end());

    core::Config config = core::Config::current();
    struct Case {
        const char* profile;
        bool reachable;
        bool wifi;
    };
    for (auto c : { Case { "none", false, false }, Case { "cellular", true, false }, Case { "wifi", true, true } }) {
        config.network = c.profile;
        core::Config::set(config);
        EXPECT_EQ(Network::isReachable(), c.reachable) << c.profile;
        EXPECT_EQ(Network::isOnWiFi(), c.wifi) << c.profile;
    }

    // Overrides of false win over the "wifi" profile left by the loop; setting them to nullopt
    // clears them so the setting applies again.
    Network::setReachableOverride(false);
    Network::setWiFiOverride(false);
    EXPECT_FALSE(Network::isReachable());
    EXPECT_FALSE(Network::isOnWiFi());
    Network::setReachableOverride(std::nullopt);
    Network::setWiFiOverride(std::nullopt);
    EXPECT_TRUE(Network::isOnWiFi()); // back to the "wifi" setting
}

} // namespace
