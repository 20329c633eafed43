#include "viewcontroller/box/LMQBoxViewController.h"

#include "additions/UIScreenAdditions.h"
#include "manager/LMQAppState.h"
#include "manager/LMQHttpAdepter.h"
#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "platform/core/Device.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/AlertView.h"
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
#include "viewcontroller/box/LMQBoxViewCell.h"
#include "viewcontroller/box/LMQQRCodeViewController.h"
#include "viewcontroller/box/LMQZBarViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <utility>

namespace {

const ui::Color kTitleColor = ui::Color::rgb(54, 54, 54);
const ui::Color kSelectedColor = ui::Color::rgb(75, 177, 255);
// What a failed box request shows when the server gave no message.
constexpr const char* kBoxFailureText = "数据异常";

LMQHttpReqType requestTypeOf(std::int64_t FunF)
{
    switch (FunF) {
    case LMQBoxFunRename:
        return LMQTypeRenameBox;
    case LMQBoxFunConnect:
        return LMQTypeConnectBox;
    case LMQBoxFunDelete:
        return LMQTypeDeleteBox;
    case LMQBoxFunDisconnect:
        return LMQTypeDisconnectBox;
    default:
        return LMQTypeAddBox;
    }
}

Json boxRequestBody(LMQCodeKind kind, std::int64_t FunF, const std::optional<std::string>& text, std::int64_t boxId)
{
    switch (FunF) {
    case LMQBoxFunAdd:
        return { { kind == LMQCodeKindTyped ? "code" : "qrCode", text.value_or("") } };
    case LMQBoxFunRename:
        return { { "id", boxId }, { "name", text.value_or("") } };
    case LMQBoxFunConnect:
    case LMQBoxFunDelete:
    case LMQBoxFunDisconnect:
        return { { "id", boxId } };
    default:
        return Json::object();
    }
}

std::string logText(const Json& body)
{
    return body.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The row of the first listed box with that id.
std::optional<std::size_t> rowOfBox(const std::vector<std::shared_ptr<LMQBoxModel>>& boxes, std::int64_t boxId)
{
    for (std::size_t row = 0; row < boxes.size(); ++row) {
        if (boxes[row]->id() == boxId)
            return row;
    }
    return std::nullopt;
}

void showMessage(const std::string& message)
{
    ui::AlertView::create("", message, std::nullopt, { "确定" })->show();
}

} // namespace

std::shared_ptr<LMQBoxViewController> LMQBoxViewController::create()
{
    return adopt(new LMQBoxViewController());
}

LMQBoxViewController::LMQBoxViewController()
    : m_downState(LMQReqStateMonitor::create())
    , m_getBoxListFlag(LMQReqStateMonitor::create())
{
    // The connected box is the one the phone is linked to; a city's id may
    // equal a box's, so only a box link counts.
    auto state = LMQAppState::sharedInstance();
    auto link = state->getCurLMQLink();
    const bool linkedToBox = link && link->linkType() == LMQLinkTypeBox;
    for (const auto& box : state->getBoxArray())
        box->setStatus(linkedToBox && box->id() == link->deviceID() ? 1 : 0);
}

LMQBoxViewController::~LMQBoxViewController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_boxListTimer)
        m_boxListTimer->invalidate();
    // Workers still waiting let go.
    m_downState->close();
    m_getBoxListFlag->close();
}

std::weak_ptr<LMQBoxViewController> LMQBoxViewController::weakScreen()
{
    return std::static_pointer_cast<LMQBoxViewController>(sharedController());
}

long LMQBoxViewController::downState() const
{
    return m_downState->value();
}

long LMQBoxViewController::getBoxListFlag() const
{
    return m_getBoxListFlag->value();
}

const std::shared_ptr<ui::Label>& LMQBoxViewController::titleLabel() const
{
    return m_titleBar->titleLabel();
}

std::shared_ptr<LMQBoxModel> LMQBoxViewController::boxAt(long row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size())
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)];
}

