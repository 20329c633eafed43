#pragma once

#include "viewcontroller/box/LMQBoxRNViewControllerDelegate.h"
#include "viewcontroller/box/LMQRCodeViewDelegate.h"
#include "viewcontroller/shell/LMQReqState.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class ProgressOverlay;
class TableView;
}
class LMQBoxModel;
class LMQBoxRequests;
class LMQBoxRows;
class LMQReqStateMonitor;
class LMQTitleBar;

// The box list, "机顶盒": the user's set-top boxes, added by a scanned QR
// code or a typed number, renamed, connected, disconnected and deleted.
// The box requests and their answers are LMQBoxRequests', the rows
// LMQBoxRows'; this screen lays them out and leads the adding of a box: the
// scanner, then the naming of a new box.
//
// Any screen that needs a linked box and finds none presents it modally;
// made with isCallBack it closes itself as soon as a box has become the link
// through it: a connect answer, an add answer for a box already listed, or
// the naming of a newly added box. Its opener reads the link when it shows
// again, or is told through its event once the list has closed
// (LMQScreenKit::presentBoxList sets both).
//
// An empty list opens the scanner by itself, at most once per screen. The
// rows show the application state's list whenever the screen comes into
// view. The table is "boxes", the title bar's buttons "edit" ("管理") and
// "help", the overlay of a box request "progress" and the one shown while
// the list is awaited "listProgress".
class LMQBoxViewController : public SPViewController,
                             public LMQRCodeViewDelegate,
                             public LMQBoxRNViewControllerDelegate {
public:
    // Asked of the screen for the scanner to open (any sender; the screen
    // posts it itself when the awaited box list turns out empty).
    static constexpr const char* kPopZbarNotification = "noti_pop_zbar";

    // What the opener hears of the list.
    struct Events {
        // The list has closed itself after a box became the link (with isCallBack).
        std::function<void()> closedOnLink;
    };

    static std::shared_ptr<LMQBoxViewController> create(bool isCallBack, Events events = {});
    ~LMQBoxViewController() override;

    bool isCallBack() const { return m_isCallBack; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void BackAction(ui::Button& sender);

    // The scanners and the number entry.
    void codeViewStart() override;
    void codeViewResult(LMQCodeKind kind, const std::string& Data) override;
    // The naming screen, once a new box has its name.
    void selectBoxName(LMQBoxRNViewController& controller) override;

    // The state of the box request in flight.
    LMQReqState downState() const;
    // A scanner's code is on its way to the list.
    bool codeVFlag() const;
    // 1 once the scanner has opened by itself.
    int startFlag() const { return m_startFlag; }

protected:
    LMQBoxViewController(bool isCallBack, Events events);
    void didCreate() override;

private:
    // The box requests' events
    void boxAdded(const std::shared_ptr<LMQBoxModel>& box, bool isNew);
    void boxRenamed();
    void boxesConnected(const std::vector<std::size_t>& changed);
    void boxLinked();
    void boxDisconnected(std::size_t position);
    void boxRemoved(std::size_t position);
    void boxListArrived();
    // The rows'
    void boxRowTapped(const LMQBoxModel& box);
    void boxRenameChosen(std::int64_t boxId, const std::string& name);
    void boxDeleteChosen(std::int64_t boxId);

    // Opens a scanner (also the add button).
    void zbarAction();
    void editAction(ui::Button& sender);
    // Table and edit button for a non-empty list, the help button for an empty one.
    void showByCount();
    void setEditMode(bool editing);
    // Shows the overlay until the box request that is about to be sent ends.
    void showRequestOverlay();
    // Waits, behind its overlay, for the application state's box list.
    void getBoxList();
    void popZbar();
    void closeIfCallBack();

    const bool m_isCallBack;
    Events m_events;
    int m_startFlag { 0 };
    std::unique_ptr<LMQBoxRequests> m_requests;
    std::shared_ptr<LMQBoxRows> m_rows;
    // Running while the overlay shown at load waits for the first
    // appearance; shared with the overlay's worker.
    std::shared_ptr<LMQReqStateMonitor> m_getBoxListFlag;

    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Button> m_editButton;
    std::shared_ptr<ui::Button> m_helpButton;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    std::shared_ptr<ui::ProgressOverlay> m_listHUD;
};
