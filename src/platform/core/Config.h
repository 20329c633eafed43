#pragma once

#include <string>

namespace core {

// Settings of the running system. Read once from the environment, falling
// back to <config>/skarvo.conf (KEY=VALUE lines), then to the defaults.
// No host or secret is compiled in.
struct Config {
    std::string apiHost;          // SKARVO_API_HOST, base URL, e.g. "http://127.0.0.1:8080/"
    std::string uploadHost;       // SKARVO_UPLOAD_HOST
    std::string home;             // SKARVO_HOME (empty: XDG folders)
    std::string shareAppKey;      // SKARVO_SHARE_APP_KEY
    std::string wechatAppId;      // SKARVO_WECHAT_APP_ID
    std::string wechatAppSecret;  // SKARVO_WECHAT_APP_SECRET
    std::string weiboAppKey;      // SKARVO_WEIBO_APP_KEY
    std::string analyticsKey;     // SKARVO_ANALYTICS_KEY
    std::string speechAppId;      // SKARVO_SPEECH_APP_ID
    // Device profile.
    double screenWidth { 320 };   // SKARVO_SCREEN_WIDTH (points)
    double screenHeight { 568 };  // SKARVO_SCREEN_HEIGHT
    double screenScale { 2 };     // SKARVO_SCREEN_SCALE
    std::string systemVersion { "7.1" }; // SKARVO_SYSTEM_VERSION
    std::string model { "iPhone" };      // SKARVO_DEVICE_MODEL
    std::string appVersion { "1.0.0" };  // bundle short version
    std::string buildVersion { "1.0" };  // bundle build version
    std::string displayName { "Skarvo" };

    static const Config& current();
    // Re-reads the environment (tests that change it call this).
    static void reload();
    // Replaces the settings outright (tests).
    static void set(const Config& config);
};

} // namespace core
