#include "manager/LMQManager.h"

#include "additions/DictionaryToString.h"
#include "additions/Global.h"
#include "additions/NSDataCRC.h"
#include "additions/UIApplicationAdditions.h"
#include "manager/BoxListMerge.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQBoxListState.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpAdepter.h"
#include "manager/LMQLoginState.h"
#include "manager/LMQUploadTask.h"
#include "manager/ScheduledLocationManager.h"
#include "model/LMQBoxModel.h"
#include "model/LMQLink.h"
#include "model/LMQListBoxModel.h"
#include "model/LMQPhotoItemModel.h"
#include "model/LMQPlayHistoryItemModel.h"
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
#include "platform/core/UserDefaults.h"
#include "platform/services/PhotoAsset.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <exception>

namespace {

constexpr const char* kUserIdKey = "lmq_user_id";
constexpr const char* kPhotoIndexKey = "lmq_photo_index";
constexpr const char* kCityIdKey = "user_set_cityid";
constexpr const char* kCityNameKey = "user_set_cityname";
constexpr const char* kUserSetFlagKey = "user_set_flag";
constexpr const char* kWifiKey = "config_wifi";
constexpr const char* kLatitudeKey = "latitude";
constexpr const char* kLongitudeKey = "longitude";

std::string lowerCase(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text after the first "ext=" up to the next '&'; the whole URL when it
// names no extension.
std::string extensionOf(const std::string& lowerURL)
{
    auto at = lowerURL.find("ext=");
    if (at == std::string::npos)
        return lowerURL;
    auto start = at + 4;
    auto end = lowerURL.find('&', start);
    return lowerURL.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

const char* linkTypeName(std::int32_t type)
{
    switch (type) {
    case LMQLinkTypeBox: return "box";
    case LMQLinkTypeArea: return "city";
    default: return "none";
    }
}

} // namespace

std::shared_ptr<LMQManager> LMQManager::sharedInstance()
{
    // Never destroyed: the queue thread and late replies may still reach it
    // while the process ends.
    static auto* instance = [] {
        auto* holder = new std::shared_ptr<LMQManager>(new LMQManager());
        (*holder)->init(true);
        return holder;
    }();
    return *instance;
}

std::shared_ptr<LMQManager> LMQManager::create()
{
    std::shared_ptr<LMQManager> manager(new LMQManager());
    manager->init(false);
    return manager;
}

LMQManager::LMQManager()
    : m_curLinkObject(LMQLink::create())
    , m_conditions(std::make_unique<Json>(Json::array()))
{
}

LMQManager::~LMQManager()
{
    if (m_managerSourceTimer)
        m_managerSourceTimer->cancel();
    // The location sampler's timers belong to the main loop: let it go there.
    if (m_scheduledLocationManager && !core::MainLoop::main().isMainThread())
        core::MainLoop::main().post([sampler = std::move(m_scheduledLocationManager)] {});
}

void LMQManager::init(bool configureLogging)
{
    if (configureLogging)
        core::Logging::setup(core::LogLevel::Info);
    readSettings();
    m_isFristRun = isFirstRun();
    setNotFirstRun();
    if (configureLogging)
        core::Logging::addFileOutput(core::Paths::join(core::Paths::cachesDir(), "logs"));
    createFolders();
    // An upload cut short by the last exit waits again.
    LMQDBManager::updateSql("update lmq_photo set state=0 where state=1");
    m_appVersion = core::Device::appShortVersion();
    m_buildVersion = core::Device::buildVersion();
    getTPhotoArray();
    startTimer();

    std::weak_ptr<LMQManager> weak = weak_from_this();
    core::MainLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        auto sampler = ScheduledLocationManager::create();
        sampler->getUserLocationWithInterval(kLocationInterval);
        std::lock_guard lock(self->m_lock);
        self->m_scheduledLocationManager = std::move(sampler);
    });
}

void LMQManager::readSettings()
{
    auto& defaults = core::UserDefaults::standard();
    if (auto uid = defaults.integerForKey(kUserIdKey); uid && *uid > 0)
        m_uid = *uid;
    if (auto index = defaults.integerForKey(kPhotoIndexKey); index && *index > 0)
        m_photoIndex = *index;
    if (defaults.hasKey(kCityIdKey) && defaults.hasKey(kCityNameKey)) {
        m_areaId = defaults.integerForKey(kCityIdKey).value_or(0);
        m_areaName = defaults.stringForKey(kCityNameKey).value_or("");
        m_userSetFlag = defaults.boolForKey(kUserSetFlagKey).value_or(false);
    }
    m_isWifi = defaults.boolForKey(kWifiKey).value_or(false);
}

