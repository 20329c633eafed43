/*
 * Sends the album's requests through the owner's requester and writes each answer into the shared
 * application state before raising the matching event. loadList notes which box is linked when it
 * sends, and drops an answer that arrives after the link has changed. takeList replaces the album
 * only when its list could be read. remove clears the deleted photos from the state and the local
 * store once the box confirms.
 */
#include "viewcontroller/album/LMQAlbumRequests.h"

#include "manager/ErrorLogText.h"
#include "manager/LMQAppState.h"
#include "manager/LMQDBManager.h"
#include "model/JSONEntries.h"
#include "model/LMQLink.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "platform/core/Raise.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

// Gives 0 when no box is linked, so a list sent while unlinked is taken only if nothing is linked
// when it arrives.
std::int64_t linkedBoxId()
{
    auto link = LMQAppState::sharedInstance()->getCurLMQLink();
    return link ? link->deviceID() : 0;
}

} // namespace

LMQAlbumRequests::LMQAlbumRequests(LMQRequester& requester, Events events)
    : m_requester(requester)
    , m_events(std::move(events))
{
}

void LMQAlbumRequests::loadList()
{
    const std::int64_t linkId = linkedBoxId();
    m_listState = LMQReqStateRunning;
    m_requester.send(LMQTypeGetPhotoList, Json::object(),
        [this, linkId](const Json& body) {
            if (linkId != linkedBoxId()) {
                // Another box was linked while the list was on its way: this
                // list and its box number are not the linked box's.
                SK_LOG_INFO("album: list of box %lld ignored, the link has changed", static_cast<long long>(linkId));
                // The state goes back to Idle rather than Done, so listState shows that no list
                // was taken for the current link.
                m_listState = LMQReqStateIdle;
                core::raise(m_events.listArrived, false);
                return;
            }
            // The state is filled before listState becomes Done and before listArrived fires, so a
            // listener reads the new album.
            takeList(body);
            m_listState = LMQReqStateDone;
            core::raise(m_events.listArrived, true);
        },
        [this](const core::Error& error) {
            m_listState = LMQReqStateFailed;
            SK_LOG_WARN("album list failed: %s", errorLogText(error).c_str());
            core::raise(m_events.listFailed, error);
        });
}

void LMQAlbumRequests::takeList(const Json& body)
{
    // An answer that is not an object changes nothing, not even the box number.
    if (!body.is_object())
        return;
    auto state = LMQAppState::sharedInstance();
    // Read entry by entry: a photo whose id is a text or whose picture is
    // missing still shows.
    std::vector<std::shared_ptr<LMQPhotoItemModel>> photos;
    const bool listed = JSONEntries::read(body, "list",
        [&photos](const Json& element) {
            auto entry = std::make_shared<LMQPhotoItemModel>();
            if (auto id = element.find("uploadId"); id != element.end())
                entry->setUploadId(core::numbers::int64Loose(*id));
            if (auto image = element.find("image"); image != element.end() && image->is_string())
                entry->setPath(image->get<std::string>());
            // Every listed photo is marked as the box's, not the phone's, and starts unselected.
            entry->setIsLocal(false);
            entry->setSelected(false);
            photos.push_back(std::move(entry));
        },
        [] { SK_LOG_WARN("album: a list entry that is no object was skipped"); });
    // The album is replaced only when read returns true; otherwise the photos already in the state
    // stay.
    if (listed) {
        state->clearPhotoArray();
        for (auto& photo : photos)
            state->addPhotoItem(std::move(photo));
    }
    // The number belongs to the box linked now, in the application state, so
    // that later visits of the album find it whatever their own fetch does.
    if (auto stbNo = body.find("stbNo"); stbNo != body.end() && !stbNo->is_null())
        state->setStbid(stbNo->is_string() ? stbNo->get<std::string>() : stbNo->dump());
    if (auto location = body.find("stbLocation"); location != body.end() && location->is_string())
        state->setLinkBoxName(location->get<std::string>());
}

void LMQAlbumRequests::remove(std::vector<std::shared_ptr<LMQPhotoItemModel>> photos)
{
    // The ids follow the order of photos. The vector is then moved into the answer's handler,
    // which keeps the models alive until the box answers.
    Json ids = Json::array();
    for (const auto& photo : photos)
        ids.push_back(photo->uploadId());
    m_requester.send(LMQTypeDeletePhoto, { { "source", "photo" }, { "ids", ids } },
        [this, photos = std::move(photos)](const Json&) {
            auto state = LMQAppState::sharedInstance();
            for (const auto& photo : photos) {
                state->delPhotoItem(photo);
                // The store is keyed by the box number as it stands when the answer arrives.
                LMQDBManager::delPhoto(*photo, state->stbid());
            }
            core::raise(m_events.photosRemoved);
        },
        [this](const core::Error& error) {
            // A failed delete leaves the album list and the store untouched.
            SK_LOG_WARN("album delete failed: %s", errorLogText(error).c_str());
            core::raise(m_events.removeFailed, error);
        });
}