void LMQBoxViewController::reloadRows()
{
    m_rows = LMQAppState::sharedInstance()->getBoxArray();
    m_tableView->reloadData();
}

bool LMQBoxViewController::rowsShowTheList() const
{
    return m_rows == LMQAppState::sharedInstance()->getBoxArray();
}

// ---- Building the views -----------------------------------------------------------

void LMQBoxViewController::viewDidLoad()
{
    SPViewController::viewDidLoad();
    auto weak = weakScreen();
    core::NotificationCenter::defaultCenter().addObserver(this, kPopZbarNotification, [weak](const core::Notification&) {
        if (auto self = weak.lock())
            self->popZbar();
    });

    setBGColor(ui::Color::rgb(245, 245, 245));
    rootView()->setBackgroundColor(ui::Color::white());
    const double w = rootView()->bounds().size.width;
    const double h = rootView()->bounds().size.height;
    const double s = screenWidth() / 320.0;

    // Under the table, which covers it while there are boxes.
    m_imgView = ui::ImageView::create(ui::Image::named("mine_picture_history/image_tv-picture"));
    m_imgView->setFrame({ (w - 194) / 2 + 20, 104, 194, 267 });
    rootView()->addSubview(m_imgView);

    m_titleBar = LMQTitleBar::addTo(*this, "机顶盒", 1);
    const double barWidth = m_titleBar->bounds().size.width;
    m_helpButton = LMQBoxHelp::addButton(*m_titleBar, barWidth - 45, [weak](ui::Button& sender) {
        if (auto self = weak.lock())
            self->helpAction(sender);
    });

    m_editButton = ui::Button::create(ui::ButtonType::Custom, { barWidth - 50, 2, 40, 40 });
    m_editButton->setTag(0);
    m_editButton->setTitle("管理");
    m_editButton->setTitleColor(kTitleColor);
    m_editButton->setTitleColor(kSelectedColor, ui::ControlState::Highlighted);
    m_editButton->titleLabel()->setFont(ui::Font::systemFont(15));
    m_editButton->onTouchUpInside([weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->editAction(static_cast<ui::Button&>(sender));
    });
    m_titleBar->addSubview(m_editButton);

    m_tableView = ui::TableView::create({ 0, 45, w, h - 135 });
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setSeparatorInset({});
    m_tableView->setRowHeight(LMQBoxViewCell::kRowHeight);
    auto self = weak.lock();
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    rootView()->addSubview(m_tableView);

    m_addButton = ui::Button::create(ui::ButtonType::Custom, { 8 * s, h - 70 * s, 304 * s, 50 * s });
    m_addButton->setBackgroundImage(ui::Image::named("mine_picture_history/button_mine_1"));
    m_addButton->setTitle("添加机顶盒");
    m_addButton->setTitleColor(ui::Color::white());
    m_addButton->titleLabel()->setFont(ui::Font::systemFont(18 * s));
    m_addButton->onTouchUpInside([weak](ui::Control& sender) {
        if (auto screen = weak.lock())
            screen->zbarAction(static_cast<ui::Button*>(&sender));
    });
    rootView()->addSubview(m_addButton);

    m_progressHUD = addProgressHUD(std::static_pointer_cast<ui::ProgressOverlayDelegate>(self));

    m_tableView->setHidden(true);
    m_editButton->setHidden(true);
    m_helpButton->setHidden(false);
    reloadRows();
    auto state = LMQAppState::sharedInstance();
    if (state->linkBoxFlag() > LMQBoxListLoading) {
        showByCount();
        if (state->getBoxArray().empty()) {
            // Up until the first appearance, which opens the scanner.
            m_getBoxListFlag->set(LMQReqStateRunning);
            m_reqType = 1;
            m_getBoxListFlag->showOverlayUntilEnded(*m_progressHUD);
        }
    }
}

