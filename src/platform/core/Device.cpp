/*
 * Answers device facts mostly by reading the current Config, and keeps a device identifier that
 * survives launches in a file under the data folder. The identifier is read, checked as a UUID
 * and, when missing or malformed, replaced by a new random one that is written back; the result is
 * cached against the file's path. The idle-timer flag lives only in a process-wide atomic.
 */
#include "platform/core/Device.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <sys/utsname.h>

namespace core {

namespace {

std::atomic<bool> g_idleTimerDisabled { false };

// Checks the 8-4-4-4-12 shape: dashes exactly at offsets 8, 13, 18 and 23, hex digits of either
// case elsewhere, 36 characters in all.
bool isUuid(const std::string& text)
{
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        bool ok = dash ? c == '-' : std::isxdigit(static_cast<unsigned char>(c)) != 0;
        if (!ok)
            return false;
    }
    return true;
}

std::string makeUuid()
{
    std::random_device random;
    unsigned char bytes[16];
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random() & 0xFF);
    // Sets the version and variant bits of a random UUID; %02X then prints 32 upper-case hex
    // digits and four dashes, which fill the 37-byte buffer with its terminator.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    char text[37];
    std::snprintf(text, sizeof text,
        "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0], bytes[1], bytes[2],
        bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[12],
        bytes[13], bytes[14], bytes[15]);
    return text;
}

// Only trailing newlines, carriage returns and spaces go; leading ones stay and make isUuid fail.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

} // namespace

std::string Device::identifier()
{
    // Cached per file, so a test that moves SKARVO_HOME gets that home's id.
    static std::mutex mutex;
    static std::string cachedPath;
    static std::string cachedId;
    std::string path = Paths::join(Paths::dataDir(), "device-id");
    std::lock_guard lock(mutex);
    // An empty cache never counts as a hit, so the first call for a path always reads the file.
    if (path == cachedPath && !cachedId.empty())
        return cachedId;
    std::string id;
    if (auto stored = Paths::readFile(path)) {
        id = trimmed(*stored);
        if (!isUuid(id)) {
            SK_LOG_WARN("device id file %s is not a UUID; making a new one", path.c_str());
            id.clear();
        }
    }
    if (id.empty()) {
        id = makeUuid();
        std::string error;
        // When the write fails the new id is still cached, so this run keeps one id but the next
        // launch makes another.
        if (!Paths::writeFileAtomically(path, id + "\n", &error))
            SK_LOG_ERROR("device id kept for this run only: %s", error.c_str());
    }
    cachedPath = path;
    cachedId = id;
    return id;
}

std::string Device::model()
{
    return Config::current().model;
}

std::string Device::systemVersion()
{
    return Config::current().systemVersion;
}

double Device::systemVersionNumber()
{
    const std::string& text = Config::current().systemVersion;
    // strtod stops at the first character that cannot continue a number: "10.3.1" gives 10.3, and
    // an empty or non-numeric version gives 0.
    double value = std::strtod(text.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

bool Device::isSystem7OrLater()
{
    return systemVersionNumber() >= 7.0;
}

std::string Device::machine()
{
    utsname name {};
    if (uname(&name) != 0)
        return {};
    return name.machine;
}

DeviceRect Device::screenBounds()
{
    const auto& config = Config::current();
    return DeviceRect { 0, 0, config.screenWidth, config.screenHeight };
}

double Device::screenScale()
{
    return Config::current().screenScale;
}

DevicePixelSize Device::displayModeSize()
{
    const auto& config = Config::current();
    // Rounds each side to the nearest pixel: 375 points at scale 2 gives 750, and 320.5 at scale 1
    // gives 321.
    return DevicePixelSize { static_cast<int>(std::lround(config.screenWidth * config.screenScale)),
        static_cast<int>(std::lround(config.screenHeight * config.screenScale)) };
}

std::string Device::appShortVersion()
{
    return Config::current().appVersion;
}

std::string Device::buildVersion()
{
    return Config::current().buildVersion;
}

std::string Device::displayName()
{
    return Config::current().displayName;
}

void Device::setIdleTimerDisabled(bool disabled)
{
    g_idleTimerDisabled = disabled;
}

bool Device::isIdleTimerDisabled()
{
    return g_idleTimerDisabled;
}

} // namespace core
