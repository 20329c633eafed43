#pragma once

#include "additions/Json.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // Whether the box number the upload queue is addressed to was set by a
    // list of the box linked now (a later failed fetch does not change that).
    bool boxNumberSetForLink() const;

    // Asks for the linked box's photo list. `loaded(true)`: the answer is the
    // album now; `loaded(false)`: another box was linked while it was on its
    // way, and it was left aside.
    void loadList(std::function<void(bool taken)> loaded, OnFail fail);
    // Deletes the photos from the box's album; once the server agrees they
    // leave the album list and the store, and `removed` runs.
    void remove(std::vector<std::shared_ptr<LMQPhotoItemModel>> photos, std::function<void()> removed, OnFail fail);

private:
    // Takes the answer into the application state; true when it set the box number.
    bool takeList(const Json& body);

    LMQRequester& m_requester;
    LMQReqState m_listState { LMQReqStateIdle };
    // The box whose list set the box number (none yet).
    std::optional<std::int64_t> m_boxNumberLinkId;
};
