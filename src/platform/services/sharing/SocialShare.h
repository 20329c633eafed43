#pragma once

#include "platform/services/sharing/ShareResponse.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ui {
class Image;
}

namespace services {

// The social-sharing component: the application key, the orientations its
// own screens allow, the messaging-app handler (id, secret, link URL), the
// microblog handler's single sign-on redirect, the platforms' display names,
// and posts of text and an image to platforms by name:
//   "wxsession", "wxtimeline", "wxfavorite"  the messaging app (chat, moments,
//                                           favourites): not on this machine,
//                                           so a post reports "not installed"
//   "email"                                 a mailto: address (the extra
//                                           title as subject, the text as body)
//   "sms"                                   an sms: address with the text
// handed to the desktop through ExternalURLOpener (an image cannot travel in
// such an address and stays behind). The key and the secret never reach the
// log.
class SocialShare {
public:
    static constexpr const char* kPlatformWechatSession = "wxsession";
    static constexpr const char* kPlatformWechatTimeline = "wxtimeline";
    static constexpr const char* kPlatformWechatFavorite = "wxfavorite";
    static constexpr const char* kPlatformEmail = "email";
    static constexpr const char* kPlatformSms = "sms";

    static SocialShare& sharedInstance();

    void setAppKey(std::string key);
    void setSupportedOrientations(unsigned mask);
    void setMessagingApp(std::string appId, std::string appSecret, std::string linkUrl);
    // The link the messaging app's next posts carry; its id and secret stay
    // as set at start-up.
    void setMessagingLinkUrl(std::string linkUrl);
    void setMicroblogSSO(bool on, std::string redirectUrl);
    // The title of the next posts (a mail's subject).
    void setExtTitle(std::string title);

    bool hasAppKey() const;
    unsigned supportedOrientations() const;
    std::string messagingAppId() const;
    bool hasMessagingAppSecret() const;
    std::string messagingLinkUrl() const;
    bool isMicroblogSSO() const;
    std::string microblogRedirectUrl() const;
    std::string extTitle() const;

    // The name a user sees for a platform; the name itself when unknown.
    static std::string displayName(const std::string& platformName);
    static bool isKnownPlatform(const std::string& platformName);

    // Posts to each platform in turn; `completion` runs once on the main
    // loop (never inside this call) with 200 when every post was handed on,
    // else the first failure's code and platform.
    void postSNS(const std::vector<std::string>& platformNames, const std::string& text,
        std::shared_ptr<const ui::Image> image, std::function<void(const ShareResponse&)> completion);

private:
    SocialShare() = default;

    int post(const std::string& platformName, const std::string& text, const ui::Image* image) const;

    mutable std::mutex m_mutex;
    std::string m_appKey;
    unsigned m_orientations { 0 };
    std::string m_messagingAppId;
    std::string m_messagingAppSecret;
    std::string m_messagingLinkUrl;
    bool m_microblogSSO { false };
    std::string m_microblogRedirectUrl;
    std::string m_extTitle;
};

} // namespace services
