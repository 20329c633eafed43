#pragma once

#include <string>
#include <vector>

namespace core {
class Settings;
}

namespace app {

// The application's own settings: the two servers it talks to and the keys
// of the sharing, analytics and speech components. Read through core's
// settings reader (the environment, then <config>/skarvo.conf); nothing is
// compiled in (every field is empty by default) and no key or secret is
// ever logged (see summary()).
struct AppSettings {
    std::string apiHost;         // SKARVO_API_HOST, base URL, e.g. "http://127.0.0.1:8080/"
    std::string uploadHost;      // SKARVO_UPLOAD_HOST
    std::string shareAppKey;     // SKARVO_SHARE_APP_KEY
    std::string wechatAppId;     // SKARVO_WECHAT_APP_ID
    std::string wechatAppSecret; // SKARVO_WECHAT_APP_SECRET
    std::string weiboAppKey;     // SKARVO_WEIBO_APP_KEY
    std::string analyticsKey;    // SKARVO_ANALYTICS_KEY
    std::string speechAppId;     // SKARVO_SPEECH_APP_ID
    std::string webAddress;      // SKARVO_WEB_ADDRESS, the operator's public home page

    static AppSettings read();
    static AppSettings read(const core::Settings& settings);
    // The names of the settings above, as the environment and the file spell them.
    static std::vector<std::string> names();

    // One line for the log: the hosts (without credentials written into
    // them), and each key only as "set" or "unset".
    std::string summary() const;
};

} // namespace app
