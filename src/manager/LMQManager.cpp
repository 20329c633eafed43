/*
 * Holds the application state behind LMQAppState and drives the device's start-up against the API.
 * didCreate reads the saved settings, builds the upload queue and starts a timer on a serial
 * queue. Each tick turns the login state from none to requesting and sends the login. Once logged
 * in, it asks for the box list, and asks again after a doubling pause when that fails. Once the
 * list is loaded, it starts the next photo upload. Reply handlers write the uid, city, search
 * conditions and link back under the recursive lock, while the state integers are atomics changed
 * by compare-exchange, so two ticks cannot both start the same request.
 */
#include "manager/LMQManager.h"

#include "additions/DictionaryToString.h"
#include "additions/Global.h"
#include "additions/UIApplicationAdditions.h"
#include "manager/BoxListMerge.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQBoxListState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQLoginState.h"
#include "manager/LMQReplyFailure.h"
#include "manager/ScheduledLocationManager.h"
#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "model/LMQListBoxModel.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
#include "model/LMQSearchSourceModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Device.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/core/RunThenOnMain.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WeakCall.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace {

// Keys of the saved settings: the uid from the login, the city chosen in settings with its name
// and the flag that it was chosen, the Wi-Fi setting, and the two coordinate strings sendLogin
// adds to the login head.
constexpr const char* kUserIdKey = "lmq_user_id";
constexpr const char* kCityIdKey = "user_set_cityid";
constexpr const char* kCityNameKey = "user_set_cityname";
constexpr const char* kUserSetFlagKey = "user_set_flag";
constexpr const char* kWifiKey = "config_wifi";
constexpr const char* kLatitudeKey = "latitude";
constexpr const char* kLongitudeKey = "longitude";

// Names used only in the link log lines: a box, an area (logged as city), and any other type as
// none.
const char* linkTypeName(std::int32_t type)
{
    switch (type) {
    case LMQLinkTypeBox: return "box";
    case LMQLinkTypeArea: return "city";
    default: return "none";
    }
}

} // namespace

// A function-local static, so the first caller from any thread builds the manager and the language
// runs that initialisation once even when threads race.
std::shared_ptr<LMQManager> LMQManager::sharedInstance()
{
    // Never destroyed: the queue thread and late replies may still reach it
    // while the process ends.
    static auto* instance = new std::shared_ptr<LMQManager>(adopt(new LMQManager(true)));
    return *instance;
}

// The false flag makes didCreate skip both the logging setup and the log file output, so a test's
// manager leaves the process's logging alone.
std::shared_ptr<LMQManager> LMQManager::create()
{
    return adopt(new LMQManager(false));
}

// The link object is made here, so it exists before any operation runs; every link change mutates
// it in place and never replaces it.
LMQManager::LMQManager(bool configureLogging)
    : m_configureLogging(configureLogging)
    , m_curLinkObject(LMQLink::create())
{
}

LMQManager::~LMQManager()
{
    // Cancelled first so no further tick is scheduled while the members are torn down.
    if (m_managerSourceTimer)
        m_managerSourceTimer->cancel();
    // The location sampler's timers belong to the main loop: let it go there.
    if (m_scheduledLocationManager && !core::MainLoop::main().isMainThread())
        core::MainLoop::main().post([sampler = std::move(m_scheduledLocationManager)] {});
}

void LMQManager::didCreate()
{
    Creatable::didCreate();
    if (m_configureLogging)
        core::Logging::setup(core::LogLevel::Info);
    readSettings();
    // Read before it is marked: m_isFristRun keeps whether this launch was the first, even after
    // setNotFirstRun records that it no longer is.
    m_isFristRun = isFirstRun();
    setNotFirstRun();
    if (m_configureLogging)
        core::Logging::addFileOutput(core::Paths::join(core::Paths::cachesDir(), "logs"));
    const auto weak = weakSelf(this);
    // The upload queue reports a photo the server already had through insertPhotoItem, bound
    // weakly so a report that comes after the manager is gone does nothing.
    m_uploadQueue = LMQUploadQueue::create({ .alreadyOnServer = core::weakCall(weak, &LMQManager::insertPhotoItem) });
    m_appVersion = core::Device::appShortVersion();
    m_buildVersion = core::Device::buildVersion();
    // The tick starts last, once the settings and the upload queue it reads exist.
    startTimer();

    // Stored under the lock because this runs later, on the thread postToOwner picks, while other
    // threads may already be using the manager.
    core::postToOwner(weak, [](LMQManager& self) {
        auto sampler = ScheduledLocationManager::create();
        sampler->getUserLocationWithInterval(kLocationInterval);
        std::lock_guard lock(self.m_lock);
        self.m_scheduledLocationManager = std::move(sampler);
    });
}