void LMQManager::createFolders()
{
    m_fileRootPath = core::Paths::cachesDir();
    if (m_fileRootPath.empty() || m_fileRootPath.back() != '/')
        m_fileRootPath.push_back('/');
    for (const std::string& folder : { m_fileRootPath + "lmq/", m_fileRootPath + m_strPhotoDir }) {
        if (core::Paths::fileExists(folder))
            continue;
        std::string error;
        if (!core::Paths::createDirectory(folder, true, &error))
            SK_LOG_ERROR("%s is create fail (%s)", folder.c_str(), error.c_str());
    }
}

void LMQManager::startTimer()
{
    m_managerQueue = core::DispatchQueue::createSerial(kQueueLabel);
    std::weak_ptr<LMQManager> weak = weak_from_this();
    m_managerSourceTimer = m_managerQueue->timerSource(kTickInterval, [weak] {
        if (auto self = weak.lock())
            self->tick();
    });
}

void LMQManager::stop()
{
    if (m_managerSourceTimer)
        m_managerSourceTimer->cancel();
    if (m_managerQueue && !m_managerQueue->isCurrent())
        m_managerQueue->sync([] {});
}

// ---- State ------------------------------------------------------------------

void LMQManager::login()
{
    std::int64_t state = m_userLoginFlag.load();
    if (state > LMQLoginStateDone)
        m_userLoginFlag.compare_exchange_strong(state, LMQLoginStateNone);
}

std::string LMQManager::areaName() const
{
    std::lock_guard lock(m_lock);
    return m_areaName;
}

Json LMQManager::conditions() const
{
    std::lock_guard lock(m_lock);
    return *m_conditions;
}

std::string LMQManager::stbid() const
{
    std::lock_guard lock(m_lock);
    return m_stbid;
}

void LMQManager::setStbid(std::string stbid)
{
    std::lock_guard lock(m_lock);
    // The queue in memory belongs to one box: another box's queue is read
    // from the store when it is next asked for.
    if (stbid != m_stbid)
        m_photoTaskArray.clear();
    m_stbid = std::move(stbid);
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

std::shared_ptr<LMQUploadTask> LMQManager::uploadTask() const
{
    std::lock_guard lock(m_lock);
    return m_uploadTask;
}

// ---- Request head -------------------------------------------------------------

Json LMQManager::getReqHead() const
{
    Json head = Json::object();
    head["uid"] = m_uid.load();
    head["udid"] = Global::uniqueIdentifier();
    head["platform"] = "iphone";
    head["version"] = m_appVersion;
    head["channel"] = "1";
    std::lock_guard lock(m_lock);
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
    m_photoArray.clear();
    m_photoTaskArray.clear();
}

void LMQManager::setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data)
{
    (void)dataID;
    std::lock_guard lock(m_lock);
    clearPhotoListsLocked();
    m_curLinkObject->setLinkType(static_cast<LMQLinkType>(type));
    m_curLinkObject->setDeviceID(deviceID);
    m_curLinkObject->setStrData(std::move(data));
    m_isLinkBox = type == LMQLinkTypeBox;
    SK_LOG_INFO("link: %s %lld %s", linkTypeName(type), static_cast<long long>(deviceID),
        m_curLinkObject->strData().c_str());
}

void LMQManager::disconnectLMQLink(std::int32_t flag)
{
    std::lock_guard lock(m_lock);
    clearPhotoListsLocked();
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
        if (m_curLinkObject->linkType() != LMQLinkTypeBox) {
            m_curLinkObject->setDeviceID(areaId);
            linkChanged = true;
        }
    }
    if (linkChanged) {
        core::MainLoop::main().post(
            [] { core::NotificationCenter::defaultCenter().post(kNeedUpdateDataNotification); });
    }
    auto& defaults = core::UserDefaults::standard();
    defaults.setInteger(kCityIdKey, areaId);
    defaults.setString(kCityNameKey, this->areaName());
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
    std::int64_t expected = LMQLoginStateNone;
    if (m_userLoginFlag.compare_exchange_strong(expected, LMQLoginStateRequesting))
        sendLogin();

    if (m_userLoginFlag.load() == LMQLoginStateDone)
        askForBoxListWhenDue();

    startNextUpload();
}

