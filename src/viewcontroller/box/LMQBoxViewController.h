#pragma once

#include "additions/Json.h"
#include "platform/ui/ProgressOverlayDelegate.h"
#include "platform/ui/SwipeableTableViewCellDelegate.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "viewcontroller/box/LMQBoxFun.h"
#include "viewcontroller/box/LMQBoxRNViewControllerDelegate.h"
#include "viewcontroller/box/LMQRCodeViewDelegate.h"
#include "viewcontroller/shell/SPViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
struct Error;
class Timer;
}
namespace ui {
class AlertView;
class Button;
class ImageView;
class Label;
class ProgressOverlay;
class TableView;
}
class LMQBoxModel;
class LMQReqStateMonitor;
class LMQTitleBar;

// The box list, "机顶盒": the user's set-top boxes, added by a scanned QR
// code or a typed number, renamed, connected, disconnected and deleted.
// Every box request (box/add, rename, connect, delete, disconnect) leaves
// through reqBoxInfo and comes back through one answer handler, which keeps
// the application state's box list and link in step with the server.
//
// Any screen that needs a linked box and finds none presents it modally;
// with isCallBack set it closes itself as soon as a box has become the link
// through it: a connect answer, an add answer for a box already listed, or
// the naming of a newly added box. Its opener reads the link when it shows
// again, or is told through onLinked once the list has closed
// (LMQScreenKit::presentBoxList sets both).
//
// An empty list opens the scanner by itself, at most once per screen.
class LMQBoxViewController : public SPViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ui::SwipeableTableViewCellDelegate,
                             public ui::ProgressOverlayDelegate,
                             public LMQRCodeViewDelegate,
                             public LMQBoxRNViewControllerDelegate {
public:
    // Asked of the screen for the scanner to open (any sender; the screen
    // posts it itself when the awaited box list turns out empty).
    static constexpr const char* kPopZbarNotification = "noti_pop_zbar";
    // Seconds between two looks at the application state's box list while
    // the screen waits for it.
    static constexpr double kBoxListPollInterval = 0.2;

    static std::shared_ptr<LMQBoxViewController> create();
    ~LMQBoxViewController() override;

    bool isCallBack() const { return m_isCallBack; }
    void setIsCallBack(bool isCallBack) { m_isCallBack = isCallBack; }
    // Runs once the list has closed itself after a box became the link.
    void setOnLinked(std::function<void()> onLinked) { m_onLinked = std::move(onLinked); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // ---- Requests --------------------------------------------------------------
    // Sends one box request: the code (FunF add, as "code" for a typed kind,
    // else "qrCode"), the new name (rename) or the box (the others). The
    // caller shows the progress overlay.
    void reqBoxInfo(LMQCodeKind kind, std::int64_t FunF, const std::optional<std::string>& ReqData, std::int64_t BoxID);

    // ---- The user's actions ------------------------------------------------------
    void BackAction(ui::Button& sender);
    // Opens a scanner (also the add button).
    void zbarAction(ui::Button* sender);
    void editAction(ui::Button& sender);
    void helpAction(ui::Button& sender);

    // ---- Delegates -------------------------------------------------------------
    void codeViewStart() override;
    void codeViewResult(LMQCodeKind kind, const std::string& Data) override;
    void selectBoxName(LMQBoxRNViewController& controller) override;

    long numberOfRows(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didTriggerRightUtilityButton(ui::SwipeableTableViewCell& cell, long index) override;
    std::optional<bool> shouldHideUtilityButtonsOnSwipe(ui::SwipeableTableViewCell& cell) override;
    void hudWasHidden(ui::ProgressOverlay& overlay) override;

    // ---- State (tests) -------------------------------------------------------------
    int editFlag() const { return m_editFlag; }
    int startFlag() const { return m_startFlag; }
    bool codeVFlag() const { return m_codeVFlag; }
    // LMQReqState numbers of the box request in flight.
    long downState() const;
    // 1 while the overlay shown at load waits for the first appearance, 2 after.
    long getBoxListFlag() const;
    // The two utility buttons of a row: "重命名" and "删除".
    static std::vector<std::shared_ptr<ui::Button>> rightButtons();

    const std::shared_ptr<LMQTitleBar>& titleBar() const { return m_titleBar; }
    const std::shared_ptr<ui::Label>& titleLabel() const;
    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::TableView>& tableView() const { return m_tableView; }
    const std::shared_ptr<ui::Button>& editButton() const { return m_editButton; }
    const std::shared_ptr<ui::Button>& helpButton() const { return m_helpButton; }
    const std::shared_ptr<ui::Button>& addButton() const { return m_addButton; }
    const std::shared_ptr<ui::ProgressOverlay>& progressHUD() const { return m_progressHUD; }
    // The overlay shown while the screen waits for the box list.
    const std::shared_ptr<ui::ProgressOverlay>& listHUD() const { return m_listHUD; }

protected:
    LMQBoxViewController();

private:
    std::weak_ptr<LMQBoxViewController> weakScreen();
    // The box a row shows; none outside the rows.
    std::shared_ptr<LMQBoxModel> boxAt(long row) const;
    // The rows show the application state's list as it is now.
    void reloadRows();
    // Whether the rows show the application state's list as it is now.
    bool rowsShowTheList() const;
    // Table and edit button for a non-empty list, the help button for an empty one.
    void showByCount();
    void setEditMode(bool editing);
    // Waits for the application state's box list (on a timer, as it is
    // fetched on the manager's queue).
    void getBoxList();
    void boxListArrived();
    void popZbar();
    // Shows the overlay until the box request that is about to be sent ends.
    void showRequestOverlay();
    void postNeedUpdate();
    void closeIfCallBack();

    void answer(LMQCodeKind kind, std::int64_t FunF, const std::string& ReqData, std::int64_t BoxID, const Json& body);
    void addAnswer(LMQCodeKind kind, const std::string& ReqData, const Json& body);
    void renameAnswer(const Json& body);
    void connectAnswer(std::int64_t BoxID);
    void deleteAnswer(std::int64_t BoxID);
    void disconnectAnswer(std::int64_t BoxID);
    void failure(const core::Error& error);

    void renameRow(ui::SwipeableTableViewCell& cell);
    void deleteRow(ui::SwipeableTableViewCell& cell);

    bool m_isCallBack { false };
    std::function<void()> m_onLinked;
    int m_editFlag { 0 };
    int m_startFlag { 0 };
    bool m_codeVFlag { false };
    int m_reqType { 0 };
    // Shared with the overlays' workers, which may outlive the screen.
    std::shared_ptr<LMQReqStateMonitor> m_downState;
    std::shared_ptr<LMQReqStateMonitor> m_getBoxListFlag;
    std::shared_ptr<core::Timer> m_boxListTimer;
    std::shared_ptr<ui::AlertView> m_renameAlert;
    // The boxes the rows show, in row order: the application state's list
    // when the table was last reloaded. Taps act on these, so a row always
    // acts on the box it shows.
    std::vector<std::shared_ptr<LMQBoxModel>> m_rows;

    std::shared_ptr<LMQTitleBar> m_titleBar;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::Button> m_editButton;
    std::shared_ptr<ui::Button> m_helpButton;
    std::shared_ptr<ui::Button> m_addButton;
    std::shared_ptr<ui::ProgressOverlay> m_progressHUD;
    std::shared_ptr<ui::ProgressOverlay> m_listHUD;
};