void LMQManager::readSettings()
{
    auto& defaults = core::UserDefaults::standard();
    // Only a positive saved uid counts; zero or a missing key leaves m_uid at 0, and the first
    // login then sends 0.
    if (auto uid = defaults.integerForKey(kUserIdKey); uid && *uid > 0)
        m_uid = *uid;
    // The city is restored only when both its id and its name were saved; one without the other
    // leaves the city and the user-set flag unset.
    if (defaults.hasKey(kCityIdKey) && defaults.hasKey(kCityNameKey)) {
        m_areaId = defaults.integerForKey(kCityIdKey).value_or(0);
        m_areaName = defaults.stringForKey(kCityNameKey).value_or("");
        m_userSetFlag = defaults.boolForKey(kUserSetFlagKey).value_or(false);
    }
    // A missing Wi-Fi key reads as false here, overriding the member's default of true.
    m_isWifi = defaults.boolForKey(kWifiKey).value_or(false);
}

void LMQManager::startTimer()
{
    m_managerQueue = core::DispatchQueue::createSerial(kQueueLabel);
    // Ticks run on the manager's own serial queue, so two never overlap; the target is weak, so
    // the timer does not keep the manager alive.
    m_managerSourceTimer = m_managerQueue->timerSource(kTickInterval, core::weakTarget(weakSelf(this), &LMQManager::tick));
}

void LMQManager::stop()
{
    if (m_managerSourceTimer)
        m_managerSourceTimer->cancel();
    // The empty sync waits for a tick that is already running to finish. It is skipped on the
    // queue itself, where a sync could never return.
    if (m_managerQueue && !m_managerQueue->isCurrent())
        m_managerQueue->sync([] {});
}

// ---- State ------------------------------------------------------------------

void LMQManager::login()
{
    // Only the failure states 3 and 4 go back to none. The compare-exchange leaves alone a state
    // that a reply changed meanwhile, and it never touches a login that is in flight or done.
    std::int64_t state = m_userLoginFlag.load();
    if (state > LMQLoginStateDone)
        m_userLoginFlag.compare_exchange_strong(state, LMQLoginStateNone);
}

std::string LMQManager::areaName() const
{
    std::lock_guard lock(m_lock);
    return m_areaName;
}

std::vector<std::shared_ptr<LMQSearchSourceModel>> LMQManager::conditions() const
{
    std::lock_guard lock(m_lock);
    return m_conditions;
}

std::string LMQManager::linkBoxName() const
{
    std::lock_guard lock(m_lock);
    return m_linkBoxName;
}

void LMQManager::setLinkBoxName(std::string name)
{
    std::lock_guard lock(m_lock);
    m_linkBoxName = std::move(name);
}

void LMQManager::setStbid(std::string stbid)
{
    std::lock_guard lock(m_lock);
    // Records which box was linked when the number was set, so isStbidOfLink can tell later
    // whether the number still belongs to the current link; with no box linked, the record is
    // cleared.
    if (m_isLinkBox.load())
        m_stbidLinkId = m_curLinkObject->deviceID();
    else
        m_stbidLinkId.reset();
    m_uploadQueue->setStbid(std::move(stbid));
}

bool LMQManager::isStbidOfLink() const
{
    std::lock_guard lock(m_lock);
    // True only while a box is linked and it is the box recorded by setStbid; an empty record
    // never equals a device id.
    return m_isLinkBox.load() && m_stbidLinkId == m_curLinkObject->deviceID();
}

// ---- Request head -------------------------------------------------------------

Json LMQManager::getReqHead() const
{
    Json head = Json::object();
    // The fields that need no lock are filled first; only the link is read under the lock.
    head["uid"] = m_uid.load();
    head["udid"] = Global::uniqueIdentifier();
    head["platform"] = "iphone";
    head["version"] = m_appVersion;
    head["channel"] = "1";
    std::lock_guard lock(m_lock);
    // The link's device id goes out as stbId for a box and as areaId otherwise, so after
    // disconnectLMQLink with no city the head carries areaId 0.
    if (m_isLinkBox)
        head["stbId"] = m_curLinkObject->deviceID();
    else
        head["areaId"] = m_curLinkObject->deviceID();
    return head;
}

// ---- Link -------------------------------------------------------------------

