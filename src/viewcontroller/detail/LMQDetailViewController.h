#pragma once

#include "additions/Json.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
class ProgressOverlay;
}
class LMQReqStateMonitor;
class LMQTitleBar;

// The programme detail screen. An opener fills reqDetailModel (at least its
// id) and the source, then pushes the screen on its navigation container
// (hiding the tab bar) or presents it; once its view has loaded the screen
// fetches the detail itself (request 5) behind its progress overlay. Its
// back button pops it, or dismisses it when it was presented. It tells the
// opener nothing.
//
// For now it shows the programme's title and description; its sources,
// variants, episodes and playback come with the programme detail's own work.
class LMQDetailViewController : public LMQPlayDataViewController {
public:
    static std::shared_ptr<LMQDetailViewController> create();
    ~LMQDetailViewController() override;

    void viewDidLoad() override;

    // What the opener asks for: the model's id (and, for a first look, its
    // title and image).
    const std::shared_ptr<LMQShowDetailModel>& reqDetailModel() const { return m_reqDetailModel; }
    // "vod", "varno" or a home item's source, sent as "source" unchanged.
    const std::string& source() const { return m_source; }
    void setSource(std::string source) { m_source = std::move(source); }

    void BackAction(ui::Button& sender);
    // LMQReqState numbers of the detail request.
    long reqState() const;

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& detailLabel() const { return m_detailLabel; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }

protected:
    LMQDetailViewController();

private:
    void reqDetailData();
    void detailReply(const Json& body);
    void showProgramme(const LMQShowDetailModel& model);

    std::shared_ptr<LMQShowDetailModel> m_reqDetailModel;
    std::string m_source;
    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_detailLabel;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    std::shared_ptr<LMQReqStateMonitor> m_reqState;
};
