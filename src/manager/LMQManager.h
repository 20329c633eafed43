#pragma once

#include "additions/Json.h"
#include "manager/LMQAppState.h"
#include "manager/LMQUploadQueue.h"
#include "platform/core/Creatable.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace core {
class DispatchQueue;
class DispatchTimerSource;
struct Error;
}

class LMQBoxModel;
class LMQLink;
class LMQListBoxModel;
class LMQPhotoItemModel;
class LMQPlayHistoryItemModel;
class ScheduledLocationManager;

// The application state: who the phone is (the user id of the device
// login), what it is bound to (the current link), the user's boxes, the
// chosen city, the Wi-Fi-only setting and the family album list; the photo
// upload queue is its LMQUploadQueue, whose operations it hands on. It builds
// the head of every API request. A timer on its own serial queue drives, in
// this order, the device login, the fetch of the box list and the start of
// photo uploads; replies are handled on the main thread. It never calls a
// screen: screens poll its states and it informs them by notifications.
//
// Threads: the state integers are atomics, read anywhere. The lists are
// guarded by the manager's lock (the upload queue by its own, taken after
// the manager's when both are); the getters hand out snapshots (the item
// objects themselves are shared, and the fields an upload changes are safe
// to read from any thread). The link object is changed only by the
// manager's own operations, on the main thread and under the lock.
class LMQManager : public LMQAppState, public core::Creatable<LMQManager> {
public:
    static constexpr const char* kQueueLabel = "com.skarvo.glimora.manager";
    static constexpr double kTickInterval = 0.5;
    static constexpr int kLocationInterval = 600;
    // A failed box list is asked for again after a pause (clock seconds)
    // that doubles with each failure up to the longest, and starts over once
    // a list came in.
    static constexpr double kBoxListFirstPause = 2.0;
    static constexpr double kBoxListLongestPause = 60.0;

    // The one manager of the process, created (with the logging set up) on
    // the first call, from any thread. It lives until the process ends.
    // Screens reach it as LMQAppState::sharedInstance(), which tests replace;
    // this is for start-up and the headless runner, which need the manager.
    static std::shared_ptr<LMQManager> sharedInstance();
    // A manager of its own, for tests and tools: the same start-up without
    // touching the logging setup. Its tick and every reply hold it weakly, so
    // dropping the last reference ends it.
    static std::shared_ptr<LMQManager> create();

    ~LMQManager() override;
    LMQManager(const LMQManager&) = delete;
    LMQManager& operator=(const LMQManager&) = delete;

    // Stops the tick and waits for one that is running (shutdown, tests).
    void stop();

    // ---- State ----------------------------------------------------------
    LMQLoginState loginState() const override { return static_cast<LMQLoginState>(m_userLoginFlag.load()); }
    // After a failed login (state 3 or 4): the next tick logs in again.
    void login() override;
    LMQBoxListState linkBoxFlag() const override { return static_cast<LMQBoxListState>(m_linkBoxFlag.load()); }
    // After a failed box list: the next tick asks again at once.
    void retryBoxList() override;

    std::int64_t getCurUID() const override { return m_uid.load(); }
    bool isFristRun() const override { return m_isFristRun; }
    bool isWifi() const override { return m_isWifi.load(); }
    bool isLinkBox() const override { return m_isLinkBox.load(); }
    bool userSetFlag() const { return m_userSetFlag; }
    std::int64_t areaId() const override { return m_areaId.load(); }
    std::string areaName() const override;
    const std::string& appVersion() const override { return m_appVersion; }
    const std::string& buildVersion() const override { return m_buildVersion; }
    // The login reply's "conditions" (none before).
    std::vector<std::shared_ptr<LMQSearchSourceModel>> conditions() const override;
    std::string stbid() const override { return m_uploadQueue->stbid(); }
    // The number belongs to the box linked now (none while no box is).
    void setStbid(std::string stbid) override;
    bool isStbidOfLink() const override;
    std::string linkBoxName() const override;
    void setLinkBoxName(std::string name) override;
    // The caches folder with a trailing '/'; queued photos' paths are relative to it.
    const std::string& fileRootPath() const override { return m_uploadQueue->fileRootPath(); }

    // ---- Request head ---------------------------------------------------
    // {"uid", "udid", "platform": "iphone", "version", "channel": "1", and
    // "stbId" while a box is linked, else "areaId"}; a new object each call.
    Json getReqHead() const override;