std::shared_ptr<LMQLink> LMQManager::getCurLMQLink() const
{
    std::lock_guard lock(m_lock);
    return m_curLinkObject;
}

void LMQManager::clearPhotoListsLocked()
{
    // Both lists belong to the old link, which is why every link change empties them first.
    m_photoArray.clear();
    m_uploadQueue->emptyInMemory();
}

void LMQManager::setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data)
{
    (void)dataID;
    std::lock_guard lock(m_lock);
    clearPhotoListsLocked();
    m_curLinkObject->setLinkType(static_cast<LMQLinkType>(type));
    m_curLinkObject->setDeviceID(deviceID);
    m_curLinkObject->setStrData(std::move(data));
    // m_isLinkBox follows the type, so getReqHead and isStbidOfLink can read it; any type other
    // than box counts as not linked.
    m_isLinkBox = type == LMQLinkTypeBox;
    SK_LOG_INFO("link: %s %lld %s", linkTypeName(type), static_cast<long long>(deviceID),
        m_curLinkObject->strData().c_str());
}

void LMQManager::disconnectLMQLink(std::int32_t flag)
{
    std::lock_guard lock(m_lock);
    clearPhotoListsLocked();
    // A city is restored only when flag is 1 and m_areaId is positive. For example, flag 1 with
    // areaId 0 still ends with no link and device id 0.
    if (flag == 1 && m_areaId > 0) {
        m_curLinkObject->setLinkType(LMQLinkTypeArea);
        m_curLinkObject->setDeviceID(m_areaId);
        m_curLinkObject->setStrData(m_areaName);
    } else {
        m_curLinkObject->setLinkType(LMQLinkTypeNone);
        m_curLinkObject->setDeviceID(0);
        m_curLinkObject->setStrData("");
    }
    m_isLinkBox = false;
    SK_LOG_INFO("link: %s %lld", linkTypeName(m_curLinkObject->linkType()),
        static_cast<long long>(m_curLinkObject->deviceID()));
}

// ---- Boxes --------------------------------------------------------------------

std::vector<std::shared_ptr<LMQBoxModel>> LMQManager::getBoxArray() const
{
    std::lock_guard lock(m_lock);
    return m_boxDArray;
}

bool LMQManager::addBoxM(const std::shared_ptr<LMQBoxModel>& box)
{
    addBoxes({ box });
    return true;
}

void LMQManager::addBoxes(const std::vector<std::shared_ptr<LMQBoxModel>>& boxes)
{
    std::lock_guard lock(m_lock);
    mergeBoxes(m_boxDArray, boxes);
}

bool LMQManager::removeBoxM(const std::shared_ptr<LMQBoxModel>& box)
{
    std::lock_guard lock(m_lock);
    // Matched by pointer, not by id: an equal box object from another list is not removed.
    auto it = std::find(m_boxDArray.begin(), m_boxDArray.end(), box);
    if (it == m_boxDArray.end())
        return false;
    m_boxDArray.erase(it);
    return true;
}

void LMQManager::clearBoxA()
{
    std::lock_guard lock(m_lock);
    m_boxDArray.clear();
}

std::string LMQManager::getLinkBoxName() const
{
    std::lock_guard lock(m_lock);
    // The first listed box whose id equals the link's device id gives the name. No match,
    // including an empty list, gives kUnknownBoxName.
    for (const auto& box : m_boxDArray) {
        if (box->id() == m_curLinkObject->deviceID())
            return box->name();
    }
    return kUnknownBoxName;
}

// ---- Settings -------------------------------------------------------------------

void LMQManager::setUserSet(std::int64_t areaId, std::string areaName)
{
    bool linkChanged = false;
    {
        std::lock_guard lock(m_lock);
        m_areaId = areaId;
        m_areaName = std::move(areaName);
        // The link follows the city only while it is not a box, and only its device id changes
        // here; its type and text stay as they were.
        if (m_curLinkObject->linkType() != LMQLinkTypeBox) {
            m_curLinkObject->setDeviceID(areaId);
            linkChanged = true;
        }
    }
    // Posted after the lock is released and on the main loop, so observers never run under the
    // manager's lock.
    if (linkChanged) {
        core::MainLoop::main().post(
            [] { core::NotificationCenter::defaultCenter().post(kNeedUpdateDataNotification); });
    }
    auto& defaults = core::UserDefaults::standard();
    defaults.setInteger(kCityIdKey, areaId);
    // Read back through areaName() because the argument was moved into m_areaName above.
    defaults.setString(kCityNameKey, this->areaName());
    // With this flag set, later logins keep this city instead of the area the server names.
    defaults.setBool(kUserSetFlagKey, true);
    defaults.synchronize();
}