void LMQBoxViewController::viewWillAppear(bool animated)
{
    auto state = LMQAppState::sharedInstance();
    // The first appearance ends the wait of the overlay shown at load.
    if (m_getBoxListFlag->value() == LMQReqStateRunning) {
        m_getBoxListFlag->set(LMQReqStateDone);
        m_reqType = 0;
    }
    if (state->linkBoxFlag() >= LMQBoxListLoaded) {
        // Back from a screen that changed the list (the naming of a new
        // box): the rows show the list as it is now.
        showByCount();
        reloadRows();
        if (m_startFlag == 0 && state->getBoxArray().empty() && !m_codeVFlag) {
            auto weak = weakScreen();
            core::MainLoop::main().post([weak] {
                auto self = weak.lock();
                if (!self || self->m_startFlag != 0)
                    return;
                self->m_startFlag = 1;
                self->zbarAction(nullptr);
            });
        }
    } else {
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
    m_editFlag = editing ? 1 : 0;
    m_editButton->setTitle(editing ? "完成" : "管理");
    m_editButton->setTag(editing ? 1 : 0);
}

std::vector<std::shared_ptr<ui::Button>> LMQBoxViewController::rightButtons()
{
    return {
        ui::SwipeableTableViewCell::utilityButton(ui::Color(0.78, 0.78, 0.80, 1), "重命名"),
        ui::SwipeableTableViewCell::utilityButton(ui::Color(1.0, 0.231, 0.188, 1), "删除"),
    };
}

// ---- Waiting for the box list -----------------------------------------------------

void LMQBoxViewController::getBoxList()
{
    if (m_boxListTimer && m_boxListTimer->isValid())
        return;
    if (!m_listHUD) {
        m_listHUD = ui::ProgressOverlay::create(view());
        view()->addSubview(m_listHUD);
    }
    m_listHUD->show(true);
    auto weak = weakScreen();
    // The list is fetched on the manager's queue: look at its state now and
    // then every kBoxListPollInterval until it has arrived or failed.
    m_boxListTimer = core::Timer::scheduled(kBoxListPollInterval, true, [weak](core::Timer& timer) {
        auto self = weak.lock();
        if (!self) {
            timer.invalidate();
            return;
        }
        if (LMQAppState::sharedInstance()->linkBoxFlag() < LMQBoxListLoaded)
            return;
        timer.invalidate();
        self->boxListArrived();
    });
    if (LMQAppState::sharedInstance()->linkBoxFlag() >= LMQBoxListLoaded)
        m_boxListTimer->fire();
}

void LMQBoxViewController::boxListArrived()
{
    m_listHUD->hide(true);
    showByCount();
    reloadRows();
    if (!m_rows.empty())
        return;
    core::NotificationCenter::defaultCenter().post(kPopZbarNotification, this);
}

void LMQBoxViewController::popZbar()
{
    if (m_startFlag != 0 || !LMQAppState::sharedInstance()->getBoxArray().empty())
        return;
    m_startFlag = 1;
    zbarAction(nullptr);
}

void LMQBoxViewController::hudWasHidden(ui::ProgressOverlay& overlay)
{
    (void)overlay;
}

// ---- Requests and answers ---------------------------------------------------------

void LMQBoxViewController::showRequestOverlay()
{
    // Running first, so the overlay's worker never reads the end of an
    // earlier request and hides at once.
    m_downState->set(LMQReqStateRunning);
    m_downState->showOverlayUntilEnded(*m_progressHUD);
}

void LMQBoxViewController::reqBoxInfo(LMQCodeKind kind, std::int64_t FunF, const std::optional<std::string>& ReqData,
                                      std::int64_t BoxID)
{
    m_downState->set(LMQReqStateRunning);
    const Json body = boxRequestBody(kind, FunF, ReqData, BoxID);
    auto weak = weakScreen();
    const std::string text = ReqData.value_or("");
    LMQHttpAdepter::create()->requesetData(requestTypeOf(FunF), LMQAppState::sharedInstance()->envelopeText(body),
        [weak, kind, FunF, text, BoxID](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->answer(kind, FunF, text, BoxID, reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            if (auto self = weak.lock())
                self->failure(error);
        });
}

void LMQBoxViewController::answer(LMQCodeKind kind, std::int64_t FunF, const std::string& ReqData, std::int64_t BoxID,
                                  const Json& body)
{
    LMQReqState end = LMQReqStateDone;
    try {
        switch (FunF) {
        case LMQBoxFunAdd:
            addAnswer(kind, ReqData, body);
            break;
        case LMQBoxFunRename:
            renameAnswer(body);
            break;
        case LMQBoxFunConnect:
            connectAnswer(BoxID);
            break;
        case LMQBoxFunDelete:
            deleteAnswer(BoxID);
            break;
        case LMQBoxFunDisconnect:
            disconnectAnswer(BoxID);
            break;
        default:
            SK_LOG_ERROR("不支持funF  reqBoxInfo =%s,%d=%s", __FILE__, __LINE__, logText(body).c_str());
            break;
        }
    } catch (const std::exception& e) {
        SK_LOG_ERROR("error  reqBoxInfo =%s,%d=%s (%s)", __FILE__, __LINE__, logText(body).c_str(), e.what());
        end = LMQReqStateBadReply;
    }
    m_codeVFlag = false;
    m_downState->set(end);
}

void LMQBoxViewController::addAnswer(LMQCodeKind kind, const std::string& ReqData, const Json& body)
{
    core::Error error;
    auto added = LMQBoxModel::fromJSON(body, &error);
    if (!added)
        throw std::runtime_error("the added box does not read as a box: " + error.description);
    added->setType(kind == LMQCodeKindTyped ? 1 : 0);
    added->setQrcode_id(ReqData);
    added->setStatus(1);

    auto state = LMQAppState::sharedInstance();
    bool known = false;
    for (const auto& box : state->getBoxArray()) {
        if (box->id() == added->id()) {
            box->setStatus(1);
            added->setName(box->name());
            known = true;
        } else {
            box->setStatus(0);
        }
    }
    if (!known)
        state->addBoxM(added);
    state->setCurLMQLink(LMQLinkTypeBox, 0, added->id(), added->name());
    postNeedUpdate();

    auto weak = weakScreen();
    core::MainLoop::main().post([weak, added, known] {
        auto self = weak.lock();
        if (!self)
            return;
        if (!known) {
            // The new box leads the list at once, also when the naming is left.
            self->showByCount();
            self->reloadRows();
            auto naming = LMQBoxRNViewController::create();
            naming->setBoxRNDelegate(weak);
            naming->setBoxModel(added);
            self->presentViewController(naming, true);
            return;
        }
        self->setEditMode(false);
        self->showByCount();
        self->reloadRows();
        self->closeIfCallBack();
    });
}

void LMQBoxViewController::renameAnswer(const Json& body)
{
    if (!LMQBoxRNViewController::nameListedBox(body)) {
        showMessage("重命名失败");
        return;
    }
    auto weak = weakScreen();
    core::MainLoop::main().post([weak] {
        if (auto self = weak.lock())
            self->reloadRows();
    });
}

void LMQBoxViewController::connectAnswer(std::int64_t BoxID)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    std::shared_ptr<LMQBoxModel> connected;
    std::vector<ui::IndexPath> changed;
    for (std::size_t row = 0; row < boxes.size(); ++row) {
        const auto& box = boxes[row];
        const std::int64_t status = box->id() == BoxID ? 1 : 0;
        if (box->id() == BoxID && !connected)
            connected = box;
        if (box->status() == status)
            continue;
        box->setStatus(status);
        changed.push_back({ 0, static_cast<long>(row) });
    }
    if (rowsShowTheList())
        m_tableView->reloadRows(changed, ui::TableViewRowAnimation::Automatic);
    else
        reloadRows();
    if (!connected) {
        // Gone from the list while the request was in flight: nothing to link.
        SK_LOG_WARN("connected box %lld is not listed any more", static_cast<long long>(BoxID));
        return;
    }
    state->setCurLMQLink(LMQLinkTypeBox, 0, BoxID, connected->name());
    postNeedUpdate();
    closeIfCallBack();
}

void LMQBoxViewController::deleteAnswer(std::int64_t BoxID)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    if (const auto row = rowOfBox(boxes, BoxID)) {
        boxes[*row]->setStatus(0);
        const bool rowsAgree = rowsShowTheList();
        state->removeBoxM(boxes[*row]);
        if (rowsAgree) {
            m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*row));
            m_tableView->deleteRows({ { 0, static_cast<long>(*row) } }, ui::TableViewRowAnimation::Left);
        } else {
            reloadRows();
        }
    }
    // Only the linked box takes the link with it.
    auto link = state->getCurLMQLink();
    if (link && link->linkType() == LMQLinkTypeBox && link->deviceID() == BoxID) {
        state->disconnectLMQLink(1);
        postNeedUpdate();
    }
}