void LMQManager::askForBoxListWhenDue()
{
    std::int64_t expected = LMQBoxListNone;
    if (m_linkBoxFlag.compare_exchange_strong(expected, LMQBoxListLoading)) {
        getBoxList();
        return;
    }
    // Uploads wait for the box list, so a failed one is asked for again.
    if (expected != LMQBoxListFailed || core::Clock::current()->now() < m_boxListRetryAt.load())
        return;
    if (m_linkBoxFlag.compare_exchange_strong(expected, LMQBoxListLoading)) {
        SK_LOG_INFO("box list: asking again");
        getBoxList();
    }
}

void LMQManager::retryBoxList()
{
    if (m_linkBoxFlag.load() == LMQBoxListFailed)
        m_boxListRetryAt = 0;
}

void LMQManager::sendLogin()
{
    Json head = getReqHead();
    auto& defaults = core::UserDefaults::standard();
    auto latitude = defaults.stringForKey(kLatitudeKey);
    auto longitude = defaults.stringForKey(kLongitudeKey);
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
    std::weak_ptr<LMQManager> weak = weak_from_this();
    LMQHttpAdepter::create()->requesetData(
        LMQTypeNewUser, envelopeText(head, body),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->handleLoginReply(reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            if (auto self = weak.lock())
                self->handleLoginFailure(error);
        });
}

void LMQManager::handleLoginReply(const Json& body)
{
    try {
        if (!body.is_object()) {
            SK_LOG_ERROR("device login: the reply body is not an object");
            m_userLoginFlag = LMQLoginStateBadReply;
            return;
        }
        if (auto uid = body.find("uid"); uid != body.end()) {
            if (auto value = core::numbers::int64Truncated(*uid)) {
                m_uid = *value;
                auto& defaults = core::UserDefaults::standard();
                defaults.setInteger(kUserIdKey, *value);
                defaults.synchronize();
            }
        }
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
            std::lock_guard lock(m_lock);
            *m_conditions = *list;
        }
        if (auto stb = body.find("stbId"); stb != body.end()) {
            auto stbId = core::numbers::int64Truncated(*stb);
            if (stbId && *stbId > 0) {
                if (auto name = body.find("stbName"); name != body.end() && name->is_string())
                    setLinkBoxName(name->get<std::string>());
                setCurLMQLink(LMQLinkTypeBox, 0, *stbId, linkBoxName());
            }
        }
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
        m_userLoginFlag = LMQLoginStateDone;
        SK_LOG_INFO("device login ok: uid %lld, area %lld", static_cast<long long>(m_uid.load()),
            static_cast<long long>(m_areaId.load()));
    } catch (const std::exception& e) {
        SK_LOG_ERROR("device login reply could not be handled: %s", e.what());
        m_userLoginFlag = LMQLoginStateBadReply;
    } catch (...) {
        SK_LOG_ERROR("device login reply could not be handled");
        m_userLoginFlag = LMQLoginStateBadReply;
    }
}

void LMQManager::handleLoginFailure(const core::Error& error)
{
    m_userLoginFlag = LMQLoginStateFailed;
    SK_LOG_ERROR("LMQTypeNewUser = %s", errorLogText(error).c_str());
}

void LMQManager::getBoxList()
{
    std::weak_ptr<LMQManager> weak = weak_from_this();
    LMQHttpAdepter::create()->requesetData(
        LMQTypeGetBoxList, envelopeText(getReqHead(), Json::object()),
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const Json& reply) {
            if (auto self = weak.lock())
                self->handleBoxListReply(reply);
        },
        [weak](const std::shared_ptr<LMQHttpAdepter>&, const core::Error& error) {
            if (auto self = weak.lock())
                self->handleBoxListFailure(error);
        });
}

void LMQManager::handleBoxListFailure(const core::Error& error)
{
    const double pause = m_boxListPause.load();
    m_boxListPause = std::min(pause * 2, kBoxListLongestPause);
    // The time first: a tick that sees the failure sees when to ask again.
    m_boxListRetryAt = core::Clock::current()->now() + pause;
    m_linkBoxFlag = LMQBoxListFailed;
    SK_LOG_ERROR("box list failed: %s; asking again in %g s", errorLogText(error).c_str(), pause);
}

