#pragma once

#include <string>

namespace core {

// Settings of the running system. Read once from the environment, falling
// back to <config>/skarvo.conf (KEY=VALUE lines, '#' comments), then to the
// defaults. An empty environment value counts as unset. SKARVO_HOME comes
// from the environment only, since the file lives under it. No host or
// secret is compiled in, and none is ever logged (see summary()).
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
    // Voice search: the pocketsphinx model folder (empty: Debian's en-us),
    // a WAV file heard in place of the microphone, or a phrase every
    // dictation hears instead of listening (scripted runs).
    std::string speechModel;      // SKARVO_SPEECH_MODEL
    std::string speechAudio;      // SKARVO_SPEECH_AUDIO
    std::string speechPhrase;     // SKARVO_SPEECH_PHRASE
    std::string webAddress;       // SKARVO_WEB_ADDRESS, the operator's public home page
    std::string photosFolder;     // SKARVO_PHOTOS, the phone's photo library (empty: <data>/photos)
    // SKARVO_NETWORK: "" detects the interfaces; "wifi", "cellular" or "none"
    // fix what Network reports (runs on machines without a real network).
    std::string network;
    // Device profile.
    double screenWidth { 320 };   // SKARVO_SCREEN_WIDTH (points)
    double screenHeight { 568 };  // SKARVO_SCREEN_HEIGHT
    double screenScale { 2 };     // SKARVO_SCREEN_SCALE
    std::string systemVersion { "7.1" }; // SKARVO_SYSTEM_VERSION
    std::string model { "iPhone" };      // SKARVO_DEVICE_MODEL
    std::string appVersion { "1.0.0" };  // SKARVO_APP_VERSION, bundle short version
    std::string buildVersion { "1.0" };  // SKARVO_BUILD_VERSION, bundle build version
    std::string displayName { "Skarvo" };

    // One line for the log: hosts, home and device profile; secrets only as
    // "set" or "unset".
    std::string summary() const;

    // The reference stays valid for the whole process, also across reload().
    static const Config& current();
    // Re-reads the environment (tests that change it call this).
    static void reload();
    // Replaces the settings outright (tests).
    static void set(const Config& config);
};

} // namespace core