void LMQBoxViewController::disconnectAnswer(std::int64_t BoxID)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    if (const auto row = rowOfBox(boxes, BoxID)) {
        boxes[*row]->setStatus(0);
        if (rowsShowTheList())
            m_tableView->reloadRows({ { 0, static_cast<long>(*row) } }, ui::TableViewRowAnimation::None);
        else
            reloadRows();
    }
    state->disconnectLMQLink(1);
    postNeedUpdate();
}

void LMQBoxViewController::failure(const core::Error& error)
{
    showMessage(error.msg && !error.msg->empty() ? *error.msg : kBoxFailureText);
    m_codeVFlag = false;
    m_downState->set(LMQReqStateFailed);
}

void LMQBoxViewController::postNeedUpdate()
{
    core::MainLoop::main().post([] {
        core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification);
    });
}

void LMQBoxViewController::closeIfCallBack()
{
    if (!m_isCallBack)
        return;
    dismissViewController(true, std::exchange(m_onLinked, {}));
}

// ---- The list ----------------------------------------------------------------------

long LMQBoxViewController::numberOfRows(ui::TableView& tableView, long section)
{
    (void)tableView;
    (void)section;
    return static_cast<long>(m_rows.size());
}

std::shared_ptr<ui::TableViewCell> LMQBoxViewController::cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::dynamic_pointer_cast<LMQBoxViewCell>(tableView.dequeueReusableCell(LMQBoxViewCell::kReuseIdentifier));
    if (!cell) {
        cell = LMQBoxViewCell::create();
        cell->setRightUtilityButtons(rightButtons());
        cell->setDelegate(std::static_pointer_cast<ui::SwipeableTableViewCellDelegate>(weakScreen().lock()));
    }
    if (auto box = boxAt(indexPath.row))
        cell->setBox(*box);
    cell->selectStyle(m_editFlag == 1);
    return cell;
}

void LMQBoxViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (m_editFlag == 1)
        return;
    tableView.deselectRow(indexPath, true);
    auto box = boxAt(indexPath.row);
    if (!box) {
        SK_LOG_WARN("row %ld has no box", indexPath.row);
        return;
    }
    showRequestOverlay();
    reqBoxInfo(LMQCodeKindScanned, box->status() != 0 ? LMQBoxFunDisconnect : LMQBoxFunConnect, std::nullopt, box->id());
}

void LMQBoxViewController::didTriggerRightUtilityButton(ui::SwipeableTableViewCell& cell, long index)
{
    if (index == 0)
        renameRow(cell);
    else if (index == 1)
        deleteRow(cell);
    else
        SK_LOG_WARN("no row button %ld", index);
}

std::optional<bool> LMQBoxViewController::shouldHideUtilityButtonsOnSwipe(ui::SwipeableTableViewCell& cell)
{
    (void)cell;
    return true;
}

void LMQBoxViewController::renameRow(ui::SwipeableTableViewCell& cell)
{
    const auto indexPath = m_tableView->indexPathForCell(cell);
    auto box = indexPath ? boxAt(indexPath->row) : nullptr;
    if (!box)
        return;
    const std::int64_t boxId = box->id();
    auto weak = weakScreen();
    std::weak_ptr<ui::SwipeableTableViewCell> weakCell = std::static_pointer_cast<ui::SwipeableTableViewCell>(cell.sharedView());
    m_renameAlert = ui::AlertView::textInput("机顶盒命名", "取消", "确定",
        [weak, weakCell] {
            if (auto row = weakCell.lock())
                row->hideUtilityButtons(true);
            if (auto self = weak.lock())
                self->m_renameAlert.reset();
        },
        [weak, boxId](const std::string& text) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_renameAlert.reset();
            // Sent as typed; an empty name is not sent.
            if (text.empty())
                return;
            self->showRequestOverlay();
            self->reqBoxInfo(LMQCodeKindScanned, LMQBoxFunRename, text, boxId);
        });
    m_renameAlert->show();
}

