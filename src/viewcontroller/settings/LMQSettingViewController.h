#pragma once

#include "viewcontroller/settings/LMQSCityViewControllerDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class ProgressOverlay;
class ScrollView;
class Switch;
}
class LMQReqStateMonitor;
class LMQVersionModel;

// The settings screen: Wi-Fi-only playback (the switch "wifi"), the user's
// city (the right half of its row "city" with the name "cityName" and the
// arrow "cityArrow" opens the city picker) and the application's version
// ("version") with a check for a newer one ("update"). Presented by the My
// tab and by the player's Wi-Fi alert; closes itself.
class LMQSettingViewController : public SPViewController, public LMQSCityViewControllerDelegate {
public:
    static std::shared_ptr<LMQSettingViewController> create();
    ~LMQSettingViewController() override;

    void viewDidLoad() override;

    void BackAction(ui::Button& sender);
    // The switch's new state becomes the Wi-Fi-only setting at once.
    void switchAction(ui::Switch& sender);
    // Presents the city picker with this screen as its delegate.
    void selectCityAction(ui::Button& sender);
    void selectCityResult(const std::string& districtId, const std::string& SN) override;
    // Asks the server for the newest version (request 26) behind the overlay.
    void updateAction(ui::Button& sender);
    // The overlay's worker task, by the name the design gives it: returns
    // once the version request has ended. The overlay runs the same wait on
    // the request state (startWithOverlay), which it holds instead of the screen.
    void myTask();

    // Idle, running, done (reply handled), failed, or a reply that could not
    // be handled.
    LMQReqState downState() const;

    static constexpr double kRowHeight = 70;

protected:
    LMQSettingViewController();

private:
    std::shared_ptr<ui::View> addRow(int index, const std::shared_ptr<ui::Label>& label);
    void versionReply(const LMQVersionModel& offer);

    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::Label> m_selectCNLabel;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    // Shared with the overlay's worker, which may outlive the screen.
    std::shared_ptr<LMQReqStateMonitor> m_downState;
};
