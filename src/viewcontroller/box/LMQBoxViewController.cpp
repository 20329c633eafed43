/*
 * Runs the box list screen: builds its views, waits for the application state's box list when it
 * is not yet loaded, and opens a scanner by itself for an empty list. Taps and row buttons from
 * LMQBoxRows become LMQBoxRequests calls behind the progress overlay; the answers come back as
 * events that redraw rows, present the naming screen for a new box, or close the screen when it
 * was opened with isCallBack. Every event is bound through a weak reference, so an answer arriving
 * after the screen has gone reaches nothing. m_startFlag makes the automatic scanner open at most
 * once, whichever of viewWillAppear and popZbar gets there first.
 */
#include "viewcontroller/box/LMQBoxViewController.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "platform/core/Device.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/TableView.h"
#include "view/LMQTitleBar.h"
#include "view/TouchView.h"
#include "viewcontroller/box/LMQBoxHelp.h"
#include "viewcontroller/box/LMQBoxRNViewController.h"
#include "viewcontroller/box/LMQBoxRequests.h"
#include "viewcontroller/box/LMQBoxRows.h"
#include "viewcontroller/box/LMQBoxViewCell.h"
#include "viewcontroller/box/LMQQRCodeViewController.h"
#include "viewcontroller/box/LMQZBarViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <utility>

std::shared_ptr<LMQBoxViewController> LMQBoxViewController::create(bool isCallBack, Events events)
{
    return adopt(new LMQBoxViewController(isCallBack, std::move(events)));
}

LMQBoxViewController::LMQBoxViewController(bool isCallBack, Events events)
    : m_isCallBack(isCallBack)
    , m_events(std::move(events))
    , m_getBoxListFlag(LMQReqStateMonitor::create())
{
    // The connected box is the one the phone is linked to; a city's id may
    // equal a box's, so only a box link counts.
    auto state = LMQAppState::sharedInstance();
    auto link = state->getCurLMQLink();
    // Example: a box link with device 7 marks box 7 as status 1 and all others 0; a link of
    // another type with device 7 marks every box 0.
    const bool linkedToBox = link && link->linkType() == LMQLinkTypeBox;
    for (const auto& box : state->getBoxArray())
        box->setStatus(linkedToBox && box->id() == link->deviceID() ? 1 : 0);
}

void LMQBoxViewController::didCreate()
{
    SPViewController::didCreate();
    const auto weak = weakSelf(this);
    // Built in didCreate rather than the constructor; downState and codeVFlag use it without a
    // check, so they need the screen to have been created through create.
    m_requests = std::make_unique<LMQBoxRequests>(requester(),
        LMQBoxRequests::Events { .boxAdded = core::weakCall(weak, &LMQBoxViewController::boxAdded),
            .boxRenamed = core::weakCall(weak, &LMQBoxViewController::boxRenamed),
            .boxesConnected = core::weakCall(weak, &LMQBoxViewController::boxesConnected),
            .boxLinked = core::weakCall(weak, &LMQBoxViewController::boxLinked),
            .boxDisconnected = core::weakCall(weak, &LMQBoxViewController::boxDisconnected),
            .boxRemoved = core::weakCall(weak, &LMQBoxViewController::boxRemoved),
            .boxListArrived = core::weakCall(weak, &LMQBoxViewController::boxListArrived) });
}

LMQBoxViewController::~LMQBoxViewController()
{
    // Ends the observation added in viewDidLoad.
    core::NotificationCenter::defaultCenter().removeObserver(this);
    // A worker still waiting lets go.
    m_getBoxListFlag->close();
}

LMQReqState LMQBoxViewController::downState() const
{
    return m_requests->state()->value();
}

bool LMQBoxViewController::codeVFlag() const
{
    return m_requests->codeVFlag();
}

// ---- Building the views -----------------------------------------------------------

void LMQBoxViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    const auto weak = weakSelf(this);
    core::NotificationCenter::defaultCenter().addObserver(this, kPopZbarNotification,
        core::weakTarget(weak, &LMQBoxViewController::popZbar));

    setBGColor(backgroundGreyColor());
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const double s = designScale();

    // Under the table, which covers it while there are boxes.
    auto picture = ui::ImageView::create(ui::Image::named("mine_picture_history/image_tv-picture"));
    // Centred and then moved 20 points right; the table, shown only when there are boxes, covers
    // it.
    picture->setFrame({ (w - 194) / 2 + 20, 104, 194, 267 });
    rootView()->addSubview(picture);

    m_titleBar = LMQTitleBar::addTo(*this, "机顶盒");
    const double barWidth = m_titleBar->bounds().size.width;
    m_helpButton = LMQBoxHelp::addButton(*m_titleBar, barWidth - 45,
        core::weakTarget(weak, [](LMQBoxViewController& self) { LMQBoxHelp::present(self); }));

    m_editButton = ui::Button::create(ui::ButtonType::Custom, { barWidth - 50, 2, 40, 40 });
    m_editButton->setIdentifier("edit");
    // Tag 0 means not editing; editAction reads it to choose the next mode.
    m_editButton->setTag(0);
    m_editButton->setTitle("管理");
    m_editButton->setTitleColor(bodyTextColor());
    m_editButton->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
    m_editButton->titleLabel()->setFont(ui::Font::systemFont(15));
    m_editButton->onTouchUpInside(core::weakCall(weak, [](LMQBoxViewController& self, ui::Control& sender) {
        self.editAction(static_cast<ui::Button&>(sender));
    }));
    m_titleBar->addSubview(m_editButton);

    // The table starts below the title bar and leaves 135 points for the bar and the add button.
    m_tableView = ui::TableView::create({ 0, LMQTitleBar::kBottom, w, h - 135 });
    m_tableView->setIdentifier("boxes");
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSeparatorInset({});
    m_tableView->setRowHeight(LMQBoxViewCell::kRowHeight);
    m_rows = LMQBoxRows::create(m_tableView,
        { .boxRowTapped = core::weakCall(weak, &LMQBoxViewController::boxRowTapped),
            .boxRenameChosen = core::weakCall(weak, &LMQBoxViewController::boxRenameChosen),
            .boxDeleteChosen = core::weakCall(weak, &LMQBoxViewController::boxDeleteChosen) });
    rootView()->addSubview(m_tableView);

    // Scaled by designScale, unlike the other frames.
    auto addButton = ui::Button::create(ui::ButtonType::Custom, { 8 * s, h - 70 * s, 304 * s, 50 * s });
    addButton->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1"));
    addButton->setTitle("添加机顶盒");
    addButton->setTitleColor(ui::Color::white());
    addButton->titleLabel()->setFont(ui::Font::systemFont(18 * s));
    addButton->onTouchUpInside(core::weakTarget(weak, &LMQBoxViewController::zbarAction));
    rootView()->addSubview(addButton);

    m_progressHUD = addProgressHUD();

    // Starting state for an empty list; showByCount below or in viewWillAppear sets the real one.
    m_tableView->setHidden(true);
    m_editButton->setHidden(true);
    m_helpButton->setHidden(false);
    m_rows->reload();
    auto state = LMQAppState::sharedInstance();
    // Only a list that is past loading can be counted here; otherwise viewWillAppear waits for it.
    if (state->linkBoxFlag() > LMQBoxListLoading) {
        showByCount();
        if (state->getBoxArray().empty()) {
            // Up until the first appearance, which opens the scanner.
            m_getBoxListFlag->startWithOverlay(m_progressHUD);
        }
    }
}

void LMQBoxViewController::viewWillAppear(bool animated)
{
    auto state = LMQAppState::sharedInstance();
    // The first appearance ends the wait of the overlay shown at load.
    if (m_getBoxListFlag->value() == LMQReqStateRunning)
        m_getBoxListFlag->set(LMQReqStateDone);
    if (state->linkBoxFlag() >= LMQBoxListLoaded) {
        // Back from a screen that changed the list (the naming of a new
        // box): the rows show the list as it is now.
        showByCount();
        m_rows->reload();
        // Not while a scanned code is on its way to the list, since that code may add the first
        // box.
        if (m_startFlag == 0 && state->getBoxArray().empty() && !m_requests->codeVFlag()) {
            // Deferred; the flag is checked again because popZbar may have opened the scanner in
            // between.
            core::postToOwner(weakSelf(this), [](LMQBoxViewController& self) {
                if (self.m_startFlag != 0)
                    return;
                self.m_startFlag = 1;
                self.zbarAction();
            });
        }
    } else {
        // Not yet loaded: waits behind listProgress, and boxListArrived continues.
        getBoxList();
    }
    SPViewController::viewWillAppear(animated);
}

void LMQBoxViewController::showByCount()
{
    const bool empty = LMQAppState::sharedInstance()->getBoxArray().empty();
    m_tableView->setHidden(empty);
    m_editButton->setHidden(empty);
    m_helpButton->setHidden(!empty);
}

void LMQBoxViewController::setEditMode(bool editing)
{
    m_rows->setEditMode(editing);
    m_editButton->setTitle(editing ? "完成" : "管理");
    m_editButton->setTag(editing ? 1 : 0);
}

// ---- Waiting for the box list -----------------------------------------------------

void LMQBoxViewController::getBoxList()
{
    // One overlay, made on first need and reused for later waits.
    if (!m_listHUD) {
        m_listHUD = addProgressHUD();
        m_listHUD->setIdentifier("listProgress");
    }
    m_listHUD->show(true);
    m_requests->awaitBoxList();
}

void LMQBoxViewController::boxListArrived()
{
    m_listHUD->hide(true);
    showByCount();
    m_rows->reload();
    if (!LMQAppState::sharedInstance()->getBoxArray().empty())
        return;
    // Goes to every observer of the notification, including this screen's popZbar, which opens the
    // scanner only once and only while the list is still empty.
    core::NotificationCenter::defaultCenter().post(kPopZbarNotification, this);
}