void LMQBoxViewController::deleteRow(ui::SwipeableTableViewCell& cell)
{
    auto weak = weakScreen();
    std::weak_ptr<ui::SwipeableTableViewCell> weakCell = std::static_pointer_cast<ui::SwipeableTableViewCell>(cell.sharedView());
    ui::AlertView::create("", "你确认删除吗？", "取消", { "确定" }, [weak, weakCell](ui::AlertView&, int buttonIndex) {
        auto self = weak.lock();
        auto row = weakCell.lock();
        if (!self || !row || buttonIndex != 1)
            return;
        const auto indexPath = self->m_tableView->indexPathForCell(*row);
        auto box = indexPath ? self->boxAt(indexPath->row) : nullptr;
        if (!box)
            return;
        self->showRequestOverlay();
        self->reqBoxInfo(LMQCodeKindScanned, LMQBoxFunDelete, std::nullopt, box->id());
    })->show();
}

// ---- The user's actions -------------------------------------------------------------

void LMQBoxViewController::BackAction(ui::Button& sender)
{
    (void)sender;
    dismissViewController(true);
}

void LMQBoxViewController::zbarAction(ui::Button* sender)
{
    (void)sender;
    std::shared_ptr<SPViewController> scanner;
    auto delegate = std::static_pointer_cast<LMQRCodeViewDelegate>(weakScreen().lock());
    if (core::Device::systemVersionNumber() >= 7) {
        auto camera = LMQQRCodeViewController::create();
        camera->setDelegate(delegate);
        scanner = camera;
    } else {
        auto reader = LMQZBarViewController::create();
        reader->setDelegate(delegate);
        scanner = reader;
    }
    scanner->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    presentViewController(scanner, true);
}

void LMQBoxViewController::editAction(ui::Button& sender)
{
    setEditMode(sender.tag() == 0);
    reloadRows();
}

void LMQBoxViewController::helpAction(ui::Button& sender)
{
    (void)sender;
    LMQBoxHelp::present(*this);
}

void LMQBoxViewController::codeViewStart()
{
    m_codeVFlag = true;
}

void LMQBoxViewController::codeViewResult(LMQCodeKind kind, const std::string& Data)
{
    showRequestOverlay();
    reqBoxInfo(kind, LMQBoxFunAdd, Data, 0);
}

void LMQBoxViewController::selectBoxName(LMQBoxRNViewController& controller)
{
    auto named = controller.boxModel();
    if (!named)
        return;
    auto state = LMQAppState::sharedInstance();
    for (const auto& box : state->getBoxArray()) {
        const bool same = box->id() == named->id();
        box->setStatus(same ? 1 : 0);
        if (same)
            box->setName(named->name());
    }
    showByCount();
    state->setCurLMQLink(LMQLinkTypeBox, 0, named->id(), named->name());
    reloadRows();
    postNeedUpdate();
    closeIfCallBack();
}
