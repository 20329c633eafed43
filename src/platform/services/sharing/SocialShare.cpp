/*
 * Keeps the settings of the single SocialShare under one mutex and turns posts into mailto: or
 * sms: addresses for ExternalURLOpener. postSNS sends each platform name in order through post,
 * stops at the first code other than success, and queues the outcome on the main loop. The
 * messaging-app names are known platforms but always answer not installed, so a list that reaches
 * one stops there.
 */
#include "platform/services/sharing/SocialShare.h"

#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/net/PercentEncoding.h"
#include "platform/services/sharing/ExternalURLOpener.h"

#include <array>

namespace services {

namespace {

struct Platform {
    const char* name;
    const char* displayName;
};

// platformNamed returns the first entry whose name matches, so these names must differ from one
// another.
constexpr std::array<Platform, 5> kPlatforms { {
    { SocialShare::kPlatformWechatSession, "微信好友" },
    { SocialShare::kPlatformWechatTimeline, "微信朋友圈" },
    { SocialShare::kPlatformWechatFavorite, "微信收藏" },
    { SocialShare::kPlatformEmail, "电子邮件" },
    { SocialShare::kPlatformSms, "短信" },
} };

// The match is exact and case-sensitive: "Email" is not a known platform.
const Platform* platformNamed(const std::string& name)
{
    for (const auto& platform : kPlatforms) {
        if (name == platform.name)
            return &platform;
    }
    return nullptr;
}

} // namespace

SocialShare& SocialShare::sharedInstance()
{
    static auto* instance = new SocialShare(); // lives for the whole process
    return *instance;
}

void SocialShare::setAppKey(std::string key)
{
    std::lock_guard lock(m_mutex);
    m_appKey = std::move(key);
    SK_LOG_INFO("sharing: application key %s", m_appKey.empty() ? "unset" : "set");
}

void SocialShare::setSupportedOrientations(unsigned mask)
{
    std::lock_guard lock(m_mutex);
    m_orientations = mask;
}

void SocialShare::setMessagingApp(std::string appId, std::string appSecret, std::string linkUrl)
{
    std::lock_guard lock(m_mutex);
    m_messagingAppId = std::move(appId);
    m_messagingAppSecret = std::move(appSecret);
    m_messagingLinkUrl = std::move(linkUrl);
    SK_LOG_INFO("sharing: messaging app %s, secret %s", m_messagingAppId.empty() ? "unset" : "set",
        m_messagingAppSecret.empty() ? "unset" : "set");
}

void SocialShare::setMessagingLinkUrl(std::string linkUrl)
{
    std::lock_guard lock(m_mutex);
    m_messagingLinkUrl = std::move(linkUrl);
}

void SocialShare::setMicroblogSSO(bool on, std::string redirectUrl)
{
    std::lock_guard lock(m_mutex);
    m_microblogSSO = on;
    m_microblogRedirectUrl = std::move(redirectUrl);
}

void SocialShare::setExtTitle(std::string title)
{
    std::lock_guard lock(m_mutex);
    m_extTitle = std::move(title);
}

std::string SocialShare::extTitle() const
{
    std::lock_guard lock(m_mutex);
    return m_extTitle;
}

std::string SocialShare::displayName(const std::string& platformName)
{
    const Platform* platform = platformNamed(platformName);
    // An unknown name comes back unchanged: "twitter" displays as "twitter".
    return platform ? platform->displayName : platformName;
}

bool SocialShare::isKnownPlatform(const std::string& platformName)
{
    return platformNamed(platformName) != nullptr;
}

void SocialShare::postSNS(const std::vector<std::string>& platformNames, const std::string& text,
    std::shared_ptr<const ui::Image> image, std::function<void(const ShareResponse&)> completion)
{
    // The response starts with the first name, so a success reports it; an empty list reports
    // unknown platform with an empty name, and the loop below does not run.
    ShareResponse response { kShareResponseSuccess, platformNames.empty() ? std::string() : platformNames.front() };
    if (platformNames.empty())
        response.responseCode = kShareResponseUnknownPlatform;
    for (const auto& name : platformNames) {
        const int code = post(name, text, image.get());
        // The first failure ends the walk: with {"email", "wxsession", "sms"} the mail is handed
        // on, the messaging app answers 5003, sms is never tried, and the response is 5003 with
        // "wxsession".
        if (code != kShareResponseSuccess) {
            response = { code, name };
            break;
        }
    }
    // Without a completion the posts still happen; only the report is dropped.
    if (!completion)
        return;
    // The task holds its own completion and response, so it runs after this call has returned, as
    // the header promises.
    core::MainLoop::main().post([completion = std::move(completion), response] { completion(response); });
}

int SocialShare::post(const std::string& platformName, const std::string& text, const ui::Image* image) const
{
    // Checked first, so a misspelt name answers unknown platform rather than falling through to
    // not installed.
    if (!isKnownPlatform(platformName)) {
        SK_LOG_WARN("sharing: no platform named \"%s\"", platformName.c_str());
        return kShareResponseUnknownPlatform;
    }
    std::string url;
    if (platformName == kPlatformEmail) {
        // extTitle takes the mutex itself; post holds no lock, so a title set between two posts of
        // one postSNS call takes effect at the later one.
        const std::string title = extTitle();
        // With an empty title the address is "mailto:?body=" and the encoded text; with a title,
        // the subject comes first and an ampersand separates the two.
        url = "mailto:?";
        if (!title.empty())
            url += "subject=" + net::percentEncode(title) + "&";
        url += "body=" + net::percentEncode(text);
    } else if (platformName == kPlatformSms) {
        url = "sms:?body=" + net::percentEncode(text);
    } else {
        SK_LOG_INFO("sharing: %s: the messaging app is not installed", platformName.c_str());
        return kShareResponseNotInstalled;
    }
    // The image only shows in the debug log; the address carries the text alone.
    if (image)
        SK_LOG_DEBUG("sharing: %s: the picture cannot travel in the address and stays behind", platformName.c_str());
    // open answers false when the address is refused or xdg-open does not start; a headless run
    // still counts as handed on.
    if (!ExternalURLOpener::open(url)) {
        SK_LOG_WARN("sharing: %s: nothing took the address", platformName.c_str());
        return kShareResponseFailed;
    }
    return kShareResponseSuccess;
}

bool SocialShare::hasAppKey() const
{
    std::lock_guard lock(m_mutex);
    return !m_appKey.empty();
}

unsigned SocialShare::supportedOrientations() const
{
    std::lock_guard lock(m_mutex);
    return m_orientations;
}

std::string SocialShare::messagingAppId() const
{
    std::lock_guard lock(m_mutex);
    return m_messagingAppId;
}

bool SocialShare::hasMessagingAppSecret() const
{
    std::lock_guard lock(m_mutex);
    return !m_messagingAppSecret.empty();
}

std::string SocialShare::messagingLinkUrl() const
{
    std::lock_guard lock(m_mutex);
    return m_messagingLinkUrl;
}

bool SocialShare::isMicroblogSSO() const
{
    std::lock_guard lock(m_mutex);
    return m_microblogSSO;
}

std::string SocialShare::microblogRedirectUrl() const
{
    std::lock_guard lock(m_mutex);
    return m_microblogRedirectUrl;
}

} // namespace services
