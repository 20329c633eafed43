/*
 * Table-driven checks of the Utilities helpers against the fixture's home folder, clock and
 * configuration. They cover text forms of durations, sizes, percentages and dates, MD5 digests,
 * folder paths, the locale folder, file age, version order, once-only flags kept in user defaults,
 * colour conversions, and the file actions on the shared documents folder, the backup attribute
 * and the error alert. Each case table feeds one helper and tags a failure with its input. Helpers
 * that turn input down are also expected to log, which a LogCapture in scope collects.
 */
#include "utilities/Utilities.h"

#include "platform/core/Config.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "support/CoreFixture.h"
#include "support/LogCapture.h"
#include "support/ScopedEnv.h"
#include "utilities/VAppInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

class UtilitiesTest : public test::CoreFixture {
protected:
    // Copies the whole current configuration and changes only the system version, so every other
    // setting stays as it was.
    void setSystemVersion(const std::string& version)
    {
        core::Config config = core::Config::current();
        config.systemVersion = version;
        core::Config::set(config);
    }

    static void touch(const std::string& path, std::time_t modified)
    {
        std::ofstream(path) << "x";
        // Sets both the access and the modification time to modified, in whole seconds; the write
        // before it makes sure the file exists.
        struct timespec times[2] = { { modified, 0 }, { modified, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // Points TZ at UTC for one test.
    struct UtcZone {
        test::ScopedEnv tz { "TZ", "UTC" };
        // tzset makes the C library read TZ again instead of keeping the zone it read earlier.
        UtcZone() { ::tzset(); }
        ~UtcZone() { ::tzset(); }
    };
};

} // namespace

TEST_F(UtilitiesTest, TimeToHumanStringCutsMillisecondsAndNeverWrapsHours)
{
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Milliseconds are dropped and hours keep counting past 24. The largest value is
    // 9223372036854775 seconds, which is 2562047788015 hours with 775 seconds left over, that is
    // 12 minutes 55.
    const Case cases[] = {
        { 0, "00:00:00" },
        { 999, "00:00:00" },
        { 59999, "00:00:59" },
        { 61999, "00:01:01" },
        { 3599999, "00:59:59" },
        { 3600000, "01:00:00" },
        { 25LL * 3600000, "25:00:00" },
        { 100LL * 3600000, "100:00:00" },
        // A player without a position yet may hand over a negative value.
        { -1, "00:00:00" },
        { std::numeric_limits<std::int64_t>::min(), "00:00:00" },
        { std::numeric_limits<std::int64_t>::max(), "2562047788015:12:55" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utilities::timeToHumanString(c.ms), c.text) << c.ms;
}

TEST_F(UtilitiesTest, MediaAddressesAreLocalOnlyInTheirKnownForms)
{
    struct Case {
        const char* url;
        bool local;
        bool libraryOrCamera;
    };
    const Case cases[] = {
        { "/home/user/movie.mp4", true, false },
        { "file://localhost/tmp/a.mp4", true, false },
        { "ipod-library://item/item.mp3?id=1", true, true },
        { "assets-library://asset/asset.MOV?id=2&ext=MOV", true, true },
        // Three slashes and no host is not the recognised file form.
        { "file:///tmp/a.mp4", false, false },
        { "http://127.0.0.1/live.m3u8", false, false },
        { "rtmp://127.0.0.1/live", false, false },
        { "", false, false },
        { "relative/path.mp4", false, false },
        { "IPOD-LIBRARY://item", false, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utilities::isLocalMedia(c.url), c.local) << c.url;
        EXPECT_EQ(Utilities::isIPodOrCameraFile(c.url), c.libraryOrCamera) << c.url;
    }
}

TEST_F(UtilitiesTest, DiskSizesAddOneToWholeMegabytesAndKilobytes)
{
    constexpr std::uint64_t KiB = 1024;
    constexpr std::uint64_t MiB = KiB * KiB;
    constexpr std::uint64_t GiB = MiB * KiB;
    // Below 1 KiB the byte count is shown as is. Below 1 MiB and below 1 GiB the result is the
    // whole count of the unit plus one, so 1024 bytes give 1 + 1 = 2KB and 5 MiB + 1 gives 6MB.
    // From 1 GiB on, gigabytes get two decimals and no added one: 2^64 - 1 bytes shows as 2^34 =
    // 17179869184.00GB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        { 0, "0B" },
        { 1023, "1023B" },
        { KiB, "2KB" },
        { MiB - 1, "1024KB" },
        { MiB, "2MB" },
        { 5 * MiB + 1, "6MB" },
        { GiB - 1, "1024MB" },
        { GiB, "1.00GB" },
        { GiB + GiB / 2, "1.50GB" },
        { std::numeric_limits<std::uint64_t>::max(), "17179869184.00GB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(Utilities::diskSizeToHumanString(bytes), text) << bytes;
}

TEST_F(UtilitiesTest, PercentagesAreTruncatedAndNeverOverflow)
{
    // Percentages truncate toward zero, so -0.255 gives -25; NaN gives 0 and the infinities clamp
    // to the int range. In single precision, 0.29f times 100 rounds to exactly 29; in double it
    // stays just under 29 and would truncate to 28.
    const std::pair<float, const char*> cases[] = {
        { 0.999f, "99%" },
        { 0.29f, "29%" }, // single precision, as the phone computed it
        { 0.0f, "0%" },
        { 1.0f, "100%" },
        { 0.5f, "50%" },
        { -0.255f, "-25%" },
        { std::nanf(""), "0%" },
        { std::numeric_limits<float>::infinity(), "2147483647%" },
        { -std::numeric_limits<float>::infinity(), "-2147483648%" },
    };
    for (const auto& [fraction, text] : cases)
        EXPECT_EQ(Utilities::percentageToHumanString(fraction), text) << fraction;
}

TEST_F(UtilitiesTest, MD5IsTheStandardDigestInLowerCaseHex)
{
    // Each digest is expected as 32 lowercase hex characters.
    const std::pair<const char*, const char*> cases[] = {
        { "", "d41d8cd98f00b204e9800998ecf8427e" },
        { "abc", "900150983cd24fb0d6963f7d28e17f72" },
        { "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6" },
        { "客厅", "c3f6b1963edafba1feafc28106c8e227" }, // of the UTF-8 bytes
    };
    for (const auto& [key, digest] : cases)
        EXPECT_EQ(Utilities::MD5StringWithKey(key), digest) << key;
}

TEST_F(UtilitiesTest, PathHelpersJoinPlainNamesToTheApplicationFoldersOnly)
{
    const VAppInfo& info = VAppInfo::sharedInstance();
    // Each helper joins its name below the fixture's home, except bundlePath, which joins below
    // the bundle folder.
    EXPECT_EQ(info.homePath(), home());
    EXPECT_EQ(Utilities::cachesPath("lmq.db"), home() + "/Library/Caches/Quorin/lmq.db");
    EXPECT_EQ(Utilities::cachesPathWithCString("lmq.db"), home() + "/Library/Caches/Quorin/lmq.db");
    EXPECT_EQ(Utilities::documentsPath("a.mp4"), home() + "/Documents/a.mp4");
    EXPECT_EQ(Utilities::preferencesPath("p.plist"), home() + "/Library/Preferences/Quorin/p.plist");
    EXPECT_EQ(Utilities::bundlePath("loading.png"), info.bundlePath() + "/loading.png");

    test::LogCapture logs;
    // Empty names, dot entries and anything holding a slash give an empty result, as does a null C
    // string, and the rejections are logged.
    for (const char* name : { "", ".", "..", "../secret", "a/b", "/etc/passwd" })
        EXPECT_EQ(Utilities::cachesPath(name), "") << name;
    EXPECT_EQ(Utilities::cachesPathWithCString(nullptr), "");
    EXPECT_TRUE(logs.contains("not a plain name"));

    const std::string folder = home() + "/made/on/demand";
    // The missing folders are created, but the file itself is not.
    EXPECT_EQ(Utilities::getFilePathCreateIfNeed(folder, "f.bin"), folder + "/f.bin");
    EXPECT_TRUE(fs::is_directory(folder));
    // The file is named by the MD5 of the key, the same digest expected for abc above; only its
    // folder is made.
    EXPECT_EQ(Utilities::getMD5FilePathCreateIfNeed(home() + "/md5", "abc"),
        home() + "/md5/900150983cd24fb0d6963f7d28e17f72");
    EXPECT_TRUE(Utilities::fileIsExist(home() + "/md5"));
    EXPECT_FALSE(Utilities::fileIsExist(home() + "/md5/900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(Utilities::getDirPathCreateIfNeed(home() + "/x/y"), home() + "/x/y");
    EXPECT_TRUE(fs::is_directory(home() + "/x/y"));
}

TEST_F(UtilitiesTest, LocalePathUsesTheFirstPreferredLanguage)
{
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        const char* folder;
    };
    // LANGUAGE wins, and only its first colon-separated entry counts; after it come LC_ALL, then
    // LANG. The underscore becomes a hyphen and the encoding and @ modifier are dropped, so
    // de_DE.UTF-8@euro gives de-DE. The C locale, or no setting at all, falls back to en.
    const Case cases[] = {
        { "fr_FR:en", nullptr, "zh_CN.UTF-8", "fr-FR.lproj" },
        { nullptr, nullptr, "zh_CN.UTF-8", "zh-CN.lproj" },
        { nullptr, "de_DE.UTF-8@euro", "zh_CN.UTF-8", "de-DE.lproj" },
        { nullptr, "C", "zh_CN.UTF-8", "en.lproj" },
        { nullptr, nullptr, nullptr, "en.lproj" },
    };
    const std::string bundle = VAppInfo::sharedInstance().bundlePath();
    for (const Case& c : cases) {
        test::ScopedEnv language("LANGUAGE", c.language ? std::optional<std::string>(c.language) : std::nullopt);
        test::ScopedEnv all("LC_ALL", c.lcAll ? std::optional<std::string>(c.lcAll) : std::nullopt);
        // LC_MESSAGES is cleared in every case so the host's value cannot decide the result.
        test::ScopedEnv messages("LC_MESSAGES", std::nullopt);
        test::ScopedEnv lang("LANG", c.lang ? std::optional<std::string>(c.lang) : std::nullopt);
        EXPECT_EQ(Utilities::localePath("Help.html"), bundle + "/" + c.folder + "/Help.html") << c.folder;
    }
}

TEST_F(UtilitiesTest, ExpirationCountsFromTheLastChangeOnTheClock)
{
    const std::string path = home() + "/cached.json";
    touch(path, 1'700'000'000);
    clock().setWallTime(1'700'000'100);
    // By the fixture's clock the file is 100 seconds old, and it counts as expired once that age
    // reaches the limit: 99, 100 and 0 are expired, while 101 and 1000 are not.
    const std::pair<int, bool> cases[] = {
        { 99, true }, { 100, true }, { 101, false }, { 0, true }, { 1000, false },
    };
    for (const auto& [seconds, expired] : cases)
        EXPECT_EQ(Utilities::file(path, seconds), expired) << seconds;
    // An empty path or a missing file counts as expired.
    EXPECT_TRUE(Utilities::file("", 1000));
    EXPECT_TRUE(Utilities::file(home() + "/missing", 1000));
}

TEST_F(UtilitiesTest, VersionsCompareDigitRunsByValue)
{
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Runs of digits compare by value, so 7.01 equals 7.1 and 7.1 is below 7.10, while 8.0b2 is
    // below 8.0b10. The 23-digit runs, longer than any 64-bit integer, must still be ordered.
    const Case cases[] = {
        { "7.1", "7.1", 0 },
        { "7.1", "7.0", 1 },
        { "7.1", "7.10", -1 },
        { "10.0", "9.3", 1 },
        { "7.01", "7.1", 0 },
        { "7", "7.0", -1 }, // a prefix is the lower one
        { "5.0.1", "5.1", -1 },
        { "8.0b2", "8.0b10", -1 },
        { "", "1", -1 },
        { "", "", 0 },
        { "99999999999999999999999", "99999999999999999999998", 1 },
    };
    for (const Case& c : cases) {
        // Each pair is checked both ways, so swapping the arguments must negate the result.
        EXPECT_EQ(Utilities::compareVersions(c.a, c.b), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(Utilities::compareVersions(c.b, c.a), -c.order) << c.b << " vs " << c.a;
    }

    // With the system at 7.1, both 7.1.1 and 8 are higher, and 7.10 is not equal, by the same
    // digit-run rule.
    setSystemVersion("7.1");
    EXPECT_TRUE(Utilities::systemVersionIsHighOrEqualToIt("7.0"));
    EXPECT_TRUE(Utilities::systemVersionIsHighOrEqualToIt("7.1"));
    EXPECT_FALSE(Utilities::systemVersionIsHighOrEqualToIt("7.1.1"));
    EXPECT_FALSE(Utilities::systemVersionIsHighOrEqualToIt("8"));
    EXPECT_TRUE(Utilities::systemVersionIsEqualToIt("7.1"));
    EXPECT_FALSE(Utilities::systemVersionIsEqualToIt("7.10"));
}

TEST_F(UtilitiesTest, FirstTimeTouchIsYesOnceAlsoAcrossRestarts)
{
    EXPECT_TRUE(Utilities::isFirstTimeTouchHere("player_guide"));
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere("player_guide"));
    // The flag is stored as the key's own name under that key.
    EXPECT_EQ(core::UserDefaults::standard().stringForKey("player_guide"), "player_guide");

    // Reloading reads the stored values again, so the flag must have been written out, not only
    // held in memory.
    core::UserDefaults::standard().reload(); // as a later launch reads it
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere("player_guide"));
    EXPECT_TRUE(Utilities::isFirstTimeTouchHere("another_place"));

    test::LogCapture logs;
    // An empty key is refused each time, logged, and never stored.
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere(""));
    EXPECT_FALSE(Utilities::isFirstTimeTouchHere(""));
    EXPECT_FALSE(core::UserDefaults::standard().hasKey(""));
    EXPECT_TRUE(logs.contains("needs a key"));
}

TEST_F(UtilitiesTest, ColoursFromComponentsAndBackToHexNumbers)
{
    // colorR takes 0 to 255 components and divides each by 255: 51 gives 0.2 and 102 gives 0.4.
    EXPECT_EQ(Utilities::colorR(255, 0, 51, 102), ui::Color(1, 0, 0.2, 0.4));
    EXPECT_EQ(Utilities::colorWithRed(75, 177, 255), ui::Color::rgb(75, 177, 255));
    // Hex numbers read as 0xRRGGBBAA, so 0x4BB1FFFF is 75, 177, 255 at full alpha, and all zeros
    // is clear.
    EXPECT_EQ(Utilities::colorWithHexNumber(0x4BB1FFFF), ui::Color::rgb(75, 177, 255));
    EXPECT_EQ(Utilities::colorWithHexNumber(0x00000000), ui::Color::clear());

    // Every listed value must come back unchanged after the trip from hex to colour and back.
    for (std::uint32_t hex : { 0x4BB1FFFFu, 0x36363680u, 0x00000000u, 0xFFFFFFFFu, 0x01020304u })
        EXPECT_EQ(Utilities::colorHexNumberWithUIColor(Utilities::colorWithHexNumber(hex)), hex) << std::hex << hex;
    // Components times 255, truncated; outside 0-1 held at the ends.
    EXPECT_EQ(Utilities::colorHexNumberWithUIColor(ui::Color(0.5, 1.5, -1, 1)), 0x7FFF00FFu);

    const std::array<double, 2> grey { 0.5, 1 };
    const std::array<double, 3> rgb { 1, 0.5, 0 };
    const std::array<double, 1> one { 1 };
    const std::array<double, 5> five { 1, 1, 1, 1, 1 };
    // Of the component counts tried, only three are read as a colour, with alpha set to 0xFF; one,
    // two and five all give opaque black, 0x000000FF. In the three-value case, 0.5 times 255 =
    // 127.5 truncates to 0x7F.
    EXPECT_EQ(Utilities::colorHexNumberWithUIColor(std::span<const double>(grey)), 0xFFu);
    EXPECT_EQ(Utilities::colorHexNumberWithUIColor(std::span<const double>(rgb)), 0xFF7F00FFu);
    EXPECT_EQ(Utilities::colorHexNumberWithUIColor(std::span<const double>(one)), 0xFFu);
    EXPECT_EQ(Utilities::colorHexNumberWithUIColor(std::span<const double>(five)), 0xFFu);
}

TEST_F(UtilitiesTest, TimesOfDayAndDatesInTheLocalZone)
{
    // UTC and the C locale fix the output, so the text shows the clock's UTC hour and minute.
    UtcZone utc;
    test::ScopedEnv all("LC_ALL", "C");
    clock().setWallTime(1'700'000'000); // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(Utilities::getNowTimeForHumanString(), "22:13");
    // Fractions of a second are dropped; the C locale writes the date as month/day/two-digit year.
    EXPECT_EQ(Utilities::dateTimeToHumanString(1'700'000'000.9), "11/14/23 22:13");
    EXPECT_EQ(Utilities::dateTimeToHumanString(std::nullopt), std::nullopt);
    // No time, NaN, and a value too large for a calendar date all give no text.
    EXPECT_EQ(Utilities::dateTimeToHumanString(std::nan("")), std::nullopt);
    EXPECT_EQ(Utilities::dateTimeToHumanString(std::numeric_limits<double>::max()), std::nullopt);
}

TEST_F(UtilitiesTest, RemovingFromTheSharingLibraryStaysInsideTheDocumentsFolder)
{
    const std::string documents = VAppInfo::sharedInstance().docmentsPath();
    const std::string inside = documents + "/a clip.mp4";
    const std::string other = documents + "/other.mp4";
    const std::string outside = home() + "/keep.db";
    // Two files lie inside the documents folder and one beside it in the home, and a link inside
    // the folder points out to that one.
    for (const std::string& path : { inside, other, outside })
        std::ofstream(path) << "x";
    fs::create_symlink(outside, documents + "/link-out");

    test::LogCapture logs;
    // None of these calls removes anything: a non-file scheme, a bare path, a .. step, a link
    // leading out, and a percent-encoded .. are all turned down, and leaving the folder is logged.
    Utilities::removeFileInSharingLibrary("http://example.com" + other);
    Utilities::removeFileInSharingLibrary(other); // not a file URL
    Utilities::removeFileInSharingLibrary("file://" + documents + "/../keep.db");
    Utilities::removeFileInSharingLibrary("file://" + documents + "/link-out");
    Utilities::removeFileInSharingLibrary("file://localhost" + documents + "/%2e%2e/keep.db");
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(logs.contains("outside the shared documents folder"));

    Utilities::removeFileInSharingLibrary("file://" + documents + "/a%20clip.mp4");
    EXPECT_FALSE(fs::exists(inside));
    Utilities::removeFileInSharingLibrary("file://localhost" + other);
    EXPECT_FALSE(fs::exists(other));
    Utilities::removeFileInSharingLibrary("file://" + documents + "/gone.mp4"); // errors are ignored
}

TEST_F(UtilitiesTest, SkipBackupMarkFollowsTheSystemVersion)
{
    const std::string path = home() + "/clip.mp4";
    std::ofstream(path) << "x";
    auto attribute = [&](const char* name) {
        char value[16] {};
        const ssize_t length = ::getxattr(path.c_str(), name, value, sizeof value);
        return length < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(length));
    };
    // Setting a probe attribute shows whether the file system keeps user attributes at all;
    // without them the test is skipped.
    if (::setxattr(path.c_str(), "user.probe", "1", 1, 0) != 0)
        GTEST_SKIP() << "this file system keeps no user attributes";

    // At 4.3 no xdg backup attribute is written, yet the call still reports success.
    setSystemVersion("4.3");
    EXPECT_TRUE(Utilities::addSkipBackupAttributeToItemAtURL("file://" + path));
    EXPECT_EQ(attribute("user.xdg.robots.backup"), "(none)");

    // At 5.0.1 the other attribute gets a single byte of value 1; at 7.1 it is the xdg attribute,
    // set to the text false.
    setSystemVersion("5.0.1");
    EXPECT_TRUE(Utilities::addSkipBackupAttributeToItemAtURL("file://" + path));
    EXPECT_EQ(attribute("user.com.apple.MobileBackup"), std::string(1, '\1'));

    setSystemVersion("7.1");
    EXPECT_TRUE(Utilities::addSkipBackupAttributeToItemAtURL("file://localhost" + path));
    EXPECT_EQ(attribute("user.xdg.robots.backup"), "false");

    // Nothing there: true at once.
    EXPECT_TRUE(Utilities::addSkipBackupAttributeToItemAtURL("file://" + home() + "/missing.mp4"));
    EXPECT_TRUE(Utilities::addSkipBackupAttributeToItemAtURL("http://example.com/a.mp4"));
}

TEST_F(UtilitiesTest, ErrorViewFallsBackToItsOwnTexts)
{
    // A visible key window is in place before any alert is shown.
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    const std::optional<std::string> title = "播放失败";
    const std::optional<std::string> reason = "网络异常";
    const std::optional<std::string> none;
    const std::array<std::pair<std::optional<std::string>, std::optional<std::string>>, 2> cases { {
        { title, reason }, { none, none },
    } };
    const std::array<std::pair<const char*, const char*>, 2> shown { {
        { "播放失败", "网络异常" }, { "Unknown Error", "Unknown Reason!" },
    } };
    // Each alert is answered through its OK button before the next case shows another, so
    // visibleAlert finds the new one.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        Utilities::showErrorView(cases[i].first, cases[i].second);
        auto alert = ui::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), shown[i].first);
        EXPECT_EQ(alert->message(), shown[i].second);
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
        EXPECT_TRUE(alert->pressButtonWithTitle("OK"));
    }
}
