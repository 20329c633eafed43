/*
 * Carries out the box list's requests. Each public call sets the shared state to running and sends
 * through the requester under one kind, so a newer box request supersedes an older one. A success
 * runs the matching answer, which updates the application state's box list and link, posts the
 * need-update notification where the link changed, then fires the screen's event. After that,
 * answered or failed ends the state and clears m_codeVFlag. awaitBoxList polls the application
 * state's box flag on a repeating timer.
 */
#include "viewcontroller/box/LMQBoxRequests.h"

#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "model/LMQBoxModel.h"
#include "model/LMQBoxNameModel.h"
#include "model/LMQLink.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"
#include "viewcontroller/shell/LMQScreenKit.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

// The box requests replace each other: they share the one state and overlay.
const LMQRequester::Kind kBoxRequestKind = "box";

// The position of the first listed box with that id.
std::optional<std::size_t> positionOfBox(const std::vector<std::shared_ptr<LMQBoxModel>>& boxes, std::int64_t boxId)
{
    for (std::size_t position = 0; position < boxes.size(); ++position) {
        if (boxes[position]->id() == boxId)
            return position;
    }
    return std::nullopt;
}

} // namespace

LMQBoxRequests::LMQBoxRequests(LMQRequester& requester, Events events)
    : m_requester(requester)
    , m_events(std::move(events))
    , m_state(LMQReqStateMonitor::create())
{
}

LMQBoxRequests::~LMQBoxRequests()
{
    // The timer's callback captures this, so the timer is stopped before the object goes.
    if (m_boxListTimer)
        m_boxListTimer->invalidate();
    // A worker still waiting lets go.
    m_state->close();
}

// ---- Requests ------------------------------------------------------------------------

void LMQBoxRequests::add(LMQCodeKind kind, const std::string& code)
{
    m_state->set(LMQReqStateRunning);
    // The answer is taken in before answered(), so the events see the updated list while the state
    // still reads running.
    m_requester.send<LMQBoxModel>(LMQTypeAddBox, { { kind == LMQCodeKindTyped ? "code" : "qrCode", code } },
        [this, kind, code](std::shared_ptr<LMQBoxModel> added) {
            addAnswer(kind, code, std::move(added));
            answered();
        },
        [this](const core::Error& error) { failed(error); }, kBoxRequestKind);
}

void LMQBoxRequests::rename(std::int64_t boxId, const std::string& name)
{
    m_state->set(LMQReqStateRunning);
    m_requester.send<LMQBoxNameModel>(LMQTypeRenameBox, { { "id", boxId }, { "name", name } },
        [this](std::shared_ptr<LMQBoxNameModel> named) {
            // An unlisted box only shows "重命名失败", and boxRenamed fires only when a listed box took
            // the name.
            if (!nameListedBox(*named))
                LMQScreenKit::showMessage("重命名失败");
            else if (m_events.boxRenamed)
                m_events.boxRenamed();
            answered();
        },
        [this](const core::Error& error) { failed(error); }, kBoxRequestKind);
}

void LMQBoxRequests::connect(std::int64_t boxId)
{
    // connect, disconnect and remove send only the id and never read the answer body; the captured
    // id picks the box once answered.
    send(LMQTypeConnectBox, { { "id", boxId } }, [this, boxId] { connectAnswer(boxId); });
}

void LMQBoxRequests::disconnect(std::int64_t boxId)
{
    send(LMQTypeDisconnectBox, { { "id", boxId } }, [this, boxId] { disconnectAnswer(boxId); });
}

void LMQBoxRequests::remove(std::int64_t boxId)
{
    send(LMQTypeDeleteBox, { { "id", boxId } }, [this, boxId] { deleteAnswer(boxId); });
}

void LMQBoxRequests::send(LMQHttpReqType type, const Json& body, Answer answer)
{
    m_state->set(LMQReqStateRunning);
    m_requester.send(type, body,
        [this, answer = std::move(answer)](const Json&) {
            answer();
            answered();
        },
        [this](const core::Error& error) { failed(error); }, kBoxRequestKind);
}

void LMQBoxRequests::answered()
{
    // The scanner's flag ends with any answer, as it does in failed.
    m_codeVFlag = false;
    m_state->set(LMQReqStateDone);
}

void LMQBoxRequests::failed(const core::Error& error)
{
    // An answer without a body, or one that does not read as what was asked
    // for, changes nothing and tells the user nothing.
    if (isEmptyOrUnreadable(replyFailureOf(error)))
        SK_LOG_ERROR("error  reqBoxInfo =%s,%d=%s", __FILE__, __LINE__, errorLogText(error).c_str());
    else
        LMQScreenKit::showMessage(error.messageOr("数据异常"));
    m_codeVFlag = false;
    // The end state is derived from the error, so an empty or unreadable answer ends differently
    // from other failures.
    m_state->set(reqStateAfter(error));
}

