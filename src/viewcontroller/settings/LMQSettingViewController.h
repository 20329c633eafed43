#pragma once

#include "additions/Json.h"
#include "platform/ui/ProgressOverlayDelegate.h"
#include "viewcontroller/settings/LMQSCityViewControllerDelegate.h"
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
class LMQHttpAdepter;
class LMQReqStateMonitor;
class LMQTitleBar;

// The settings screen: Wi-Fi-only playback, the user's city (through the
// city picker) and the application's version with a check for a newer one.
// Presented by the My tab and by the player's Wi-Fi alert; closes itself.
class LMQSettingViewController : public SPViewController, public LMQSCityViewControllerDelegate,
                                 public ui::ProgressOverlayDelegate {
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
    // The overlay's worker task: returns once the version request has ended.
    void myTask();
    void hudWasHidden(ui::ProgressOverlay& overlay) override;

    // LMQReqState numbers: 0 idle, 1 running, 2 reply handled, 3 failed,
    // 4 the reply could not be handled.
    long downState() const;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::Label>& titleLabel() const;
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const std::shared_ptr<ui::Switch>& wifiSwitch() const { return m_wifiSwitch; }
    // The right half of the city row, and the arrow in it: both open the picker.
    const std::shared_ptr<ui::Button>& cityButton() const { return m_cityButton; }
    const std::shared_ptr<ui::Button>& arrowButton() const { return m_arrowButton; }
    const std::shared_ptr<ui::Label>& selectCNLabel() const { return m_selectCNLabel; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return m_versionLabel; }
    const std::shared_ptr<ui::Button>& updateButton() const { return m_updateButton; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }
    // The adapter of the last version request.
    const std::shared_ptr<LMQHttpAdepter>& httpAdepter() const { return m_httpAdepter; }

    static constexpr double kRowHeight = 70;

protected:
    LMQSettingViewController();

private:
    std::shared_ptr<ui::View> addRow(int index, const std::shared_ptr<ui::Label>& label);
    void versionReply(const Json& body);

    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<ui::Switch> m_wifiSwitch;
    std::shared_ptr<ui::Button> m_cityButton;
    std::shared_ptr<ui::Button> m_arrowButton;
    std::shared_ptr<ui::Label> m_selectCNLabel;
    std::shared_ptr<ui::Label> m_versionLabel;
    std::shared_ptr<ui::Button> m_updateButton;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    // Shared with the overlay's worker, which may outlive the screen.
    std::shared_ptr<LMQReqStateMonitor> m_downState;
    std::shared_ptr<LMQHttpAdepter> m_httpAdepter;
};
