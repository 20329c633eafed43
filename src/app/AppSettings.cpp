#include "app/AppSettings.h"

#include "platform/core/Settings.h"

#include <sstream>

namespace app {

namespace {

struct Field {
    const char* name;
    std::string AppSettings::*value;
};

const std::vector<Field>& fields()
{
    static const std::vector<Field> table {
        { "SKARVO_API_HOST", &AppSettings::apiHost },
        { "SKARVO_UPLOAD_HOST", &AppSettings::uploadHost },
        { "SKARVO_SHARE_APP_KEY", &AppSettings::shareAppKey },
        { "SKARVO_WECHAT_APP_ID", &AppSettings::wechatAppId },
        { "SKARVO_WECHAT_APP_SECRET", &AppSettings::wechatAppSecret },
        { "SKARVO_WEIBO_APP_KEY", &AppSettings::weiboAppKey },
        { "SKARVO_ANALYTICS_KEY", &AppSettings::analyticsKey },
        { "SKARVO_SPEECH_APP_ID", &AppSettings::speechAppId },
        { "SKARVO_WEB_ADDRESS", &AppSettings::webAddress },
    };
    return table;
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

AppSettings AppSettings::read()
{
    return read(core::Settings::load());
}

AppSettings AppSettings::read(const core::Settings& settings)
{
    AppSettings result;
    for (const auto& field : fields())
        result.*field.value = settings.value(field.name).value_or("");
    return result;
}

std::vector<std::string> AppSettings::names()
{
    std::vector<std::string> all;
    for (const auto& field : fields())
        all.push_back(field.name);
    return all;
}

std::string AppSettings::summary() const
{
    auto secret = [](const std::string& value) { return value.empty() ? "unset" : "set"; };
    auto host = [](const std::string& value) {
        return value.empty() ? std::string("(none)") : withoutCredentials(value);
    };
    std::ostringstream out;
    out << "api host " << host(apiHost) << ", upload host " << host(uploadHost) << ", keys: share "
        << secret(shareAppKey) << ", wechat " << secret(wechatAppId) << "/" << secret(wechatAppSecret)
        << ", weibo " << secret(weiboAppKey) << ", analytics " << secret(analyticsKey) << ", speech "
        << secret(speechAppId);
    return out.str();
}

} // namespace app