void LMQManager::handleBoxListReply(const Json& body)
{
    clearBoxA();
    // Read whole first (a failure part-way keeps the boxes read so far), then
    // linked and listed in one pass each.
    std::vector<std::shared_ptr<LMQBoxModel>> boxes;
    try {
        auto list = body.is_object() ? LMQListBoxModel::fromJSON(body) : nullptr;
        if (list) {
            boxes.reserve(list->list().count());
            for (const auto& box : list->list())
                boxes.push_back(box);
        }
    } catch (const std::exception& e) {
        SK_LOG_ERROR("box list reply could not be read: %s", e.what());
    } catch (...) {
        SK_LOG_ERROR("box list reply could not be read");
    }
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
    addBoxes(boxes);
    m_boxListPause = kBoxListFirstPause;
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
    LMQDBManager::addPlayHistory(*item);

    Json body = Json::object();
    body["id"] = item->id();
    body["source"] = item->source();
    body["title"] = item->title();
    if (!item->rateCode().empty())
        body["rateCode"] = item->rateCode();
    if (!item->seriesCode().empty())
        body["seriesCode"] = item->seriesCode();
    body["cateId"] = item->cateId();
    body["playTime"] = item->playTime();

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
    m_photoArray.clear();
}

bool LMQManager::addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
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
    auto it = std::find_if(m_photoArray.begin(), m_photoArray.end(),
        [&](const std::shared_ptr<LMQPhotoItemModel>& listed) { return listed->uploadId() == item->uploadId(); });
    if (it == m_photoArray.end())
        return false;
    m_photoArray.erase(it);
    return true;
}

// ---- Upload queue -------------------------------------------------------------------

std::vector<std::shared_ptr<LMQPhotoItemModel>> LMQManager::getTPhotoArray()
{
    std::lock_guard lock(m_lock);
    if (!m_stbid.empty() && m_photoTaskArray.empty()) {
        m_photoTaskArray = LMQDBManager::getTPhotoArray(m_stbid);
        keepRunningUploadLocked();
    }
    return m_photoTaskArray;
}

void LMQManager::keepRunningUploadLocked()
{
    // The store reads a row left uploading as waiting, which is right for a
    // run that ended mid-upload. In this run that row is the photo the task
    // holds now: it takes the row's place, so it is not queued a second time.
    if (m_uploadF.load() != LMQPhotoStateUploading || !m_uploadTask)
        return;
    auto running = m_uploadTask->itemModel();
    if (!running || running->path().empty())
        return;
    for (auto& queued : m_photoTaskArray) {
        if (queued->path() == running->path())
            queued = running;
    }
}

LMQPhotoWriteResult LMQManager::writePhoto(const services::PhotoAsset& photo,
    const std::shared_ptr<LMQPhotoItemModel>& item)
{
    std::optional<core::Error> error;
    std::string bytes = photo.data(error);
    if (error) {
        SK_LOG_ERROR("reading photo %s: %s", photo.url().c_str(), error->description.c_str());
        return writePhotoBytes(photo.url(), photo.fileName(), std::nullopt, item);
    }
    return writePhotoBytes(photo.url(), photo.fileName(), bytes, item);
}

LMQPhotoWriteResult LMQManager::writePhotoBytes(const std::string& assetURL, const std::string& fileName,
    const std::optional<std::string>& bytes, const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return LMQPhotoWriteResult::Unreadable;
    if (stbid().empty()) {
        SK_LOG_ERROR("photo %s not queued: the box it is for is not known yet", assetURL.c_str());
        return LMQPhotoWriteResult::NoBox;
    }
    if (!bytes) {
        SK_LOG_ERROR("photo %s could not be read: not queued", assetURL.c_str());
        return LMQPhotoWriteResult::Unreadable;
    }
    const std::string ext = extensionOf(lowerCase(assetURL));

    // Take the next free copy number; a number whose file is still there
    // (the saved index was lost) is skipped rather than overwritten.
    std::string path;
    {
        std::lock_guard lock(m_lock);
        std::int64_t n = m_photoIndex.load();
        for (;; ++n) {
            path = m_strPhotoDir + std::to_string(n) + ".jpg";
            if (!core::Paths::fileExists(m_fileRootPath + path))
                break;
        }
        m_photoIndex = n + 1;
        auto& defaults = core::UserDefaults::standard();
        defaults.setInteger(kPhotoIndexKey, n + 1);
        defaults.synchronize();
    }

    std::string error;
    if (!core::Paths::writeFileAtomically(m_fileRootPath + path, *bytes, &error)) {
        SK_LOG_ERROR("copy of photo %s to %s failed: %s; not queued", assetURL.c_str(), path.c_str(), error.c_str());
        return LMQPhotoWriteResult::NotCopied;
    }
    const auto size = static_cast<std::int64_t>(bytes->size());
    if (item->length() != size) {
        SK_LOG_WARN("photo %s has %lld bytes, not the %lld announced", assetURL.c_str(),
            static_cast<long long>(size), static_cast<long long>(item->length()));
        item->setLength(size);
    }
    item->setCrc(crc32(*bytes));
    item->setFileName(fileName);
    item->setPath(path);
    item->setExt(ext);
    if (!addUploaderTask(item)) {
        // The box number went away meanwhile.
        core::Paths::removeItem(m_fileRootPath + path);
        return LMQPhotoWriteResult::NoBox;
    }
    return LMQPhotoWriteResult::Queued;
}

