#pragma once

#include "additions/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class AlertView;
}

// An offer of a newer version of the application, as the login reply's
// "update" and the version reply carry it: {"forceUpdate", "url", "version"}.
// The root screen and the settings screen read it and answer it with the
// same alerts (title "提示"):
//
//   forced update         "强制升级(<version>)"         "前往" only
//   update                "有新版本(<version>)，请升级"  "取消", "前往"
//   no update             the caller's message          "确定"
//
// "前往" opens the offer's address outside the application.
class LMQUpdateOffer {
public:
    // The offer in `reply`; none when the reply is no JSON object. Any
    // "forceUpdate" reads as an integer (1 = mandatory); a "version" that is
    // not text reads as its JSON text; a "url" that is not text is missing.
    static std::optional<LMQUpdateOffer> fromJSON(const Json& reply);

    std::int64_t forceUpdate() const { return m_forceUpdate; }
    const std::optional<std::string>& url() const { return m_url; }
    const std::optional<std::string>& version() const { return m_version; }

    // An update is offered when the offer has both an address and a version
    // and the version differs from `appVersion` apart from letter case (an
    // older one too: the server decides).
    bool offersUpdate(const std::string& appVersion) const;
    // Shows the update alert, or the up-to-date alert with `upToDateMessage`;
    // answers the alert shown.
    std::shared_ptr<ui::AlertView> showAlert(const std::string& appVersion, const std::string& upToDateMessage) const;

private:
    std::int64_t m_forceUpdate { 0 };
    std::optional<std::string> m_url;
    std::optional<std::string> m_version;
};
