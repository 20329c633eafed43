#include "viewcontroller/shell/LMQUpdateOffer.h"

#include "platform/core/JsonNumbers.h"
#include "platform/services/sharing/ExternalURLOpener.h"
#include "platform/ui/AlertView.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace {

std::string lowerCaseVersion(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::optional<LMQUpdateOffer> LMQUpdateOffer::fromJSON(const Json& reply)
{
    if (!reply.is_object())
        return std::nullopt;
    LMQUpdateOffer offer;
    if (auto it = reply.find("forceUpdate"); it != reply.end())
        offer.m_forceUpdate = core::numbers::int64Loose(*it);
    if (auto it = reply.find("url"); it != reply.end() && it->is_string())
        offer.m_url = it->get<std::string>();
    if (auto it = reply.find("version"); it != reply.end() && !it->is_null())
        offer.m_version = it->is_string() ? it->get<std::string>() : it->dump();
    return offer;
}

bool LMQUpdateOffer::offersUpdate(const std::string& appVersion) const
{
    return m_url && m_version && lowerCaseVersion(*m_version) != lowerCaseVersion(appVersion);
}

std::shared_ptr<ui::AlertView> LMQUpdateOffer::showAlert(const std::string& appVersion,
                                                         const std::string& upToDateMessage) const
{
    if (!offersUpdate(appVersion))
        return LMQScreenKit::showMessage(upToDateMessage, { .title = "提示" });
    if (m_forceUpdate == 1) {
        return LMQScreenKit::showMessage("强制升级(" + *m_version + ")", { .title = "提示", .button = "前往" },
            [url = *m_url] { services::ExternalURLOpener::open(url); });
    }
    auto alert = ui::AlertView::create("提示", "有新版本(" + *m_version + ")，请升级", std::string("取消"), { "前往" },
        [url = *m_url](ui::AlertView&, int index) {
            if (index == 1)
                services::ExternalURLOpener::open(url);
        });
    alert->show();
    return alert;
}