void LMQManager::setUserWifi(bool isWifi)
{
    m_isWifi = isWifi;
    auto& defaults = core::UserDefaults::standard();
    defaults.setBool(kWifiKey, isWifi);
    defaults.synchronize();
}

// ---- The tick -------------------------------------------------------------------

void LMQManager::tick()
{
    // The compare-exchange turns none into requesting once, so only one tick sends the login; its
    // reply later sets done or a failure state.
    std::int64_t expected = LMQLoginStateNone;
    if (m_userLoginFlag.compare_exchange_strong(expected, LMQLoginStateRequesting))
        sendLogin();

    if (m_userLoginFlag.load() == LMQLoginStateDone)
        askForBoxListWhenDue();

    // Uploads start only while logged in and with the box list loaded; a list that is loading or
    // failed holds them back.
    if (m_userLoginFlag.load() == LMQLoginStateDone && m_linkBoxFlag.load() == LMQBoxListLoaded)
        m_uploadQueue->startNextUpload();
}

void LMQManager::askForBoxListWhenDue()
{
    std::int64_t expected = LMQBoxListNone;
    if (m_linkBoxFlag.compare_exchange_strong(expected, LMQBoxListLoading)) {
        getBoxList();
        return;
    }
    // Uploads wait for the box list, so a failed one is asked for again.
    if (expected != LMQBoxListFailed || core::Clock::sharedInstance()->now() < m_boxListRetryAt.load())
        return;
    // A second exchange, from failed to loading, keeps a state changed meanwhile from being
    // overwritten.
    if (m_linkBoxFlag.compare_exchange_strong(expected, LMQBoxListLoading)) {
        SK_LOG_INFO("box list: asking again");
        getBoxList();
    }
}

void LMQManager::retryBoxList()
{
    // A retry time of 0 makes the next tick's clock check pass at once. The pause is not reset, so
    // a later failure still waits the doubled pause.
    if (m_linkBoxFlag.load() == LMQBoxListFailed)
        m_boxListRetryAt = 0;
}

void LMQManager::sendLogin()
{
    Json head = getReqHead();
    auto& defaults = core::UserDefaults::standard();
    auto latitude = defaults.stringForKey(kLatitudeKey);
    auto longitude = defaults.stringForKey(kLongitudeKey);
    // The location is added only when both coordinates were saved.
    if (latitude && longitude) {
        head["latitude"] = *latitude;
        head["longitude"] = *longitude;
    }
    Json feature = Json::object();
    feature["model"] = Global::model();
    feature["deviceVersion"] = core::Device::systemVersion();
    feature["deviceName"] = Global::deviceName();
    Json body = Json::object();
    body["feature"] = feature;

    SK_LOG_INFO("device login: uid %lld", static_cast<long long>(m_uid.load()));
    const auto weak = weakSelf(this);
    // Both callbacks hold the manager weakly, so a reply that arrives after it is gone is dropped.
    LMQHttpAdepter::create()->requesetData(LMQTypeNewUser, envelopeText(head, body),
        core::weakCall(weak, [](LMQManager& self, const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            self.handleLoginReply(reply);
        }),
        core::weakCall(weak, [](LMQManager& self, const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            self.handleLoginFailure(error);
        }));
}

