#pragma once

#include "manager/LMQAppState.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace test {

// The application state held in memory, for screen tests: no timer, no
// store, no request. It answers what a screen reads and keeps what a screen
// changes, as the manager would; what only the manager's tick or the server
// would change (the login and box-list states, the user id, the login
// reply's conditions) the test sets. Calls the manager would pass on to the
// server or the disk are recorded instead. It posts no notification.
//
//   auto state = test::FakeAppState::install(); // LMQAppState::sharedInstance() now
//   state->logInWithBoxes({ { { "id", 12 }, { "name", "客厅" }, { "status", 1 } } });
//   ... test::FakeAppState::uninstall();        // AppStateFixture does both
class FakeAppState : public LMQAppState {
public:
    static constexpr const char* kUdid = "fake-udid";

    // A new fake in the manager's place; uninstall() gives the place back.
    static std::shared_ptr<FakeAppState> install();
    static void uninstall();

    // What the manager holds after a login that gave user id `uid` and a box
    // list reply `boxes` ([{"id", "name", "status"}...]): logged in, the list
    // loaded in the manager's order (the reply's reversed), the last box with
    // status 1 linked. An entry that is no box is skipped.
    void logInWithBoxes(const Json& boxes, std::int64_t uid = 5);

    // ---- Set by the test ---------------------------------------------------
    void setLoginState(LMQLoginState state) { m_loginState.store(state); }
    void setLinkBoxFlag(LMQBoxListState state) { m_linkBoxFlag.store(state); }
    void setFristRun(bool firstRun) { m_firstRun.store(firstRun); }
    void setUid(std::int64_t uid) { m_uid.store(uid); }
    // The login reply's "conditions", read as the manager reads them.
    void setConditions(const Json& conditions);
    // The application's versions (set before a screen reads them).
    void setAppVersion(std::string version) { m_appVersion = std::move(version); }
    void setBuildVersion(std::string version) { m_buildVersion = std::move(version); }
    void setFileRootPath(std::string path) { m_fileRootPath = std::move(path); }
    // What writePhoto() answers once a box number is known (Queued by default).
    void setWritePhotoResult(LMQPhotoWriteResult result) { m_writePhotoResult.store(result); }
    // Puts an item in the upload queue as a picked photo would be.
    void queuePhoto(const std::shared_ptr<LMQPhotoItemModel>& item);
    // Puts an entry at the album's front, as a finished upload does.
    void insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item);

    // ---- Recorded ----------------------------------------------------------
    int loginCalls() const { return m_loginCalls.load(); }
    std::vector<std::shared_ptr<LMQPlayHistoryItemModel>> playHistory() const;
    // Items given to writePhoto(), in call order.
    std::vector<std::shared_ptr<LMQPhotoItemModel>> writtenPhotos() const;
    int retryCalls() const { return m_retryCalls.load(); }
    int boxListRetries() const { return m_boxListRetries.load(); }

    // ---- LMQAppState -------------------------------------------------------
    Json getReqHead() const override;
    LMQLoginState loginState() const override { return m_loginState.load(); }
    // Counts the call; a failed state goes back to none, as the manager's does.
    void login() override;
    bool isFristRun() const override { return m_firstRun.load(); }
    std::int64_t getCurUID() const override { return m_uid.load(); }
    const std::string& appVersion() const override { return m_appVersion; }
    const std::string& buildVersion() const override { return m_buildVersion; }
    std::vector<std::shared_ptr<LMQSearchSourceModel>> conditions() const override;

    std::shared_ptr<LMQLink> getCurLMQLink() const override;
    bool isLinkBox() const override { return m_isLinkBox.load(); }
    void setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data) override;
    void disconnectLMQLink(std::int32_t flag) override;

    LMQBoxListState linkBoxFlag() const override { return m_linkBoxFlag.load(); }
    // Counts the call.
    void retryBoxList() override { ++m_boxListRetries; }
    std::vector<std::shared_ptr<LMQBoxModel>> getBoxArray() const override;
    bool addBoxM(const std::shared_ptr<LMQBoxModel>& box) override;
    bool removeBoxM(const std::shared_ptr<LMQBoxModel>& box) override;
    std::string getLinkBoxName() const override;

    std::int64_t areaId() const override { return m_areaId.load(); }
    std::string areaName() const override;
    bool isWifi() const override { return m_isWifi.load(); }
    void setUserSet(std::int64_t areaId, std::string areaName) override;
    void setUserWifi(bool isWifi) override { m_isWifi.store(isWifi); }

    void addLocalPH(const std::shared_ptr<LMQPlayHistoryItemModel>& item) override;

    std::string stbid() const override;
    // The number belongs to the box linked now, as the manager's does.
    void setStbid(std::string stbid) override;
    bool isStbidOfLink() const override;
    std::string linkBoxName() const override;
    void setLinkBoxName(std::string name) override;
    const std::string& fileRootPath() const override { return m_fileRootPath; }
    std::vector<std::shared_ptr<LMQPhotoItemModel>> getPhotoArray() const override;
    void clearPhotoArray() override;
    bool addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override;
    bool delPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) override;

    std::vector<std::shared_ptr<LMQPhotoItemModel>> getTPhotoArray() override;
    // Queues the item without copying anything, as the manager does when the
    // copy worked: only while a box number is known and setWritePhotoResult()
    // is Queued (the default).
    LMQPhotoWriteResult writePhoto(const services::PhotoAsset& photo,
        const std::shared_ptr<LMQPhotoItemModel>& item) override;
    bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item) override;
    // By the queued items' localPath.
    bool existLocalPhoto(const std::string& localPath) const override;
    void clearTPhoto() override;
    void retryTPhoto() override;
    void recoveryTPhoto() override {}

private:
    FakeAppState();
    void emptyPhotoListsLocked();

    // Screens' worker tasks poll the states; the lists may be reached from a
    // picker's queue.
    mutable std::recursive_mutex m_lock;
    std::atomic<LMQLoginState> m_loginState { LMQLoginStateNone };
    std::atomic<LMQBoxListState> m_linkBoxFlag { LMQBoxListNone };
    std::atomic<bool> m_firstRun { false };
    std::atomic<std::int64_t> m_uid { 0 };
    std::atomic<bool> m_isLinkBox { false };
    std::atomic<std::int64_t> m_areaId { 0 };
    std::atomic<bool> m_isWifi { false };
    std::atomic<LMQPhotoWriteResult> m_writePhotoResult { LMQPhotoWriteResult::Queued };
    std::atomic<int> m_loginCalls { 0 };
    std::atomic<int> m_retryCalls { 0 };
    std::atomic<int> m_boxListRetries { 0 };
    std::string m_appVersion { "1.0.0" };
    std::string m_buildVersion { "1.0" };
    std::string m_fileRootPath { "/nonexistent/caches/" };
    std::string m_areaName;
    std::string m_stbid;
    std::optional<std::int64_t> m_stbidLinkId;
    std::string m_linkBoxName;
    std::vector<std::shared_ptr<LMQSearchSourceModel>> m_conditions;
    std::shared_ptr<LMQLink> m_link;
    std::vector<std::shared_ptr<LMQBoxModel>> m_boxes;
    std::vector<std::shared_ptr<LMQPlayHistoryItemModel>> m_playHistory;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_photos;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_queue;
    std::vector<std::shared_ptr<LMQPhotoItemModel>> m_written;
};

} // namespace test
