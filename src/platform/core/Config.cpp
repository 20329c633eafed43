#include "platform/core/Config.h"

#include "platform/core/FolderRoots.h"
#include "platform/core/Log.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <vector>

namespace core {

namespace {

struct Setting {
    const char* name;
    std::string Config::*text { nullptr };
    double Config::*number { nullptr };
    double maximum { 0 };
};

const std::vector<Setting>& settings()
{
    static const std::vector<Setting> table {
        { "SKARVO_API_HOST", &Config::apiHost },
        { "SKARVO_UPLOAD_HOST", &Config::uploadHost },
        { "SKARVO_SHARE_APP_KEY", &Config::shareAppKey },
        { "SKARVO_WECHAT_APP_ID", &Config::wechatAppId },
        { "SKARVO_WECHAT_APP_SECRET", &Config::wechatAppSecret },
        { "SKARVO_WEIBO_APP_KEY", &Config::weiboAppKey },
        { "SKARVO_ANALYTICS_KEY", &Config::analyticsKey },
        { "SKARVO_SPEECH_APP_ID", &Config::speechAppId },
        { "SKARVO_SPEECH_MODEL", &Config::speechModel },
        { "SKARVO_SPEECH_AUDIO", &Config::speechAudio },
        { "SKARVO_SPEECH_PHRASE", &Config::speechPhrase },
        { "SKARVO_WEB_ADDRESS", &Config::webAddress },
        { "SKARVO_PHOTOS", &Config::photosFolder },
        { "SKARVO_NETWORK", &Config::network },
        { "SKARVO_SCREEN_WIDTH", nullptr, &Config::screenWidth, 10000 },
        { "SKARVO_SCREEN_HEIGHT", nullptr, &Config::screenHeight, 10000 },
        { "SKARVO_SCREEN_SCALE", nullptr, &Config::screenScale, 10 },
        { "SKARVO_SYSTEM_VERSION", &Config::systemVersion },
        { "SKARVO_DEVICE_MODEL", &Config::model },
        { "SKARVO_APP_VERSION", &Config::appVersion },
        { "SKARVO_BUILD_VERSION", &Config::buildVersion },
    };
    return table;
}

std::string trim(const std::string& text)
{
    const char* space = " \t\r\n";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    auto last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

std::string unquote(const std::string& text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

std::map<std::string, std::string> readFile(const std::string& path)
{
    std::map<std::string, std::string> values;
    std::ifstream in(path);
    if (!in)
        return values;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        auto eq = line.find('=');
        if (eq == std::string::npos || eq == 0) {
            SK_LOG_WARN("%s:%d: not a KEY=VALUE line, ignored", path.c_str(), number);
            continue;
        }
        values[trim(line.substr(0, eq))] = unquote(trim(line.substr(eq + 1)));
    }
    return values;
}

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Applies one value; a bad number keeps the default (logged without the value
// only where the key could be a secret, which numbers never are).
void apply(Config& config, const Setting& setting, const std::string& value, const std::string& origin)
{
    if (setting.text) {
        config.*setting.text = value;
        return;
    }
    char* end = nullptr;
    double number = std::strtod(value.c_str(), &end);
    bool valid = end && end != value.c_str() && *end == '\0' && std::isfinite(number) && number > 0
        && number <= setting.maximum;
    if (!valid) {
        SK_LOG_WARN("%s: %s=\"%s\" is not a usable number, keeping %g", origin.c_str(), setting.name,
            value.c_str(), config.*setting.number);
        return;
    }
    config.*setting.number = number;
}

Config load()
{
    Config config;
    config.home = environment("SKARVO_HOME");
    std::string file = folderRoot(FolderKind::Config, config.home) + "/skarvo.conf";
    auto fromFile = readFile(file);
    for (const auto& [key, value] : fromFile) {
        bool known = false;
        for (const auto& setting : settings())
            known = known || key == setting.name;
        if (key == "SKARVO_HOME")
            SK_LOG_WARN("%s: SKARVO_HOME is read from the environment only, ignored", file.c_str());
        else if (!known)
            SK_LOG_WARN("%s: unknown setting %s, ignored", file.c_str(), key.c_str());
    }
    for (const auto& setting : settings()) {
        std::string value = environment(setting.name);
        if (!value.empty()) {
            apply(config, setting, value, "environment");
            continue;
        }
        auto it = fromFile.find(setting.name);
        if (it != fromFile.end() && !it->second.empty())
            apply(config, setting, it->second, file);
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

// A host written as scheme://user:password@host keeps its credentials out of
// the log.
std::string withoutCredentials(const std::string& url)
{
    auto scheme = url.find("://");
    size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    auto end = url.find_first_of("/?#", start);
    auto at = url.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at == std::string::npos || at < start)
        return url;
    return url.substr(0, start) + "***@" + url.substr(at + 1);
}

} // namespace

const Config& Config::current()
{
    auto& s = store();
    std::lock_guard lock(s.mutex);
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
    s.replace(config);
}

std::string Config::summary() const
{
    auto secret = [](const std::string& value) { return value.empty() ? "unset" : "set"; };
    auto orNone = [](const std::string& value) {
        return value.empty() ? std::string("(none)") : withoutCredentials(value);
    };
    std::ostringstream out;
    out << "api host " << orNone(apiHost) << ", upload host " << orNone(uploadHost) << ", home "
        << (home.empty() ? std::string("(XDG folders)") : home) << ", device " << model << " " << systemVersion
        << " " << screenWidth << "x" << screenHeight << "@" << screenScale << ", network "
        << (network.empty() ? std::string("detected") : network) << ", keys: share " << secret(shareAppKey)
        << ", wechat " << secret(wechatAppId) << "/" << secret(wechatAppSecret) << ", weibo "
        << secret(weiboAppKey) << ", analytics " << secret(analyticsKey) << ", speech " << secret(speechAppId);
    return out.str();
}

} // namespace core
