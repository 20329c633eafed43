/*
 * Reads the platform settings. A table ties each setting name to a text or number member of
 * Config. load() fills a default Config from Settings, checking each number against its range
 * before it replaces the default. The result lives in a process-wide store behind a mutex:
 * current() loads it on first use, and reload() and set() swap in a new one. Earlier configs are
 * kept, so references already handed out stay valid.
 */
#include "platform/core/Config.h"

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

namespace core {

namespace {

// A number is usable above 0 up to `maximum`; a `whole` one (sizes in MB,
// screen sizes in points) is a whole number, so from 1.
struct Setting {
    // A row sets exactly one of text or number; number rows also give the maximum and whether the
    // value must be whole.
    const char* name;
    std::string Config::*text { nullptr };
    double Config::*number { nullptr };
    double maximum { 0 };
    bool whole { false };
};

const std::vector<Setting>& settings()
{
    // names() lists these in this order after SKARVO_HOME, which is read separately.
    static const std::vector<Setting> table {
        { "SKARVO_PHOTOS", &Config::photosFolder },
        { "SKARVO_RESOURCES", &Config::resourcesFolder },
        { "SKARVO_SPEECH_MODEL", &Config::speechModel },
        { "SKARVO_SPEECH_AUDIO", &Config::speechAudio },
        { "SKARVO_SPEECH_PHRASE", &Config::speechPhrase },
        { "SKARVO_CAMERA", &Config::camera },
        { "SKARVO_CAMERA_FRAMES", &Config::cameraFrames },
        { "SKARVO_NETWORK", &Config::network },
        { "SKARVO_IMAGE_CACHE_MB", nullptr, &Config::imageCacheMB, 4096, true },
        { "SKARVO_IMAGE_DISK_CACHE_MB", nullptr, &Config::imageDiskCacheMB, 65536, true },
        { "SKARVO_LOCATION", &Config::location },
        { "SKARVO_SCREEN_WIDTH", nullptr, &Config::screenWidth, 10000, true },
        { "SKARVO_SCREEN_HEIGHT", nullptr, &Config::screenHeight, 10000, true },
        { "SKARVO_SCREEN_SCALE", nullptr, &Config::screenScale, 10 }, // 1.5 and the like are real scales
        { "SKARVO_SYSTEM_VERSION", &Config::systemVersion },
        { "SKARVO_DEVICE_MODEL", &Config::model },
        { "SKARVO_APP_VERSION", &Config::appVersion },
        { "SKARVO_BUILD_VERSION", &Config::buildVersion },
    };
    return table;
}

// A whole number written in digits, as a person writes one: "375", or
// "375.000" as std::to_string writes it; not "1e3", "0x10" or " 12".
bool isWholeNumber(const std::string& text)
{
    // "375.000" gives digits "375" and fraction "000", so true; "375." is true; "375.5" fails on
    // the fraction; ".5" fails on empty digits.
    const auto point = text.find('.');
    const std::string_view digits = std::string_view(text).substr(0, point);
    const std::string_view fraction = point == std::string::npos ? std::string_view() : std::string_view(text).substr(point + 1);
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    return !digits.empty() && std::all_of(digits.begin(), digits.end(), isDigit)
        && std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
}

// Applies one value; a bad number keeps the default.
void apply(Config& config, const Setting& setting, const std::string& value, const std::string& origin)
{
    if (setting.text) {
        config.*setting.text = value;
        return;
    }
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    // strtod must consume the whole string, so "12px" fails. A whole-number row also needs
    // isWholeNumber, so "1e3" for a screen width is refused even though strtod reads it. A scale
    // of "1.5" passes.
    bool valid = end && end != value.c_str() && *end == '\0' && std::isfinite(number) && number > 0
        && number <= setting.maximum && (!setting.whole || isWholeNumber(value));
    if (!valid) {
        // 64 bytes hold either wording with any %g maximum.
        char wanted[64];
        if (setting.whole)
            std::snprintf(wanted, sizeof wanted, "a whole number from 1 to %g", setting.maximum);
        else
            std::snprintf(wanted, sizeof wanted, "a number above 0 up to %g", setting.maximum);
        SK_LOG_WARN("%s: %s=\"%s\" is not a usable number, keeping %g (%s)", origin.c_str(), setting.name,
            value.c_str(), config.*setting.number, wanted);
        return;
    }
    config.*setting.number = number;
}

Config load()
{
    const Settings source = Settings::load();
    Config config;
    // SKARVO_HOME has no table row; Settings supplies it directly.
    config.home = source.home();
    for (const auto& setting : settings()) {
        // Names not present keep the defaults from Config's member initialisers.
        if (auto value = source.value(setting.name))
            apply(config, setting, *value, source.origin(setting.name));
    }
    return config;
}

// Every Config ever made is kept, so a reference from current() never
// dangles when a test reloads the settings while another thread reads them.
struct Store {
    std::mutex mutex;
    std::shared_ptr<const Config> current;
    std::vector<std::shared_ptr<const Config>> retired;

    void replace(Config config)
    {
        // The old config goes to retired and is never freed, which keeps every earlier reference
        // from current() alive.
        if (current)
            retired.push_back(current);
        current = std::make_shared<const Config>(std::move(config));
    }
};

Store& store()
{
    static Store* instance = new Store(); // lives for the whole process
    return *instance;
}

} // namespace

const Config& Config::current()
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // Only the first call loads, under the lock, so concurrent first readers share one Config.
    if (!s.current)
        s.replace(load());
    return *s.current;
}

void Config::reload()
{
    Config config = load(); // outside the lock: loading logs
    auto& s = store();
    std::lock_guard lock(s.mutex);
    s.replace(std::move(config));
}

void Config::set(const Config& config)
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
    // Stores a copy; the caller's object may go away afterwards.
    s.replace(config);
}

std::string Config::summary() const
{
    std::ostringstream out;
    // Empty home and network print as placeholders, not as empty text.
    out << "home " << (home.empty() ? std::string("(XDG folders)") : home) << ", device " << model << " "
        << systemVersion << " " << screenWidth << "x" << screenHeight << "@" << screenScale << ", network "
        << (network.empty() ? std::string("detected") : network);
    return out.str();
}

std::vector<std::string> Config::names()
{
    std::vector<std::string> all { "SKARVO_HOME" };
    for (const auto& setting : settings())
        all.push_back(setting.name);
    return all;
}

} // namespace core
