#pragma once

#include "additions/Json.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace core {
struct Error;
}
class LMQPhotoItemModel;
class LMQRequester;

// The family album's requests, without its views: the photo list of the
// linked box and the deletion of photos, sent through the owner's requester.
// Each answer is taken into the application state (the album list, the box
// number and name, the stored photos) before the owner hears of it.
//
// Owned by its screen, whose requester outlives it.
class LMQAlbumRequests {
public:
    // What the album screens hear of their requests.
    struct Events {
        // The linked box's photo list arrived. `taken`: it is the album now;
        // false: another box was linked while it was on its way, and it was
        // left aside.
        std::function<void(bool taken)> listArrived;
        std::function<void(const core::Error& error)> listFailed;
        // The photos asked for left the box's album, the album list and the store.
        std::function<void()> photosRemoved;
        std::function<void(const core::Error& error)> removeFailed;
    };

    LMQAlbumRequests(LMQRequester& requester, Events events);
    LMQAlbumRequests(const LMQAlbumRequests&) = delete;
    LMQAlbumRequests& operator=(const LMQAlbumRequests&) = delete;

    // The state of the last list request.
    LMQReqState listState() const { return m_listState; }

    // Asks for the linked box's photo list.
    void loadList();
    // Deletes the photos from the box's album.
    void remove(std::vector<std::shared_ptr<LMQPhotoItemModel>> photos);

private:
    // Takes the answer into the application state.
    static void takeList(const Json& body);

    LMQRequester& m_requester;
    Events m_events;
    LMQReqState m_listState { LMQReqStateIdle };
};
