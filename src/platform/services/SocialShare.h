#pragma once

#include <mutex>
#include <string>

namespace services {

// The social-sharing component: the application key, the orientations its
// own screens allow, the messaging-app handler (id, secret, link URL) and the
// microblog handler's single sign-on redirect. A stand-in on this system: it
// keeps what it was given for the screens that share later; the key and the
// secret never reach the log.
class SocialShare {
public:
    static SocialShare& shared();

    void setAppKey(std::string key);
    void setSupportedOrientations(unsigned mask);
    void setMessagingApp(std::string appId, std::string appSecret, std::string linkUrl);
    void setMicroblogSSO(bool on, std::string redirectUrl);

    bool hasAppKey() const;
    unsigned supportedOrientations() const;
    std::string messagingAppId() const;
    bool hasMessagingAppSecret() const;
    std::string messagingLinkUrl() const;
    bool isMicroblogSSO() const;
    std::string microblogRedirectUrl() const;

private:
    SocialShare() = default;

    mutable std::mutex m_mutex;
    std::string m_appKey;
    unsigned m_orientations { 0 };
    std::string m_messagingAppId;
    std::string m_messagingAppSecret;
    std::string m_messagingLinkUrl;
    bool m_microblogSSO { false };
    std::string m_microblogRedirectUrl;
};

} // namespace services
