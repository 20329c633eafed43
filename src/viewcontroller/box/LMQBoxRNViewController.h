#pragma once

#include "platform/ui/ProgressOverlayDelegate.h"
#include "viewcontroller/box/LMQModifyBoxViewDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class ModalPopup;
class ProgressOverlay;
}
class LMQBoxModel;
class LMQBoxNameModel;
class LMQBoxRNViewControllerDelegate;
class LMQModifyBoxView;
class LMQReqStateMonitor;

// "机顶盒命名": names a box the box list has just added. Three rooms ("客厅",
// "主卧", "次卧") are sent at once; "其它" opens a popup for a name of the
// user's own. The name is sent as box/rename; once the server accepted it,
// the box takes the server's name, the screen closes and then tells its
// delegate (selectBoxName). A refused name leaves the box as it was. The room
// buttons are "room.0" to "room.2", "其它" is "room.3".
class LMQBoxRNViewController : public SPViewController, public LMQModifyBoxViewDelegate,
                               public ui::ProgressOverlayDelegate {
public:
    // The names of the room buttons, by tag; tag 3 is "其它".
    static const std::vector<std::string>& roomNames();

    // `boxModel`: the box to name, the very object of the application
    // state's box list; `boxRNDelegate` hears of the name.
    static std::shared_ptr<LMQBoxRNViewController> create(std::shared_ptr<LMQBoxModel> boxModel,
        std::weak_ptr<LMQBoxRNViewControllerDelegate> boxRNDelegate);
    ~LMQBoxRNViewController() override;

    const std::shared_ptr<LMQBoxModel>& boxModel() const { return m_boxModel; }

    void viewDidLoad() override;

    void BackAction(ui::Button& sender);
    // The room buttons (tags 0 to 2) and "其它" (tag 3).
    void BtnAction(ui::Button& sender);
    void finishAction(LMQModifyBoxView& view, const std::string& Text) override;
    void cancelAction() override;
    void hudWasHidden(ui::ProgressOverlay& overlay) override;

    // The state of the rename.
    LMQReqState downState() const;
    // The popup while it shows.
    const std::shared_ptr<ui::ModalPopup>& popup() const { return m_popup; }

protected:
    LMQBoxRNViewController(std::shared_ptr<LMQBoxModel> boxModel,
        std::weak_ptr<LMQBoxRNViewControllerDelegate> boxRNDelegate);

private:
    std::shared_ptr<ui::Button> addRoomButton(int tag, double y, double height);
    void sendName(const std::string& name);
    void renameAnswer(const LMQBoxNameModel& named);
    void closePopup();

    const std::shared_ptr<LMQBoxModel> m_boxModel;
    const std::weak_ptr<LMQBoxRNViewControllerDelegate> m_boxRNDelegate;
    // Shared with the overlay's worker, which may outlive the screen.
    std::shared_ptr<LMQReqStateMonitor> m_downState;

    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    std::shared_ptr<ui::ModalPopup> m_popup;
};