// Read value by value on purpose, not mapped through a record: a value of the
// wrong kind is skipped and the others still count ("uid" as a text is no
// uid, and does not cost the box the reply names), and a value left out keeps
// the one from before, which a record's empty field could not tell apart.
void LMQManager::handleLoginReply(const Json& body)
{
    // A body that is not an object ends in state 4, which login() turns back to none for another
    // try.
    if (!body.is_object()) {
        SK_LOG_ERROR("device login: the reply body is not an object");
        m_userLoginFlag = LMQLoginStateBadReply;
        return;
    }
    if (auto uid = body.find("uid"); uid != body.end()) {
        // A uid that cannot be read as a number keeps the previous one and is not saved.
        if (auto value = core::numbers::int64Truncated(*uid)) {
            m_uid = *value;
            auto& defaults = core::UserDefaults::standard();
            defaults.setInteger(kUserIdKey, *value);
            defaults.synchronize();
        }
    }
    // The server's city is taken only while the user has not chosen one in settings.
    if (!m_userSetFlag) {
        if (auto area = body.find("areaId"); area != body.end()) {
            if (auto value = core::numbers::int64Truncated(*area))
                m_areaId = *value;
        }
        if (auto name = body.find("areaName"); name != body.end() && name->is_string()) {
            std::lock_guard lock(m_lock);
            m_areaName = name->get<std::string>();
        }
    }
    if (auto list = body.find("conditions"); list != body.end() && list->is_array()) {
        auto sources = LMQSearchSourceModel::listOf(*list);
        std::lock_guard lock(m_lock);
        m_conditions = std::move(sources);
    }
    if (auto stb = body.find("stbId"); stb != body.end()) {
        auto stbId = core::numbers::int64Truncated(*stb);
        // A positive stbId links the phone to that box. The box is named by stbName when the reply
        // has one, else by the name set before; zero or a negative id leaves the link as it was.
        if (stbId && *stbId > 0) {
            if (auto name = body.find("stbName"); name != body.end() && name->is_string())
                setLinkBoxName(name->get<std::string>());
            setCurLMQLink(LMQLinkTypeBox, 0, *stbId, linkBoxName());
        }
    }
    // With a city chosen in settings and no box linked, the link becomes that city; without the
    // flag, the server's area is stored but the link is not changed here.
    if (m_userSetFlag) {
        std::lock_guard lock(m_lock);
        if (m_curLinkObject->linkType() != LMQLinkTypeBox) {
            m_curLinkObject->setLinkType(LMQLinkTypeArea);
            m_curLinkObject->setDeviceID(m_areaId);
            m_curLinkObject->setStrData(m_areaName);
            SK_LOG_INFO("link: city %lld %s", static_cast<long long>(m_areaId.load()), m_areaName.c_str());
        }
    }
    if (auto update = body.find("update"); update != body.end() && update->is_object())
        core::NotificationCenter::defaultCenter().post(kUpdateVersionNotification, this, *update);
    // Done is set last, so a tick that sees it finds the uid, city and link already in place.
    m_userLoginFlag = LMQLoginStateDone;
    SK_LOG_INFO("device login ok: uid %lld, area %lld", static_cast<long long>(m_uid.load()),
        static_cast<long long>(m_areaId.load()));
}

void LMQManager::handleLoginFailure(const core::Error& error)
{
    // State 3 keeps the tick from logging in again until login() resets it.
    m_userLoginFlag = LMQLoginStateFailed;
    SK_LOG_ERROR("LMQTypeNewUser = %s", errorLogText(error).c_str());
}

void LMQManager::getBoxList()
{
    const auto weak = weakSelf(this);
    // The reply is read as an LMQListBoxModel record, and both callbacks hold the manager weakly.
    LMQHttpAdepter::create()->requestRecord<LMQListBoxModel>(LMQTypeGetBoxList, envelopeText(getReqHead(), Json::object()),
        core::weakCall(weak, &LMQManager::handleBoxListReply), core::weakCall(weak, &LMQManager::handleBoxListFailure));
}

void LMQManager::handleBoxListFailure(const core::Error& error)
{
    // This case is not counted as a failure: the box list is cleared and marked loaded, which also
    // lets uploads start.
    if (isEmptyOrUnreadable(replyFailureOf(error))) {
        // A reply that holds no box list is a list without boxes.
        SK_LOG_INFO("box list: no list in the reply (%s)", errorLogText(error).c_str());
        handleBoxListReply(nullptr);
        return;
    }
    // Each failure waits the current pause and stores the doubled one, capped at
    // kBoxListLongestPause. Starting from 2 seconds, the waits go 2, 4, 8, 16, 32, 60, 60.
    const double pause = m_boxListPause.load();
    m_boxListPause = std::min(pause * 2, kBoxListLongestPause);
    // The time first: a tick that sees the failure sees when to ask again.
    m_boxListRetryAt = core::Clock::sharedInstance()->now() + pause;
    m_linkBoxFlag = LMQBoxListFailed;
    SK_LOG_ERROR("box list failed: %s; asking again in %g s", errorLogText(error).c_str(), pause);
}

