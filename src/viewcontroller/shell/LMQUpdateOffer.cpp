/*
 * Decides whether a version offer calls for an update and shows the matching alert; both versions
 * are lower-cased before they are compared.
 */
#include "viewcontroller/shell/LMQUpdateOffer.h"

#include "model/LMQVersionModel.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/ui/AlertView.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCaseVersion(std::string text)
{
    // The cast through unsigned char gives tolower a non-negative value for every byte.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

bool LMQUpdateOffer::offersUpdate(const LMQVersionModel& offer, const std::string& appVersion)
{
    // An empty address or an empty version means no offer, whatever appVersion is.
    return !offer.url().empty() && !offer.version().empty()
        && lowerCaseVersion(offer.version()) != lowerCaseVersion(appVersion);
}

std::shared_ptr<ui::AlertView> LMQUpdateOffer::showAlert(const LMQVersionModel& offer, const std::string& appVersion,
                                                         const std::string& upToDateMessage)
{
    if (!offersUpdate(offer, appVersion))
        return LMQScreenKit::showMessage(upToDateMessage, { .title = "提示" });
    // Only forceUpdate equal to 1 forces; any other value gets the alert with a cancel button.
    if (offer.forceUpdate() == 1) {
        return LMQScreenKit::showMessage("强制升级(" + offer.version() + ")", { .title = "提示", .button = "前往" },
            [url = offer.url()] { services::ExternalURLOpener::open(url); });
    }
    auto alert = ui::AlertView::create("提示", "有新版本(" + offer.version() + ")，请升级", std::string("取消"), { "前往" },
        [url = offer.url()](ui::AlertView&, int index) {
            // Index 1 is taken as "前往", after the cancel button; cancelling does nothing.
            if (index == 1)
                services::ExternalURLOpener::open(url);
        });
    alert->show();
    return alert;
}
