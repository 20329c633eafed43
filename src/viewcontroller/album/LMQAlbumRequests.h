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
// number and name, the stored photos) before the caller hears of it.
//
// Owned by its screen, whose requester outlives it; the callbacks run only
// while the screen is there.
class LMQAlbumRequests {
public:
    using OnFail = std::function<void(const core::Error& error)>;

    explicit LMQAlbumRequests(LMQRequester& requester);

    // The state of the last list request.
    LMQReqState listState() const { return m_listState; }
    // Whether the list on screen was loaded for the box linked now, which is
    // the box the upload queue is addressed to.
    bool listLoadedForLink() const;

    // Asks for the linked box's photo list. `loaded(true)`: the answer is the
    // album now; `loaded(false)`: another box was linked while it was on its
    // way, and it was left aside.
    void loadList(std::function<void(bool taken)> loaded, OnFail fail);
    // Deletes the photos from the box's album; once the server agrees they
    // leave the album list and the store, and `removed` runs.
    void remove(std::vector<std::shared_ptr<LMQPhotoItemModel>> photos, std::function<void()> removed, OnFail fail);

private:
    void takeList(const Json& body);

    LMQRequester& m_requester;
    LMQReqState m_listState { LMQReqStateIdle };
    std::int64_t m_listLinkId { -1 };
};
