/*
 * Keeps the sharing settings in one process-wide instance, with every field under one mutex.
 * Setters overwrite under the lock and getters return copies taken under it, so a reader never
 * sees a handler half-written. The key and the secret are exposed, and logged, only as present or
 * absent.
 */
#include "platform/services/SocialShare.h"

#include "platform/core/Log.h"

namespace services {

SocialShare& SocialShare::shared()
{
    // This function-local static is built once on the first call, even when first calls come from
    // several threads at once.
    static SocialShare instance;
    return instance;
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

void SocialShare::setMicroblogSSO(bool on, std::string redirectUrl)
{
    std::lock_guard lock(m_mutex);
    // The redirect URL is stored even when single sign-on is turned off.
    m_microblogSSO = on;
    m_microblogRedirectUrl = std::move(redirectUrl);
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