void LMQBoxRequests::postNeedUpdate()
{
    // Posting on the next main-loop turn lets observers run after the current answer has finished
    // its updates.
    core::MainLoop::main().post([] {
        core::NotificationCenter::defaultCenter().post(LMQAppState::kNeedUpdateDataNotification);
    });
}

// ---- Answers ---------------------------------------------------------------------------

std::shared_ptr<LMQBoxModel> LMQBoxRequests::nameListedBox(const LMQBoxNameModel& named)
{
    for (const auto& box : LMQAppState::sharedInstance()->getBoxArray()) {
        if (box->id() == named.id()) {
            box->setName(named.name());
            return box;
        }
    }
    return nullptr;
}

void LMQBoxRequests::addAnswer(LMQCodeKind kind, const std::string& code, std::shared_ptr<LMQBoxModel> added)
{
    // A typed code marks the box type 1 and a scanned one 0. The added box is marked connected.
    added->setType(kind == LMQCodeKindTyped ? 1 : 0);
    added->setQrcode_id(code);
    added->setStatus(1);

    auto state = LMQAppState::sharedInstance();
    bool known = false;
    // The answered box becomes the only connected one. If it is already listed, it keeps its
    // listed name and the new object is not added, so isNew is false.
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
    // The link always moves to the answered box, under the name it holds now.
    state->setCurLMQLink(LMQLinkTypeBox, 0, added->id(), added->name());
    postNeedUpdate();
    if (m_events.boxAdded)
        m_events.boxAdded(added, !known);
}

void LMQBoxRequests::connectAnswer(std::int64_t boxId)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    std::shared_ptr<LMQBoxModel> connected;
    std::vector<std::size_t> changed;
    // Each box gets status 1 when its id matches and 0 otherwise, and only boxes whose status
    // actually changed are reported. For example, switching from the box at position 0 to the box
    // at 2 reports {0, 2}.
    for (std::size_t position = 0; position < boxes.size(); ++position) {
        const auto& box = boxes[position];
        const std::int64_t status = box->id() == boxId ? 1 : 0;
        // With duplicate ids, the first matching box is the one linked.
        if (box->id() == boxId && !connected)
            connected = box;
        if (box->status() == status)
            continue;
        box->setStatus(status);
        changed.push_back(position);
    }
    // Changes are reported even when the connected box has left the list.
    if (m_events.boxesConnected)
        m_events.boxesConnected(changed);
    if (!connected) {
        // Gone from the list while the request was in flight: nothing to link.
        SK_LOG_WARN("connected box %lld is not listed any more", static_cast<long long>(boxId));
        return;
    }
    state->setCurLMQLink(LMQLinkTypeBox, 0, boxId, connected->name());
    postNeedUpdate();
    if (m_events.boxLinked)
        m_events.boxLinked();
}

void LMQBoxRequests::disconnectAnswer(std::int64_t boxId)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    // An unlisted box raises no event.
    if (const auto position = positionOfBox(boxes, boxId)) {
        boxes[*position]->setStatus(0);
        if (m_events.boxDisconnected)
            m_events.boxDisconnected(*position);
    }
    // The link is dropped and the screens are told whether or not the box was found.
    state->disconnectLMQLink(1);
    postNeedUpdate();
}

void LMQBoxRequests::deleteAnswer(std::int64_t boxId)
{
    auto state = LMQAppState::sharedInstance();
    const auto boxes = state->getBoxArray();
    if (const auto position = positionOfBox(boxes, boxId)) {
        // The status is cleared before removal, and the event gets the box's former position.
        boxes[*position]->setStatus(0);
        state->removeBoxM(boxes[*position]);
        if (m_events.boxRemoved)
            m_events.boxRemoved(*position);
    }
    // Only the linked box takes the link with it.
    auto link = state->getCurLMQLink();
    // The link is checked after removal; a link to another type of device or another box stays.
    if (link && link->linkType() == LMQLinkTypeBox && link->deviceID() == boxId) {
        state->disconnectLMQLink(1);
        postNeedUpdate();
    }
}

// ---- Waiting for the box list ---------------------------------------------------------

void LMQBoxRequests::awaitBoxList()
{
    // A valid timer means a wait is already running, so a second call starts no other.
    if (m_boxListTimer && m_boxListTimer->isValid())
        return;
    // The list is fetched on the manager's queue: look at its state now and
    // then every kBoxListPollInterval until it has arrived or failed. The
    // timer goes with this object, so it may use `this`.
    m_boxListTimer = core::Timer::scheduled(kBoxListPollInterval, true, [this](core::Timer& timer) {
        // Below LMQBoxListLoaded the list is still coming. From there on the timer stops and tells
        // the screen once.
        if (LMQAppState::sharedInstance()->linkBoxFlag() < LMQBoxListLoaded)
            return;
        timer.invalidate();
        if (m_events.boxListArrived)
            m_events.boxListArrived();
    });
    // When the list is ready already, firing at once reports it without waiting a poll interval,
    // and the callback invalidates the timer.
    if (LMQAppState::sharedInstance()->linkBoxFlag() >= LMQBoxListLoaded)
        m_boxListTimer->fire();
}
