#pragma once

#include "additions/Json.h"
#include "manager/LMQBoxListState.h"
#include "manager/LMQLoginState.h"
#include "manager/LMQPhotoWriteResult.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace services {
class PhotoAsset;
}

class LMQBoxModel;
class LMQLink;
class LMQPhotoItemModel;
class LMQPlayHistoryItemModel;
class LMQSearchSourceModel;

// What a screen may read and change of the application state: the device
// login, the request head, the link, the box list, the city and Wi-Fi
// settings, the play history, the album list and the upload queue. LMQManager
// implements it; screen tests put a fake in its place.
//
// Screens reach it through sharedInstance() each time they need it (never
// keeping it). Their requests go through their requester (LMQRequester),
// which wraps each body with envelopeText(body):
//
//     auto link = LMQAppState::sharedInstance()->getCurLMQLink();
//     requester().send(LMQTypeGetIndexList, Json::object(),
//         [this, link](const Json& body) { handleReply(link, body); },
//         [this](const core::Error& error) { ... });
//
// Calls are made on the main thread unless an operation says otherwise.
class LMQAppState {
public:
    // Posted on the main thread: the login reply's update offer (its user
    // info: "forceUpdate", "url", "version").
    static constexpr const char* kUpdateVersionNotification = "LMQAPPUpdateVersion";
    // Posted on the main thread, no object: the linked box or the chosen city changed.
    static constexpr const char* kNeedUpdateDataNotification = "needu_data_pdate";
    // getLinkBoxName() when no listed box is the link.
    static constexpr const char* kUnknownBoxName = "未知";

    virtual ~LMQAppState() = default;

    // The application state of the process: the one LMQManager (created, and
    // its tick started, on the first call) unless setSharedInstance() put
    // another in. Any thread.
    static std::shared_ptr<LMQAppState> sharedInstance();
    // Puts `state` in the manager's place (tests); nullptr gives the manager back.
    static void setSharedInstance(std::shared_ptr<LMQAppState> state);

    // ---- Requests ----------------------------------------------------------
    // {"head": getReqHead(), "body": body} as the JSON text every request sends.
    std::string envelopeText(const Json& body) const;
    // The same text around a head the caller has extended.
    static std::string envelopeText(const Json& head, const Json& body);
    // {"uid", "udid", "platform": "iphone", "version", "channel": "1", and
    // "stbId" while a box is linked, else "areaId"}; a new object each call.
    virtual Json getReqHead() const = 0;

    // ---- Device login ------------------------------------------------------
    virtual LMQLoginState loginState() const = 0;
    // After a failed login: the next tick logs in again; otherwise nothing.
    virtual void login() = 0;
    virtual bool isFristRun() const = 0;
    virtual std::int64_t getCurUID() const = 0;
    virtual const std::string& appVersion() const = 0;
    virtual const std::string& buildVersion() const = 0;
    // The sources the search offers, as the login reply lists them under
    // "conditions" (none before).
    virtual std::vector<std::shared_ptr<LMQSearchSourceModel>> conditions() const = 0;

    // ---- Link --------------------------------------------------------------
    // The live link object; change it through the operations below only.
    virtual std::shared_ptr<LMQLink> getCurLMQLink() const = 0;
    virtual bool isLinkBox() const = 0;
    // Binds the phone to a box (type 1), a city (type 2) or nothing; empties
    // the album list and the upload queue in memory. Posts nothing.
    virtual void setCurLMQLink(std::int32_t type, std::int64_t dataID, std::int64_t deviceID, std::string data) = 0;
    // flag 1 with a known city: the link becomes that city; otherwise none.
    virtual void disconnectLMQLink(std::int32_t flag) = 0;

    // ---- Boxes -------------------------------------------------------------
    virtual LMQBoxListState linkBoxFlag() const = 0;
    // After a failed box list: the next tick asks for it again, without
    // waiting out the pause; otherwise nothing.
    virtual void retryBoxList() = 0;
    // The user's boxes (the box objects are shared, the list is a snapshot).
    virtual std::vector<std::shared_ptr<LMQBoxModel>> getBoxArray() const = 0;
    // Updates the listed box with the same id, or puts the box at the front.
    virtual bool addBoxM(const std::shared_ptr<LMQBoxModel>& box) = 0;
    // Removes that very box object; false when it is not listed.
    virtual bool removeBoxM(const std::shared_ptr<LMQBoxModel>& box) = 0;
    // The name of the listed box that is the link, else "未知".
    virtual std::string getLinkBoxName() const = 0;

    // ---- Settings ----------------------------------------------------------
    virtual std::int64_t areaId() const = 0;
    virtual std::string areaName() const = 0;
    virtual bool isWifi() const = 0;
    // The city chosen in settings (saved; the link follows unless it is a box).
    virtual void setUserSet(std::int64_t areaId, std::string areaName) = 0;
    virtual void setUserWifi(bool isWifi) = 0;

    // ---- Play history ------------------------------------------------------
    // Stores the record and sends it to the server.
    virtual void addLocalPH(const std::shared_ptr<LMQPlayHistoryItemModel>& item) = 0;

    // ---- Album list --------------------------------------------------------
    // The box whose album and upload queue are shown (set by the album screen).
    virtual std::string stbid() const = 0;
    // Sets the box number an album list of the linked box gave: it belongs to
    // that link.
    virtual void setStbid(std::string stbid) = 0;
    // Whether stbid() was set while the box linked now was the link, so that
    // photos queued now reach that box (another box's list has to set it first).
    virtual bool isStbidOfLink() const = 0;
    virtual std::string linkBoxName() const = 0;
    virtual void setLinkBoxName(std::string name) = 0;
    // The caches folder with a trailing '/'; queued photos' paths are relative to it.
    virtual const std::string& fileRootPath() const = 0;
    virtual std::vector<std::shared_ptr<LMQPhotoItemModel>> getPhotoArray() const = 0;
    virtual void clearPhotoArray() = 0;
    virtual bool addPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) = 0;
    // Removes the first entry with the item's uploadId; true when one went.
    virtual bool delPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item) = 0;

    // ---- Upload queue ------------------------------------------------------
    // The queue of box stbid(), oldest first.
    virtual std::vector<std::shared_ptr<LMQPhotoItemModel>> getTPhotoArray() = 0;
    // Copies the photo and queues the item (any thread); anything but Queued
    // says why the photo was not queued.
    virtual LMQPhotoWriteResult writePhoto(const services::PhotoAsset& photo,
        const std::shared_ptr<LMQPhotoItemModel>& item) = 0;
    // Removes the item's copy, its stored row and the item from the queue.
    virtual bool deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item) = 0;
    // Whether the photo with that asset URL is in the queue of box stbid(),
    // in any state (waiting, uploading, refused or failed).
    virtual bool existLocalPhoto(const std::string& localPath) const = 0;
    virtual void clearTPhoto() = 0;
    // Refused and failed items wait again.
    virtual void retryTPhoto() = 0;
    virtual void recoveryTPhoto() = 0;
};
