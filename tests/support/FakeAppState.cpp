/*
 * Stands in for the application state. install creates one and registers it as LMQAppState's
 * shared instance, and uninstall clears that instance. It keeps boxes, the current link, the area,
 * the photo lists, play history and a set-top box id in memory behind m_lock. The uid, login state
 * and link flag are atomics. It counts login and retryTPhoto calls and records each photo passed
 * to writePhoto. logInWithBoxes builds a logged-in state with its box list from JSON in one step.
 */
#include "support/FakeAppState.h"

#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQSearchSourceModel.h"
#include "platform/core/Paths.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace test {

std::shared_ptr<FakeAppState> FakeAppState::install()
{
    std::shared_ptr<FakeAppState> state(new FakeAppState());
    LMQAppState::setSharedInstance(state);
    return state;
}

void FakeAppState::uninstall()
{
    LMQAppState::setSharedInstance(nullptr);
}

FakeAppState::FakeAppState()
    : m_fileRootPath(core::Paths::cachesDir() + "/")
    , m_link(LMQLink::create())
{
}

void FakeAppState::logInWithBoxes(const Json& boxes, std::int64_t uid)
{
    setUid(uid);
    setLoginState(LMQLoginStateDone);
    std::lock_guard lock(m_lock);
    m_boxes.clear();
    if (boxes.is_array()) {
        for (const Json& entry : boxes) {
            auto box = LMQBoxModel::fromJSON(entry);
            if (!box)
                continue;
            // A box with status 1 becomes the current link. Each call replaces the link and
            // empties the photo lists, so the last such box in the array wins.
            if (box->status() == 1)
                setCurLMQLink(LMQLinkTypeBox, 0, box->id(), box->name());
            // Entries that fromJSON rejects are skipped. addBoxM inserts at the front, so boxes
            // [A, B] end up stored as [B, A].
            addBoxM(box);
        }
    }
    setLinkBoxFlag(LMQBoxListLoaded);
}

void FakeAppState::setConditions(const Json& conditions)
{
    auto sources = LMQSearchSourceModel::listOf(conditions);
    std::lock_guard lock(m_lock);
    m_conditions = std::move(sources);
}

std::vector<std::shared_ptr<LMQPlayHistoryItemModel>> FakeAppState::playHistory() const
{
    std::lock_guard lock(m_lock);
    return m_playHistory;
}

std::vector<std::shared_ptr<LMQPhotoItemModel>> FakeAppState::writtenPhotos() const
{
    std::lock_guard lock(m_lock);
    return m_written;
}

Json FakeAppState::getReqHead() const
{
    Json head = Json::object();
    head["uid"] = m_uid.load();
    head["udid"] = kUdid;
    head["platform"] = "iphone";
    head["version"] = m_appVersion;
    head["channel"] = "1";
    std::lock_guard lock(m_lock);
    // When a box is linked, its id goes out as stbId. Otherwise the link's device id, which
    // follows the area, goes out as areaId.
    head[m_isLinkBox.load() ? "stbId" : "areaId"] = m_link->deviceID();
    return head;
}

void FakeAppState::login()
{
    ++m_loginCalls;
    // Any state ordered after Done goes back to None. The compare-exchange leaves alone a state
    // that changed in the meantime.
    LMQLoginState state = m_loginState.load();
    if (state > LMQLoginStateDone)
        m_loginState.compare_exchange_strong(state, LMQLoginStateNone);
}

std::vector<std::shared_ptr<LMQSearchSourceModel>> FakeAppState::conditions() const
{
    std::lock_guard lock(m_lock);
    return m_conditions;
}

std::shared_ptr<LMQLink> FakeAppState::getCurLMQLink() const
{
    std::lock_guard lock(m_lock);
    return m_link;
}

void FakeAppState::setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data)
{
    (void)dataID;
    std::lock_guard lock(m_lock);
    // Changing the link empties both the photo list and the upload queue.
    emptyPhotoListsLocked();
    m_link->setLinkType(static_cast<LMQLinkType>(type));
    m_link->setDeviceID(deviceID);
    m_link->setStrData(std::move(data));
    m_isLinkBox = type == LMQLinkTypeBox;
}

void FakeAppState::disconnectLMQLink(std::int32_t flag)
{
    std::lock_guard lock(m_lock);
    // flag 1 falls back to the saved area when its id is above 0. Anything else leaves no link,
    // with device id 0.
    if (flag == 1 && m_areaId.load() > 0)
        setCurLMQLink(LMQLinkTypeArea, 0, m_areaId.load(), m_areaName);
    else
        setCurLMQLink(LMQLinkTypeNone, 0, 0, "");
}

std::vector<std::shared_ptr<LMQBoxModel>> FakeAppState::getBoxArray() const
{
    std::lock_guard lock(m_lock);
    return m_boxes;
}

bool FakeAppState::addBoxM(const std::shared_ptr<LMQBoxModel>& box)
{
    // A null box is ignored but still reported as added.
    if (!box)
        return true;
    std::lock_guard lock(m_lock);
    // Boxes are matched by id. A known box keeps its object and takes the new status, name, QR
    // code id and type, so pointers held elsewhere see the update.
    auto known = std::find_if(m_boxes.begin(), m_boxes.end(),
        [&](const std::shared_ptr<LMQBoxModel>& listed) { return listed->id() == box->id(); });
    if (known == m_boxes.end()) {
        m_boxes.insert(m_boxes.begin(), box);
        return true;
    }
    (*known)->setStatus(box->status());
    (*known)->setName(box->name());
    (*known)->setQrcode_id(box->qrcode_id());
    (*known)->setType(box->type());
    return true;
}