    // ---- Link -----------------------------------------------------------
    // The live link object (main thread). Change it through the operations
    // below, never directly.
    std::shared_ptr<LMQLink> getCurLMQLink() const override;
    // Binds the phone to a box (type 1), a city (type 2) or nothing, and
    // empties the album list and the upload queue in memory (the store keeps
    // the queue rows). `dataID` is not used. Posts nothing.
    void setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data) override;
    // flag 1 with a known city: the link becomes that city; otherwise none.
    void disconnectLMQLink(std::int32_t flag) override;

    // ---- Boxes ------------------------------------------------------------
    std::vector<std::shared_ptr<LMQBoxModel>> getBoxArray() const override;
    // Updates the listed box with the same id (status, name, qrcode_id,
    // type) or puts the box at the front; the box itself when the list is
    // empty. Always true.
    bool addBoxM(const std::shared_ptr<LMQBoxModel>& box) override;
    // Removes that very box object; false when it is not listed.
    bool removeBoxM(const std::shared_ptr<LMQBoxModel>& box) override;
    void clearBoxA();
    // Sends the box list request (the tick does, once logged in, and again
    // after a pause when it failed).
    void getBoxList();
    // The name of the listed box that is the current link, else "未知".
    std::string getLinkBoxName() const override;

    // ---- Settings ---------------------------------------------------------
    // The city chosen in settings; it becomes the link unless a box is
    // linked (then "needu_data_pdate" follows on the main thread). Saved.
    void setUserSet(std::int64_t areaId, std::string areaName) override;
    void setUserWifi(bool isWifi) override;

    // ---- Play history -----------------------------------------------------
    // Stores the record and sends it to the server (the answer is only
    // logged). A record without id, source or title is refused.
    void addLocalPH(const std::shared_ptr<LMQPlayHistoryItemModel>& item) override;

    // ---- Album list -------------------------------------------------------
    std::vector<std::shared_ptr<LMQPhotoItemModel>> getPhotoArray() const override;
    void clearPhotoArray() override;
    // Appends; answers false (as callers expect).
    bool addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override;
    // A photo the server had: its server entry goes at the front, once.
    // Answers false.
    bool insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item);
    // Removes the first entry with the item's uploadId; true when one went.
    bool delPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override;

    // ---- Upload queue ----------------------------------------------------
    // LMQUploadQueue's operations of the same names, for box stbid().
    std::vector<std::shared_ptr<LMQPhotoItemModel>> getTPhotoArray() override { return m_uploadQueue->getTPhotoArray(); }
    LMQPhotoWriteResult writePhoto(const services::PhotoAsset& photo,
        const std::shared_ptr<LMQPhotoItemModel>& item) override
    {
        return m_uploadQueue->writePhoto(photo, item);
    }
    bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item) override { return m_uploadQueue->deleteTPhoto(item); }
    bool existLocalPhoto(const std::string& localPath) const override { return m_uploadQueue->existLocalPhoto(localPath); }
    void clearTPhoto() override { m_uploadQueue->clearTPhoto(); }
    void retryTPhoto() override { m_uploadQueue->retryTPhoto(); }
    void recoveryTPhoto() override { m_uploadQueue->recoveryTPhoto(); }

    // ---- For tests and tools ---------------------------------------------
    const std::shared_ptr<core::DispatchQueue>& managerQueue() const { return m_managerQueue; }
    const std::shared_ptr<LMQUploadQueue>& uploadQueue() const { return m_uploadQueue; }

protected:
    // `configureLogging`: the process's manager sets the logging up.
    explicit LMQManager(bool configureLogging);
    // Reads the settings, makes the upload queue and starts the tick.
    void didCreate() override;

private:
    void readSettings();
    void startTimer();

    void tick();
    void sendLogin();
    void handleLoginReply(const Json& body);
    void handleLoginFailure(const core::Error& error);
    void handleBoxListReply(const std::shared_ptr<LMQListBoxModel>& list);
    void handleBoxListFailure(const core::Error& error);
    // Sends the box list when it is due: first after the login, then after
    // each failure once its pause is over.
    void askForBoxListWhenDue();
    // addBoxM for each box in turn, through an index of the listed ids.
    void addBoxes(const std::vector<std::shared_ptr<LMQBoxModel>>& boxes);

    // Empties both photo lists; the caller holds the lock.
    void clearPhotoListsLocked();

    // Guards the lists, the texts and the link (recursive: operations
    // call one another).
    mutable std::recursive_mutex m_lock;

    const bool m_configureLogging;

    std::atomic<std::int64_t> m_uid { 0 };
    std::string m_appVersion;
    std::string m_buildVersion;
    std::atomic<std::int64_t> m_userLoginFlag { 0 };
    std::atomic<std::int64_t> m_linkBoxFlag { 0 };
    // Clock time from which a failed box list is asked for again, and the
    // pause the next failure waits.
    std::atomic<double> m_boxListRetryAt { 0 };
    std::atomic<double> m_boxListPause { kBoxListFirstPause };
    std::atomic<std::int64_t> m_areaId { 0 };
    std::string m_areaName;
    bool m_userSetFlag { false };
    std::string m_linkBoxName;
    // The box linked when stbid() was set (none: no box was linked then).
    std::optional<std::int64_t> m_stbidLinkId;
    std::atomic<bool> m_isWifi { true };
    bool m_isFristRun { false };
    std::atomic<bool> m_isLinkBox { false };
    std::shared_ptr<LMQLink> m_curLinkObject;
    std::vector<std::shared_ptr<LMQSearchSourceModel>> m_conditions;
    std::vector<std::shared_ptr<LMQBoxModel>> m_boxDArray;

    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_photoArray;
    // Made at start-up, before the tick; never replaced.
    std::shared_ptr<LMQUploadQueue> m_uploadQueue;

    std::shared_ptr<ScheduledLocationManager> m_scheduledLocationManager;
    std::shared_ptr<core::DispatchQueue> m_managerQueue;
    std::shared_ptr<core::DispatchTimerSource> m_managerSourceTimer;
};
