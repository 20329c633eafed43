// The battery, the backlight and the output volume, read from fixture
// folders laid out as the kernel lays out its /sys tree.

#include "platform/services/hardware/Battery.h"
#include "platform/services/hardware/ScreenBacklight.h"
#include "platform/services/hardware/SystemVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets a new temporary root; folder() builds fixture trees under it, and TearDown
// deletes them.
class DeviceFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp fills in the trailing XXXXXX of the buffer in place, so pattern then names the
        // created directory; a null result fails the test from SetUp.
        auto pattern = (fs::temp_directory_path() / "skarvo-sysfs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override
    {
        // The error_code overload keeps TearDown from throwing when the root is already gone.
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }

    // Makes root/<entry>/<file> for each pair.
    std::string folder(const std::string& name, const std::map<std::string, std::map<std::string, std::string>>& entries)
    {
        // For name "ps0" and entries {BAT0: {capacity: "57\n"}}, writes root/ps0/BAT0/capacity
        // holding "57\n" and returns root/ps0.
        const fs::path base = fs::path(m_root) / name;
        fs::create_directories(base);
        for (const auto& [entry, files] : entries) {
            // Created even when files is empty, so an entry can exist with nothing in it.
            fs::create_directories(base / entry);
            for (const auto& [file, text] : files)
                std::ofstream(base / entry / file) << text;
        }
        return base.string();
    }

    std::string m_root;
};

} // namespace

TEST_F(DeviceFactsTest, BatteryLevelComesFromTheFirstPresentBattery)
{
    using Supplies = std::map<std::string, std::map<std::string, std::string>>;
    struct Case {
        const char* name;
        Supplies supplies;
        // The expected fraction from 0 to 1; nullopt means no battery reading at all.
        std::optional<double> level;
    };
    // Traces: capacity 57 gives 0.57; 25000/100000 gives 0.25; the unreadable "full" gives way to
    // charge 3/4 = 0.75; 150 is held at 1.0; energy_full 0 gives nothing; BAT0 with present 0 is
    // skipped for BAT1 at 0.8.
    const std::vector<Case> cases {
        { "mains only", { { "AC", { { "type", "Mains\n" }, { "online", "1\n" } } } }, std::nullopt },
        { "capacity", { { "AC", { { "type", "Mains\n" } } }, { "BAT0", { { "type", "Battery\n" }, { "capacity", "57\n" } } } }, 0.57 },
        { "absent battery passed over",
            { { "BAT0", { { "type", "Battery" }, { "present", "0" }, { "capacity", "10" } } },
                { "BAT1", { { "type", "Battery" }, { "capacity", "80" } } } },
            0.8 },
        { "energy", { { "BAT0", { { "type", "Battery" }, { "energy_now", "25000" }, { "energy_full", "100000" } } } }, 0.25 },
        { "charge after an unreadable capacity",
            { { "BAT0", { { "type", "Battery" }, { "capacity", "full" }, { "charge_now", "3" }, { "charge_full", "4" } } } },
            0.75 },
        { "held at full", { { "BAT0", { { "type", "Battery" }, { "capacity", "150" } } } }, 1.0 },
        { "nothing usable", { { "BAT0", { { "type", "Battery" }, { "energy_full", "0" }, { "energy_now", "5" } } } }, std::nullopt },
        { "empty", {}, std::nullopt },
    };
    int index = 0;
    for (const Case& c : cases) {
        // A new folder per case keeps entries from an earlier case out of the next.
        const std::string path = folder("ps" + std::to_string(index++), c.supplies);
        const auto level = services::Battery(path).level();
        // Presence is asserted first, so the value is dereferenced only when both sides hold one.
        ASSERT_EQ(level.has_value(), c.level.has_value()) << c.name;
        if (level) {
            EXPECT_DOUBLE_EQ(*level, *c.level) << c.name;
        }
    }
    // A folder that does not exist gives no level.
    EXPECT_EQ(services::Battery(m_root + "/missing").level(), std::nullopt);
}

TEST_F(DeviceFactsTest, BacklightReadsAndWritesItsFractionOfTheMaximum)
{
    // std::map orders acpi_video0 first, so its zero maximum must be skipped; intel_backlight
    // gives 50/200 = 0.25.
    const std::string path = folder("backlight", {
        { "acpi_video0", { { "max_brightness", "0\n" }, { "brightness", "0\n" } } }, // unusable, passed over
        { "intel_backlight", { { "max_brightness", "200\n" }, { "brightness", "50\n" } } },
    });
    services::ScreenBacklight backlight(path);
    EXPECT_EQ(backlight.brightness(), 0.25);

    // 0.5 reads back as 0.5; 7 is held at 1.0 and -1 at 0.0, and NaN is refused while the last
    // value stays.
    EXPECT_TRUE(backlight.setBrightness(0.5));
    EXPECT_EQ(backlight.brightness(), 0.5);
    EXPECT_TRUE(backlight.setBrightness(7));
    EXPECT_EQ(backlight.brightness(), 1.0);
    EXPECT_TRUE(backlight.setBrightness(-1));
    EXPECT_EQ(backlight.brightness(), 0.0);
    EXPECT_FALSE(backlight.setBrightness(std::nan("")));
    EXPECT_EQ(backlight.brightness(), 0.0);

    // A missing folder gives no reading, and setting fails.
    services::ScreenBacklight none(m_root + "/missing");
    EXPECT_EQ(none.brightness(), std::nullopt);
    EXPECT_FALSE(none.setBrightness(0.5));
    // No brightness file: nothing is created in its place.
    const std::string broken = folder("broken", { { "panel", { { "max_brightness", "10" } } } });
    // The panel has max_brightness but no brightness file, so setting fails and creates no file.
    EXPECT_FALSE(services::ScreenBacklight(broken).setBrightness(0.5));
    EXPECT_FALSE(fs::exists(broken + "/panel/brightness"));
}

TEST_F(DeviceFactsTest, VolumeReadsBackWhatWasSetWithinItsRange)
{
    auto& volume = services::SystemVolume::sharedInstance();
    // The volume instance is shared by the whole process, so the test runs only without a mixer
    // and never touches the user's real volume.
    if (volume.hasMixer())
        GTEST_SKIP() << "this machine has a sound mixer; its volume is the user's";
    // Without a mixer the volume starts at 1.0; 3.0 is held at 1.0, -1.0 at 0.0, and NaN leaves
    // 0.0 unchanged.
    EXPECT_FLOAT_EQ(volume.volume(), 1.0f);
    volume.setVolume(0.25f);
    EXPECT_FLOAT_EQ(volume.volume(), 0.25f);
    volume.setVolume(3.0f);
    EXPECT_FLOAT_EQ(volume.volume(), 1.0f);
    volume.setVolume(-1.0f);
    EXPECT_FLOAT_EQ(volume.volume(), 0.0f);
    volume.setVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(volume.volume(), 0.0f);
    // Restores 1.0, so later users of the shared instance see the starting value.
    volume.setVolume(1.0f);
}