bool FakeAppState::removeBoxM(const std::shared_ptr<LMQBoxModel>& box)
{
    std::lock_guard lock(m_lock);
    // Removal goes by pointer identity, unlike addBoxM's match by id, so an equal box parsed from
    // fresh JSON is not found.
    auto it = std::find(m_boxes.begin(), m_boxes.end(), box);
    if (it == m_boxes.end())
        return false;
    m_boxes.erase(it);
    return true;
}

std::string FakeAppState::getLinkBoxName() const
{
    std::lock_guard lock(m_lock);
    for (const auto& box : m_boxes) {
        if (box->id() == m_link->deviceID())
            return box->name();
    }
    return kUnknownBoxName;
}

std::string FakeAppState::areaName() const
{
    std::lock_guard lock(m_lock);
    return m_areaName;
}

void FakeAppState::setUserSet(std::int64_t areaId, std::string areaName)
{
    std::lock_guard lock(m_lock);
    m_areaId = areaId;
    m_areaName = std::move(areaName);
    // While a box is linked, the area is only saved. Otherwise the link's device id follows the
    // area.
    if (m_link->linkType() != LMQLinkTypeBox)
        m_link->setDeviceID(areaId);
}

void FakeAppState::addLocalPH(const std::shared_ptr<LMQPlayHistoryItemModel>& item)
{
    std::lock_guard lock(m_lock);
    m_playHistory.push_back(item);
}

std::string FakeAppState::stbid() const
{
    std::lock_guard lock(m_lock);
    return m_stbid;
}

void FakeAppState::setStbid(std::string stbid)
{
    std::lock_guard lock(m_lock);
    m_stbid = std::move(stbid);
    // The box id at the time of this call is remembered, so isStbidOfLink turns false once the
    // link moves to another box or away from boxes.
    if (m_isLinkBox.load())
        m_stbidLinkId = m_link->deviceID();
    else
        m_stbidLinkId.reset();
}

bool FakeAppState::isStbidOfLink() const
{
    std::lock_guard lock(m_lock);
    return m_isLinkBox.load() && m_stbidLinkId == m_link->deviceID();
}

std::string FakeAppState::linkBoxName() const
{
    std::lock_guard lock(m_lock);
    return m_linkBoxName;
}

void FakeAppState::setLinkBoxName(std::string name)
{
    std::lock_guard lock(m_lock);
    m_linkBoxName = std::move(name);
}

std::vector<std::shared_ptr<LMQPhotoItemModel>> FakeAppState::getPhotoArray() const
{
    std::lock_guard lock(m_lock);
    return m_photos;
}

void FakeAppState::clearPhotoArray()
{
    std::lock_guard lock(m_lock);
    m_photos.clear();
}

bool FakeAppState::addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    std::lock_guard lock(m_lock);
    m_photos.push_back(item);
    return false;
}

bool FakeAppState::delPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return false;
    std::lock_guard lock(m_lock);
    // Photos are matched by uploadId, so a different object with the same upload id is removed.
    auto it = std::find_if(m_photos.begin(), m_photos.end(),
        [&](const std::shared_ptr<LMQPhotoItemModel>& listed) { return listed->uploadId() == item->uploadId(); });
    if (it == m_photos.end())
        return false;
    m_photos.erase(it);
    return true;
}

std::vector<std::shared_ptr<LMQPhotoItemModel>> FakeAppState::getTPhotoArray()
{
    std::lock_guard lock(m_lock);
    return m_queue;
}

LMQPhotoWriteResult FakeAppState::writePhoto(const services::PhotoAsset& photo,
    const std::shared_ptr<LMQPhotoItemModel>& item)
{
    (void)photo;
    std::lock_guard lock(m_lock);
    m_written.push_back(item);
    // Every call is recorded first. With no stbid the result is NoBox, whatever m_writePhotoResult
    // holds, and only a Queued result adds the item to the queue.
    if (m_stbid.empty())
        return LMQPhotoWriteResult::NoBox;
    const LMQPhotoWriteResult result = m_writePhotoResult.load();
    if (result == LMQPhotoWriteResult::Queued)
        m_queue.push_back(item);
    return result;
}

void FakeAppState::insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    std::lock_guard lock(m_lock);
    m_photos.insert(m_photos.begin(), item);
}

void FakeAppState::queuePhoto(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    std::lock_guard lock(m_lock);
    m_queue.push_back(item);
}

bool FakeAppState::deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    std::lock_guard lock(m_lock);
    // Every occurrence of the pointer is removed, and true is returned even when none was there.
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), item), m_queue.end());
    return true;
}

bool FakeAppState::existLocalPhoto(const std::string& localPath) const
{
    std::lock_guard lock(m_lock);
    return std::any_of(m_queue.begin(), m_queue.end(),
        [&](const std::shared_ptr<LMQPhotoItemModel>& item) { return item->localPath() == localPath; });
}

void FakeAppState::clearTPhoto()
{
    std::lock_guard lock(m_lock);
    m_queue.clear();
}

void FakeAppState::retryTPhoto()
{
    ++m_retryCalls;
    std::lock_guard lock(m_lock);
    for (const auto& item : m_queue) {
        // Only items whose state is ordered after Done are set back to Waiting.
        if (item->state() > LMQPhotoStateDone)
            item->setState(LMQPhotoStateWaiting);
    }
}

void FakeAppState::emptyPhotoListsLocked()
{
    m_photos.clear();
    m_queue.clear();
}

} // namespace test
