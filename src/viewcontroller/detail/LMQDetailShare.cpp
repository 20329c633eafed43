/*
 * Offers a title for sharing and posts it. offer shows a sheet named from platforms() and maps the
 * tapped row back into that same list by index, so the two always share one order. shareTo builds
 * the share page's address and the text, sets up the shared SocialShare instance and posts. It
 * then reports the outcome as a message, unless the share was cancelled or the screen has gone.
 * shareLink and shareText only build strings.
 */
#include "viewcontroller/detail/LMQDetailShare.h"

#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "platform/core/Device.h"
#include "platform/net/PercentEncoding.h"
#include "platform/pictures/ImageLoader.h"
#include "platform/services/sharing/SocialShare.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Image.h"
#include "viewcontroller/shell/LMQScreenKit.h"

const std::vector<std::string>& LMQDetailShare::platforms()
{
    // A function-local static, built once; the sheet's row names and the index lookup in offer's
    // handler both read this order.
    static const std::vector<std::string> all { services::SocialShare::kPlatformWechatSession,
        services::SocialShare::kPlatformWechatTimeline, services::SocialShare::kPlatformWechatFavorite,
        services::SocialShare::kPlatformEmail, services::SocialShare::kPlatformSms };
    return all;
}

void LMQDetailShare::offer(ui::View& view, const Title& title, const std::weak_ptr<const void>& screen)
{
    std::vector<std::string> names;
    for (const auto& platform : platforms())
        names.push_back(services::SocialShare::displayName(platform));
    auto sheet = ui::ActionSheet::create("分享", "取消", names, [title, screen](ui::ActionSheet&, int index) {
        // An index outside the list does nothing, and so does any choice made after the screen has
        // gone.
        if (screen.expired() || index < 0 || static_cast<std::size_t>(index) >= platforms().size())
            return;
        shareTo(platforms()[static_cast<std::size_t>(index)], title, screen);
    });
    sheet->showInView(view.sharedView());
}

void LMQDetailShare::shareTo(const std::string& platformName, const Title& title,
                             const std::weak_ptr<const void>& screen)
{
    const std::string appName = core::Device::displayName();
    const std::string link = shareLink(LMQHttpAdepter::apiHost() + "orvel-web/api/share/forward", title.id, title.source,
                                       LMQAppState::sharedInstance()->getCurUID());
    const std::string text = shareText(appName, title.name);

    auto& share = services::SocialShare::sharedInstance();
    // The extra title goes back to the app name on every share, so the timeline's override below
    // does not carry over to the next platform.
    share.setExtTitle(appName);
    std::string content = text;
    if (platformName == services::SocialShare::kPlatformWechatTimeline)
        share.setExtTitle(text);
    // The three messaging platforms carry the share page as a separate link; mail and SMS get the
    // address appended straight after the text, with no separator.
    if (platformName == services::SocialShare::kPlatformWechatSession || platformName == services::SocialShare::kPlatformWechatTimeline
        || platformName == services::SocialShare::kPlatformWechatFavorite)
        share.setMessagingLinkUrl(link);
    else
        content = text + link;

    std::shared_ptr<ui::Image> image;
    // Only a poster already in the image cache is attached; a title without an image address sends
    // none.
    if (!title.image.empty())
        image = pictures::ImageLoader::sharedInstance()->cachedImage(title.image);
    share.postSNS({ platformName }, content, image, [screen](const services::ShareResponse& response) {
        if (screen.expired() || response.responseCode == services::kShareResponseCancelled)
            return;
        LMQScreenKit::showMessage(response.responseCode == services::kShareResponseSuccess ? "分享成功" : "分享失败");
    });
}

std::string LMQDetailShare::shareLink(const std::string& pageAddress, const std::string& id, const std::string& source,
                                      std::int64_t uid)
{
    // Example: page P, id 12, source vod and uid 7 give P?id=12&source=vod&uid=7&platform=iphone.
    return pageAddress + "?id=" + net::percentEncode(id) + "&source=" + net::percentEncode(source)
        + "&uid=" + std::to_string(uid) + "&platform=iphone";
}

std::string LMQDetailShare::shareText(const std::string& appName, const std::string& title)
{
    return "我正在使用“" + appName + "”手机客户端，看《" + title + "》";
}
