#pragma once

#include <memory>
#include <string>

namespace ui {
class AlertView;
}
class LMQVersionModel;

// The answer to an offer of a newer version (LMQVersionModel), as the login
// reply's "update" and the version reply carry it. The root screen and the
// settings screen answer it with the same alerts (title "提示"):
//
//   forced update         "强制升级(<version>)"         "前往" only
//   update                "有新版本(<version>)，请升级"  "取消", "前往"
//   no update             the caller's message          "确定"
//
// "前往" opens the offer's address outside the application.
class LMQUpdateOffer {
public:
    LMQUpdateOffer() = delete;

    // An update is offered when the offer has both an address and a version
    // and the version differs from `appVersion` apart from letter case (an
    // older one too: the server decides).
    static bool offersUpdate(const LMQVersionModel& offer, const std::string& appVersion);
    // Shows the update alert, or the up-to-date alert with `upToDateMessage`;
    // answers the alert shown.
    static std::shared_ptr<ui::AlertView> showAlert(const LMQVersionModel& offer, const std::string& appVersion,
                                                    const std::string& upToDateMessage);
};
