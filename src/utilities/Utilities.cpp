/*
 * Gathers app-wide helpers as static members of Utilities. Path helpers build file paths under the
 * bundle, documents, caches and preferences folders, and pass each name through confinedPath,
 * which returns "" for a name that is not plain. Text helpers format sizes, durations, clock
 * times, dates and percentages. Version comparison reads digit runs as numbers, and colours are
 * packed as RRGGBBAA. Thin wrappers reach the device's volume, backlight, battery and alerts. The
 * one-time keys of isFirstTimeTouchHere live in UserDefaults, and a local mutex serialises their
 * test-and-set.
 */
#include "utilities/Utilities.h"

#include "platform/core/Clock.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/PercentEncoding.h"
#include "platform/services/hardware/Battery.h"
#include "platform/services/hardware/ScreenBacklight.h"
#include "platform/services/hardware/SystemVolume.h"
#include "platform/ui/AlertView.h"
#include "utilities/VAppInfo.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <locale.h>
#include <mutex>
#include <sys/xattr.h>

namespace {

// folder + name, or "" (logged) for a name that would leave the folder.
std::string confinedPath(const std::string& folder, std::string_view name)
{
    auto path = core::Paths::childPath(folder, std::string(name));
    if (!path) {
        SK_LOG_WARN("refused the file name \"%.*s\": not a plain name", static_cast<int>(name.size()), name.data());
        return {};
    }
    return *path;
}

// The language tag of a POSIX locale name ("zh_CN.UTF-8" -> "zh-CN"); ""
// for the C locale.
std::string languageTag(std::string_view locale)
{
    // The codeset and modifier are cut first: "sr_RS@latin" becomes "sr-RS".
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

// The user's first preferred language, as gettext picks it.
std::string preferredLanguage()
{
    // Only the first entry of the colon-separated LANGUAGE list is read; if it is C or empty, the
    // locale variables decide instead.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::string_view languages = list;
        std::string tag = languageTag(languages.substr(0, languages.find(':')));
        if (!tag.empty())
            return tag;
    }
    // The first non-empty variable decides even when it names the C locale, and that case yields
    // "en".
    for (const char* variable : { "LC_ALL", "LC_MESSAGES", "LANG" }) {
        if (const char* value = std::getenv(variable); value && *value) {
            const std::string tag = languageTag(value);
            return tag.empty() ? "en" : tag;
        }
    }
    return "en";
}

// The path a file URL ("file:///p", "file://localhost/p") names, percent
// escapes decoded; a bare absolute path as it stands; nullopt otherwise.
std::optional<std::string> filePathOfURL(std::string_view url)
{
    if (url.starts_with("/"))
        return std::string(url);
    constexpr std::string_view scheme = "file://";
    if (!url.starts_with(scheme))
        return std::nullopt;
    url.remove_prefix(scheme.size());
    if (url.starts_with("localhost/"))
        url.remove_prefix(std::string_view("localhost").size());
    if (!url.starts_with("/"))
        return std::nullopt;
    // The query and fragment are cut before decoding, so an escaped "%3F" stays part of the path.
    url = url.substr(0, url.find_first_of("?#"));
    auto path = net::percentDecode(url);
    // A decoded NUL is refused, since a C path would be cut short at that byte.
    if (!path || path->find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

// "%d%%" of value x 100 truncated, computed in single precision as the
// phone did (so 0.29f reads 29%, not 28%).
std::string percentText(float fraction)
{
    const float scaled = fraction * 100.0f;
    int whole = 0;
    // NaN reads as "0%" and out-of-range values saturate. Otherwise the cast truncates toward
    // zero: -0.005 reads "0%".
    if (std::isnan(scaled))
        whole = 0;
    else if (scaled >= static_cast<float>(std::numeric_limits<int>::max()))
        whole = std::numeric_limits<int>::max();
    else if (scaled <= static_cast<float>(std::numeric_limits<int>::min()))
        whole = std::numeric_limits<int>::min();
    else
        whole = static_cast<int>(scaled);
    return std::to_string(whole) + "%";
}

int componentByte(double component)
{
    // Example: 0.5 scales to 127.5 and gives 127. Negatives and NaN give 0, and anything from 1.0
    // up gives 255.
    const double scaled = component * 255.0;
    if (std::isnan(scaled) || scaled <= 0)
        return 0;
    if (scaled >= 255)
        return 255;
    return static_cast<int>(scaled);
}

bool readLocalTime(double secondsSinceEpoch, std::tm& local)
{
    // The 1e15 bound keeps the floored value within time_t; a localtime_r failure also returns
    // false.
    if (!std::isfinite(secondsSinceEpoch) || std::fabs(secondsSinceEpoch) > 1e15)
        return false;
    const auto seconds = static_cast<std::time_t>(std::floor(secondsSinceEpoch));
    return localtime_r(&seconds, &local) != nullptr;
}

} // namespace

// --- Paths

std::string Utilities::localePath(std::string_view fileName)
{
    // Example: with LANG=fr_FR.UTF-8 the file is looked up as <bundle>/fr-FR.lproj/<name>.
    const std::string folder = core::Paths::join(VAppInfo::sharedInstance().bundlePath(), preferredLanguage() + ".lproj");
    return confinedPath(folder, fileName);
}

std::string Utilities::bundlePath(std::string_view fileName)
{
    return confinedPath(VAppInfo::sharedInstance().bundlePath(), fileName);
}

std::string Utilities::documentsPath(std::string_view fileName)
{
    return confinedPath(VAppInfo::sharedInstance().docmentsPath(), fileName);
}

std::string Utilities::cachesPath(std::string_view fileName)
{
    return confinedPath(VAppInfo::sharedInstance().cachesPath(), fileName);
}

std::string Utilities::cachesPathWithCString(const char* fileName)
{
    // A null C string is passed on as an empty name.
    return cachesPath(fileName ? std::string_view(fileName) : std::string_view());
}

std::string Utilities::preferencesPath(std::string_view fileName)
{
    return confinedPath(VAppInfo::sharedInstance().preferencesPath(), fileName);
}

bool Utilities::fileIsExist(const std::string& path)
{
    return core::Paths::fileExists(path);
}

std::string Utilities::getDirPathCreateIfNeed(const std::string& path)
{
    return VAppInfo::createDirPathIfNeed(path);
}

std::string Utilities::getFilePathCreateIfNeed(const std::string& folder, std::string_view fileName)
{
    // The folder is created before the name is confined to it.
    return confinedPath(getDirPathCreateIfNeed(folder), fileName);
}

std::string Utilities::getMD5FilePathCreateIfNeed(const std::string& folder, std::string_view key)
{
    return getFilePathCreateIfNeed(folder, MD5StringWithKey(key));
}

std::string Utilities::MD5StringWithKey(std::string_view key)
{
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest {};
    unsigned int length = 0;
    // A one-shot MD5 gives a 16-byte digest, written as 32 lowercase hex characters; failure
    // returns "".
    if (EVP_Digest(key.data(), key.size(), digest.data(), &length, EVP_md5(), nullptr) != 1) {
        SK_LOG_ERROR("MD5 digest failed");
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(kHex[digest[i] >> 4]);
        text.push_back(kHex[digest[i] & 0x0F]);
    }
    return text;
}

// --- Human-readable texts

std::string Utilities::diskSizeToHumanString(std::uint64_t bytes)
{
    constexpr std::uint64_t kKiB = 1024;
    constexpr std::uint64_t kMiB = kKiB * 1024;
    constexpr std::uint64_t kGiB = kMiB * 1024;
    char text[48];
    // The GB branch keeps two decimals (1.5 GiB reads "1.50GB"). The MB and KB branches print the
    // whole count plus one, so 1,572,864 bytes reads "2MB". Below 1024 the exact byte count is
    // printed.
    if (bytes >= kGiB)
        std::snprintf(text, sizeof text, "%.2fGB", static_cast<double>(bytes) / static_cast<double>(kGiB));
    else if (bytes >= kMiB)
        std::snprintf(text, sizeof text, "%" PRIu64 "MB", bytes / kMiB + 1);
    else if (bytes >= kKiB)
        std::snprintf(text, sizeof text, "%" PRIu64 "KB", bytes / kKiB + 1);
    else
        std::snprintf(text, sizeof text, "%" PRIu64 "B", bytes);
    return text;
}

std::string Utilities::timeToHumanString(std::int64_t milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    // Hours do not wrap at 24: 90,000,000 ms reads "25:00:00", and 3,725,000 ms reads "01:02:05".
    const std::int64_t hours = milliseconds / 3600000;
    const std::int64_t rest = (milliseconds / 1000) % 3600;
    const std::int64_t minutes = rest / 60;
    const std::int64_t seconds = rest % 60;
    char text[32];
    std::snprintf(text, sizeof text, "%02" PRId64 ":%02" PRId64 ":%02" PRId64, hours, minutes, seconds);
    return text;
}

std::string Utilities::getNowTimeForHumanString()
{
    std::tm local {};
    // A time that cannot be converted reads "00:00".
    if (!readLocalTime(core::Clock::sharedInstance()->wallTime(), local))
        return "00:00";
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

std::optional<std::string> Utilities::dateTimeToHumanString(std::optional<double> secondsSinceEpoch)
{
    if (!secondsSinceEpoch)
        return std::nullopt;
    std::tm local {};
    if (!readLocalTime(*secondsSinceEpoch, local))
        return std::nullopt;
    // The user's locale for dates, whatever the process's own locale is.
    locale_t userLocale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    // If the user's locale cannot be loaded, the C locale is used instead.
    if (!userLocale)
        userLocale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
    char text[128];
    // strftime_l returns 0 when the text does not fit in 128 bytes; that case, and no locale at
    // all, give an empty string rather than nullopt.
    const std::size_t length = userLocale ? strftime_l(text, sizeof text, "%x %H:%M", &local, userLocale) : 0;
    if (userLocale)
        freelocale(userLocale);
    return std::string(text, length);
}

std::string Utilities::getBatteryLevelForHumanString()
{
    // An unknown battery level reads "100%".
    const auto level = services::Battery().level();
    return percentText(static_cast<float>(level.value_or(1.0)));
}

std::string Utilities::percentageToHumanString(float fraction)
{
    return percentText(fraction);
}

// --- Media addresses

bool Utilities::isLocalMedia(std::string_view url)
{
    static constexpr std::array<std::string_view, 4> kLocalPrefixes {
        "/", "file://localhost/", "ipod-library://", "assets-library://"
    };
    return std::any_of(kLocalPrefixes.begin(), kLocalPrefixes.end(),
        [url](std::string_view prefix) { return url.starts_with(prefix); });
}

bool Utilities::isIPodOrCameraFile(std::string_view url)
{
    return url.starts_with("ipod-library://") || url.starts_with("assets-library://");
}

void Utilities::removeFileInSharingLibrary(std::string_view url)
{
    if (!url.starts_with("file://"))
        return;
    const auto path = filePathOfURL(url);
    if (!path)
        return;
    // The containment check runs on the decoded path.
    if (!core::Paths::isInside(*path, VAppInfo::sharedInstance().docmentsPath())) {
        SK_LOG_WARN("not removed: %s is outside the shared documents folder", path->c_str());
        return;
    }
    core::Paths::removeItem(*path);
}

// --- Files and versions

bool Utilities::file(std::string_view path, int seconds)
{
    // True when there is no path or no modification time. Otherwise true when the file was
    // modified at least `seconds` ago: with 60, a file changed 30 s ago gives false.
    if (path.empty())
        return true;
    const auto modified = core::Paths::modificationTime(std::string(path));
    if (!modified)
        return true;
    return *modified <= core::Clock::sharedInstance()->wallTime() - static_cast<double>(seconds);
}

int Utilities::compareVersions(std::string_view a, std::string_view b)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0;
    std::size_t j = 0;
    // Example: "1.10" against "1.9" compares the runs 10 and 9; the stripped run 10 is longer, so
    // the result is 1. "01" against "1" gives 0.
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Digit runs compare by value: without leading zeros, the longer
            // run is the larger, and runs of one length compare digit by digit.
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            std::string_view runA = a.substr(i, endA - i);
            std::string_view runB = b.substr(j, endB - j);
            runA.remove_prefix(std::min(runA.find_first_not_of('0'), runA.size()));
            runB.remove_prefix(std::min(runB.find_first_not_of('0'), runB.size()));
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
        ++i;
        ++j;
    }
    // When one string is a prefix of the other, the longer one is larger: "1.0" against "1" gives
    // 1.
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool Utilities::systemVersionIsHighOrEqualToIt(std::string_view version)
{
    return compareVersions(core::Device::systemVersion(), version) >= 0;
}

bool Utilities::systemVersionIsEqualToIt(std::string_view version)
{
    return compareVersions(core::Device::systemVersion(), version) == 0;
}

bool Utilities::isFirstTimeTouchHere(const std::string& key)
{
    if (key.empty()) {
        SK_LOG_ERROR("isFirstTimeTouchHere needs a key");
        return false;
    }
    // One test-and-set at a time, so two callers never both see a first time.
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    // The key is stored with itself as its value; only its presence matters. It is synchronised
    // before true is returned.
    core::UserDefaults& defaults = core::UserDefaults::standard();
    if (defaults.hasKey(key))
        return false;
    defaults.setString(key, key);
    defaults.synchronize();
    return true;
}

// --- Colours

ui::Color Utilities::colorR(int red, int green, int blue, int alpha)
{
    // Alpha arrives as 0–255 and is scaled to 0–1; the colour channels are passed through as
    // given.
    return ui::Color::rgb(red, green, blue, alpha / 255.0);
}

ui::Color Utilities::colorWithRed(int red, int green, int blue)
{
    return ui::Color::rgb(red, green, blue);
}

ui::Color Utilities::colorWithHexNumber(std::uint32_t rgba)
{
    // Unpacks RRGGBBAA: 0x3366CCFF gives 51, 102, 204 and alpha 1.0.
    return colorR(static_cast<int>((rgba >> 24) & 0xFF), static_cast<int>((rgba >> 16) & 0xFF),
        static_cast<int>((rgba >> 8) & 0xFF), static_cast<int>(rgba & 0xFF));
}

std::uint32_t Utilities::colorHexNumberWithUIColor(const ui::Color& color)
{
    const std::array<double, 4> components { color.r, color.g, color.b, color.a };
    return colorHexNumberWithUIColor(components);
}

std::uint32_t Utilities::colorHexNumberWithUIColor(std::span<const double> components)
{
    // Any count other than 3 or 4 returns 0xFF, which is black with full alpha in this packing.
    if (components.size() != 3 && components.size() != 4)
        return 0xFF;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 3; ++i)
        value = (value << 8) | static_cast<std::uint32_t>(componentByte(components[i]));
    // With no fourth component, alpha is 0xFF: {1, 0, 0} gives 0xFF0000FF.
    const std::uint32_t alpha = components.size() == 4 ? static_cast<std::uint32_t>(componentByte(components[3])) : 0xFF;
    return (value << 8) | alpha;
}

// --- The machine

float Utilities::getCurSystemVolume()
{
    return services::SystemVolume::sharedInstance().volume();
}

void Utilities::setCurSystemVolume(float volume)
{
    services::SystemVolume::sharedInstance().setVolume(volume);
}

float Utilities::getCurSystemBright()
{
    // An unknown brightness reads as 1.0.
    return static_cast<float>(services::ScreenBacklight().brightness().value_or(1.0));
}

void Utilities::setCurSystemBright(float brightness)
{
    services::ScreenBacklight().setBrightness(brightness);
}

bool Utilities::addSkipBackupAttributeToItemAtURL(std::string_view url)
{
    const auto path = filePathOfURL(url);
    // A URL that names no existing file returns true with nothing set.
    if (!path || !core::Paths::fileExists(*path))
        return true;
    // Versions are compared with compareVersions. At "5.1" or later one attribute is set; on
    // exactly "5.0.1" another is set; on any other version nothing changes and the result is true.
    if (systemVersionIsHighOrEqualToIt("5.1")) {
        constexpr std::string_view value = "false";
        return setxattr(path->c_str(), "user.xdg.robots.backup", value.data(), value.size(), 0) == 0;
    }
    if (systemVersionIsEqualToIt("5.0.1")) {
        const unsigned char one = 1;
        return setxattr(path->c_str(), "user.com.apple.MobileBackup", &one, sizeof one, 0) == 0;
    }
    return true;
}

void Utilities::showErrorView(const std::optional<std::string>& title, const std::optional<std::string>& reason)
{
    // A missing title or reason falls back to fixed text, and the alert has a single "OK" button.
    ui::AlertView::create(title.value_or("Unknown Error"), reason.value_or("Unknown Reason!"), std::nullopt, { "OK" })
        ->show();
}

bool Utilities::saveYUV420PDataToFile(const std::string&, const std::uint8_t*, const std::uint8_t*,
    const std::uint8_t*, int, int, int)
{
    return true;
}