void LMQBoxViewController::popZbar()
{
    if (m_startFlag != 0 || !LMQAppState::sharedInstance()->getBoxArray().empty())
        return;
    m_startFlag = 1;
    zbarAction();
}

// ---- Box requests and their answers ------------------------------------------------

void LMQBoxViewController::showRequestOverlay()
{
    m_requests->state()->startWithOverlay(m_progressHUD);
}

void LMQBoxViewController::boxRowTapped(const LMQBoxModel& box)
{
    showRequestOverlay();
    // Any nonzero status is taken as connected and disconnects; status 0 connects.
    if (box.status() != 0)
        m_requests->disconnect(box.id());
    else
        m_requests->connect(box.id());
}

void LMQBoxViewController::boxRenameChosen(std::int64_t boxId, const std::string& name)
{
    showRequestOverlay();
    m_requests->rename(boxId, name);
}

void LMQBoxViewController::boxDeleteChosen(std::int64_t boxId)
{
    showRequestOverlay();
    m_requests->remove(boxId);
}

void LMQBoxViewController::boxAdded(const std::shared_ptr<LMQBoxModel>& box, bool isNew)
{
    // Once the answer's handling has ended (and the overlay with it).
    core::postToOwner(weakSelf(this), [box, isNew](LMQBoxViewController& self) {
        if (isNew) {
            // The new box leads the list at once, also when the naming is left.
            self.showByCount();
            self.m_rows->reload();
            // The naming screen reports back through selectBoxName and holds this screen only
            // weakly.
            self.presentViewController(LMQBoxRNViewController::create(box, weakSelf(&self)), true);
            return;
        }
        // An already listed box: edit mode ends and the screen closes when opened with isCallBack.
        self.setEditMode(false);
        self.showByCount();
        self.m_rows->reload();
        self.closeIfCallBack();
    });
}

void LMQBoxViewController::boxRenamed()
{
    core::postToOwner(weakSelf(this), [](LMQBoxViewController& self) { self.m_rows->reload(); });
}

void LMQBoxViewController::boxesConnected(const std::vector<std::size_t>& changed)
{
    m_rows->reloadChanged(changed, ui::TableViewRowAnimation::Automatic);
}

void LMQBoxViewController::boxLinked()
{
    closeIfCallBack();
}

void LMQBoxViewController::boxDisconnected(std::size_t position)
{
    // Without animation, unlike a connect answer.
    m_rows->reloadChanged({ position }, ui::TableViewRowAnimation::None);
}

void LMQBoxViewController::boxRemoved(std::size_t position)
{
    m_rows->removeRow(position);
}

void LMQBoxViewController::closeIfCallBack()
{
    if (!m_isCallBack)
        return;
    // std::exchange empties closedOnLink, so the opener's event is handed over at most once; later
    // calls pass an empty function.
    dismissViewController(true, std::exchange(m_events.closedOnLink, {}));
}

// ---- The user's actions -------------------------------------------------------------

void LMQBoxViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    goBack();
}

void LMQBoxViewController::zbarAction()
{
    std::shared_ptr<SPViewController> scanner;
    const std::weak_ptr<LMQRCodeViewDelegate> delegate = weakSelf(this);
    // The QR code scanner on system 7 or later, the ZBar scanner before; both report to this
    // screen through a weak delegate.
    if (core::Device::isSystem7OrLater()) {
        scanner = LMQQRCodeViewController::create(delegate);
    } else {
        scanner = LMQZBarViewController::create(delegate);
    }
    scanner->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    presentViewController(scanner, true);
}

void LMQBoxViewController::editAction(ui::Button& sender)
{
    setEditMode(sender.tag() == 0);
    // Redraws every row so cellForRow lays each one out for the new mode.
    m_rows->reload();
}

void LMQBoxViewController::codeViewStart()
{
    // Holds off the automatic scanner in viewWillAppear while the code is on its way.
    m_requests->setCodeVFlag(true);
}

void LMQBoxViewController::codeViewResult(LMQCodeKind kind, const std::string& Data)
{
    showRequestOverlay();
    m_requests->add(kind, Data);
}

void LMQBoxViewController::selectBoxName(LMQBoxRNViewController& controller)
{
    auto named = controller.boxModel();
    // A naming screen without a box changes nothing and leaves the screen open.
    if (!named)
        return;
    auto state = LMQAppState::sharedInstance();
    for (const auto& box : state->getBoxArray()) {
        const bool same = box->id() == named->id();
        // The named box becomes the only connected one and takes the chosen name; every other box
        // is marked disconnected.
        box->setStatus(same ? 1 : 0);
        if (same)
            box->setName(named->name());
    }
    showByCount();
    // Makes the named box the current link, which the constructor's status rule reads on the next
    // opening.
    state->setCurLMQLink(LMQLinkTypeBox, 0, named->id(), named->name());
    m_rows->reload();
    LMQBoxRequests::postNeedUpdate();
    closeIfCallBack();
}