bool LMQManager::addUploaderTask(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return false;
    std::lock_guard lock(m_lock);
    // A row without a box would never be read back.
    if (m_stbid.empty()) {
        SK_LOG_ERROR("photo %s not queued: the box it is for is not known yet", item->localPath().c_str());
        return false;
    }
    LMQDBManager::addPhoto(*item, m_stbid);
    m_photoTaskArray.push_back(item);
    return true;
}

std::optional<std::string> LMQManager::copyPathOf(const LMQPhotoItemModel& item) const
{
    const std::string path = item.path();
    if (path.compare(0, m_strPhotoDir.size(), m_strPhotoDir) != 0)
        return std::nullopt;
    return core::Paths::childPath(m_fileRootPath + m_strPhotoDir, path.substr(m_strPhotoDir.size()));
}

bool LMQManager::deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    return deleteTPhoto(item, stbid());
}

bool LMQManager::deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item, const std::string& stbid)
{
    if (!item)
        return true;
    std::lock_guard lock(m_lock);
    if (auto file = copyPathOf(*item)) {
        std::string error;
        if (!core::Paths::removeItem(*file, &error))
            SK_LOG_ERROR("%s", error.c_str());
    } else {
        SK_LOG_ERROR("queued photo path %s is outside the photo folder: not removed", item->path().c_str());
    }
    LMQDBManager::delPhoto(*item, stbid);
    auto it = std::find(m_photoTaskArray.begin(), m_photoTaskArray.end(), item);
    if (it != m_photoTaskArray.end())
        m_photoTaskArray.erase(it);
    return true;
}

bool LMQManager::existLocalPhoto(const std::string& localPath) const
{
    const std::string box = stbid();
    return !box.empty() && LMQDBManager::existLocalPhoto(localPath, box);
}

void LMQManager::clearTPhoto()
{
    std::lock_guard lock(m_lock);
    for (const auto& item : m_photoTaskArray)
        LMQDBManager::delPhoto(*item, m_stbid);
    m_photoTaskArray.clear();
}

void LMQManager::retryTPhoto()
{
    std::lock_guard lock(m_lock);
    // Only this box's rows wait again: another box's refused photos stay
    // as they are until its own queue is retried.
    for (const auto& item : m_photoTaskArray) {
        if (item->state() > LMQPhotoStateDone) {
            item->setState(LMQPhotoStateWaiting);
            LMQDBManager::updatePhoto(*item, m_stbid);
        }
    }
}

void LMQManager::recoveryTPhoto()
{
    std::lock_guard lock(m_lock);
}

void LMQManager::finishState(std::int64_t state)
{
    m_uploadF = state;
}

void LMQManager::startNextUpload()
{
    if (m_userLoginFlag.load() != LMQLoginStateDone || m_linkBoxFlag.load() != LMQBoxListLoaded
        || m_uploadF.load() == LMQPhotoStateUploading)
        return;
    std::lock_guard lock(m_lock);
    if (m_stbid.empty())
        return;
    const auto now = static_cast<std::uint64_t>(core::Clock::current()->wallTime());
    if (now - m_preTime.load() < kRescanSeconds)
        return;
    if (m_photoTaskArray.empty())
        return;

    const std::size_t count = m_photoTaskArray.size();
    std::size_t index = 0;
    for (; index < count; ++index) {
        const auto& item = m_photoTaskArray[index];
        if (item->state() != LMQPhotoStateWaiting)
            continue;
        if (!m_uploadTask) {
            m_uploadTask = LMQUploadTask::create();
            m_uploadTask->setDelegate(weak_from_this());
        }
        m_uploadF = LMQPhotoStateUploading;
        m_uploadTask->setItemModel(item);
        item->setState(LMQPhotoStateUploading);
        LMQDBManager::updatePhoto(*item, m_stbid);
        SK_LOG_INFO("upload of %s to box %s", item->path().c_str(), m_stbid.c_str());
        m_uploadTask->start(m_stbid);
        break;
    }
    if (index + 1 >= count)
        m_preTime = now;
}
