#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Class-level helpers around media playback: folder paths, file tests, a
// digest, human-readable times, sizes and percentages, local-media tests,
// colours, the system volume and screen brightness, the backup mark of a
// file and an error alert.
class Utilities {
public:
    Utilities() = delete;

    // --- Paths. A file name joined to a folder stays inside it: an empty
    // name, "." or "..", or one holding '/' or NUL answers "" (logged).

    // bundle + "<language>.lproj" + name, the language being the user's
    // first preferred one (LANGUAGE, LC_ALL, LC_MESSAGES, LANG; "en" when none).
    static std::string localePath(std::string_view fileName);
    static std::string bundlePath(std::string_view fileName);
    static std::string documentsPath(std::string_view fileName);
    static std::string cachesPath(std::string_view fileName);
    static std::string cachesPathWithCString(const char* fileName);
    static std::string preferencesPath(std::string_view fileName);

    // A file or folder exists there.
    static bool fileIsExist(const std::string& path);
    // Creates the folder with its parents when missing; answers the path.
    static std::string getDirPathCreateIfNeed(const std::string& path);
    // Creates the folder when missing and answers folder + file name.
    static std::string getFilePathCreateIfNeed(const std::string& folder, std::string_view fileName);
    // As above, the file name being MD5StringWithKey of the key.
    static std::string getMD5FilePathCreateIfNeed(const std::string& folder, std::string_view key);
    // The MD5 digest of the text's bytes as 32 lower-case hexadecimal digits.
    static std::string MD5StringWithKey(std::string_view key);

    // --- Human-readable texts.

    // "%.2fGB" from 1 GiB on; else whole MiB + 1 as "MB" from 1 MiB on; else
    // whole KiB + 1 as "KB" from 1 KiB on; else "%lluB" (so exactly 1 MiB
    // reads "2MB" and 1023 bytes "1023B").
    static std::string diskSizeToHumanString(std::uint64_t bytes);
    // "HH:MM:SS" of a duration in milliseconds; milliseconds are cut off,
    // hours are not wrapped at 24 and may have more digits. A negative
    // duration (a player that does not know its position yet) reads as
    // "00:00:00".
    static std::string timeToHumanString(std::int64_t milliseconds);
    // The clock's wall time as "HH:mm" in the local time zone.
    static std::string getNowTimeForHumanString();
    // The date and time (seconds since the epoch) in the user's locale's
    // short date form and hours:minutes, local time zone; nullopt for none.
    static std::optional<std::string> dateTimeToHumanString(std::optional<double> secondsSinceEpoch);
    // The battery level as percentageToHumanString does; a machine without
    // a battery runs on mains and reads "100%".
    static std::string getBatteryLevelForHumanString();
    // "%d%%" of the fraction times 100, truncated ("99%" for 0.999); NaN
    // reads "0%" and values beyond an int are held at its limits.
    static std::string percentageToHumanString(float fraction);

    // --- Media addresses.

    // True for a bare path ("/...") and for "file://localhost/",
    // "ipod-library://" and "assets-library://" addresses; network
    // addresses (http, rtmp ...) are not local.
    static bool isLocalMedia(std::string_view url);
    // True for "ipod-library://" and "assets-library://" addresses.
    static bool isIPodOrCameraFile(std::string_view url);
    // Deletes the file a file URL names, when it lies inside the shared
    // documents folder; anything else is left alone (logged). Errors are
    // ignored.
    static void removeFileInSharingLibrary(std::string_view url);

    // --- Files and versions.

    // True when the path is empty, nothing exists there, or the item was
    // last modified at or before (now - seconds) on the clock's wall time.
    // (Spelled after its phone form `file:isExpirationWithSeconds:`.)
    static bool file(std::string_view path, int seconds);
    // Compares the device's system version with `version` the way version
    // texts are compared: digit runs by their value, other characters one by
    // one, and a text that is a prefix of the other is the lower one.
    static bool systemVersionIsHighOrEqualToIt(std::string_view version);
    static bool systemVersionIsEqualToIt(std::string_view version);
    // <0, 0, >0 as `a` compares lower, equal or higher than `b` by the rule
    // above.
    static int compareVersions(std::string_view a, std::string_view b);

    // True the first time a key is passed: the key is then stored in the
    // user defaults under itself (and written out); false when it is there
    // already. An empty key is a caller's mistake: logged, nothing stored,
    // false.
    static bool isFirstTimeTouchHere(const std::string& key);

    // --- Colours.

    // Red, green, blue and alpha each 0-255.
    static ui::Color colorR(int red, int green, int blue, int alpha);
    static ui::Color colorWithRed(int red, int green, int blue);
    // 0xRRGGBBAA.
    static ui::Color colorWithHexNumber(std::uint32_t rgba);
    // 0xRRGGBBAA of a colour, each component times 255 truncated.
    static std::uint32_t colorHexNumberWithUIColor(const ui::Color& color);
    // The same from a colour's components as its colour space lists them:
    // three (RGB) get alpha 0xFF, four are RGBA, and any other count (a grey
    // colour's two) gives 0xFF.
    static std::uint32_t colorHexNumberWithUIColor(std::span<const double> components);

    // --- The machine.

    // The output volume, 0 to 1.
    static float getCurSystemVolume();
    static void setCurSystemVolume(float volume);
    // The screen's brightness, 0 to 1; 1 when the screen cannot report it.
    static float getCurSystemBright();
    // Sets it when the screen supports it.
    static void setCurSystemBright(float brightness);

    // Marks the file a file URL (or bare path) names as not to be backed up:
    // true at once when nothing exists there. With a system version of 5.1
    // or later the freedesktop attribute "user.xdg.robots.backup" is set to
    // "false" and its success answered; on exactly 5.0.1 the attribute
    // "user.com.apple.MobileBackup" is set to the byte 1 and its success
    // answered; on any other version true.
    static bool addSkipBackupAttributeToItemAtURL(std::string_view url);

    // Shows an alert titled `title` (else "Unknown Error") with the message
    // `reason` (else "Unknown Reason!") and one button "OK".
    static void showErrorView(const std::optional<std::string>& title, const std::optional<std::string>& reason);

    // Writes nothing and answers true.
    static bool saveYUV420PDataToFile(const std::string& file, const std::uint8_t* y, const std::uint8_t* u,
        const std::uint8_t* v, int linesize, int width, int height);
};