void LMQManager::handleBoxListReply(const std::shared_ptr<LMQListBoxModel>& list)
{
    // Emptied first, so boxes the server no longer lists are dropped.
    clearBoxA();
    // Linked and listed in one pass each.
    const auto boxes = list ? list->list().records() : std::vector<std::shared_ptr<LMQBoxModel>> {};
    // Of several boxes marked connected, the last one is the link. A list
    // asked for again after a failure may name the box that is linked
    // already: its album and upload queue stay as they are.
    auto connected = std::find_if(boxes.rbegin(), boxes.rend(),
        [](const std::shared_ptr<LMQBoxModel>& box) { return box->status() == 1; });
    if (connected != boxes.rend()) {
        std::lock_guard lock(m_lock);
        if (m_isLinkBox && m_curLinkObject->deviceID() == (*connected)->id())
            m_curLinkObject->setStrData((*connected)->name());
        else
            setCurLMQLink(LMQLinkTypeBox, 0, (*connected)->id(), (*connected)->name());
    }
    // The boxes are merged after the link is settled, one pass over the records.
    addBoxes(boxes);
    // A list that came in resets the pause, so the next failure waits the first pause again.
    m_boxListPause = kBoxListFirstPause;
    // Set after the list and the link are in place, so the tick that starts uploads sees both.
    m_linkBoxFlag = LMQBoxListLoaded;
    auto link = getCurLMQLink();
    SK_LOG_INFO("box list: %zu boxes; link %s %lld", getBoxArray().size(), linkTypeName(link->linkType()),
        static_cast<long long>(link->deviceID()));
}

// ---- Play history ----------------------------------------------------------------

void LMQManager::addLocalPH(const std::shared_ptr<LMQPlayHistoryItemModel>& item)
{
    if (!item || item->id().empty() || item->source().empty() || item->title().empty()) {
        SK_LOG_ERROR("play history record without id, source or title: not kept");
        return;
    }
    // Stored locally before the request goes out, so the record is kept even when the send fails.
    LMQDBManager::addPlayHistory(*item);

    Json body = Json::object();
    body["id"] = item->id();
    body["source"] = item->source();
    body["title"] = item->title();
    // Empty codes are left out of the body rather than sent as empty strings; cateId and playTime
    // are always sent.
    if (!item->rateCode().empty())
        body["rateCode"] = item->rateCode();
    if (!item->seriesCode().empty())
        body["seriesCode"] = item->seriesCode();
    body["cateId"] = item->cateId();
    body["playTime"] = item->playTime();

    // The answer is only logged, whatever its body: no record is read from it.
    LMQHttpAdepter::create()->requesetData(
        LMQTypeAddPlayHistory, envelopeText(getReqHead(), body),
        [](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            SK_LOG_INFO("history/add: %s", toString(reply).c_str());
        },
        [](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            SK_LOG_ERROR("history/add failed: %s", errorLogText(error).c_str());
        });
}

// ---- Album list -------------------------------------------------------------------

std::vector<std::shared_ptr<LMQPhotoItemModel>> LMQManager::getPhotoArray() const
{
    std::lock_guard lock(m_lock);
    return m_photoArray;
}

void LMQManager::clearPhotoArray()
{
    std::lock_guard lock(m_lock);
    // Only the album list is emptied; the upload queue is left as it is, unlike a link change.
    m_photoArray.clear();
}

bool LMQManager::addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    // A null item is ignored; duplicates are not checked here, unlike insertPhotoItem.
    if (!item)
        return false;
    std::lock_guard lock(m_lock);
    m_photoArray.push_back(item);
    return false;
}

bool LMQManager::insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return false;
    // The photo is the server's now: it enters the album as a server entry
    // (its local copy is already gone), once. Its picture's address comes
    // with the album's next list.
    auto entry = std::make_shared<LMQPhotoItemModel>();
    entry->setUploadId(item->uploadId());
    entry->setServerPath(item->serverPath());
    entry->setIsLocal(false);
    std::lock_guard lock(m_lock);
    // The check and the insert run under one lock, so two reports of the same uploadId add one
    // entry.
    const bool listed = std::any_of(m_photoArray.begin(), m_photoArray.end(),
        [&](const std::shared_ptr<LMQPhotoItemModel>& photo) { return photo->uploadId() == entry->uploadId(); });
    if (!listed)
        m_photoArray.insert(m_photoArray.begin(), entry);
    return false;
}

bool LMQManager::delPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return false;
    std::lock_guard lock(m_lock);
    // Matched by uploadId, not by object, so another object of the same upload removes the entry;
    // only the first match goes.
    auto it = std::find_if(m_photoArray.begin(), m_photoArray.end(),
        [&](const std::shared_ptr<LMQPhotoItemModel>& listed) { return listed->uploadId() == item->uploadId(); });
    if (it == m_photoArray.end())
        return false;
    m_photoArray.erase(it);
    return true;
}
