#pragma once

#include <cstdint>

// The state of one photo: in its item, in the lmq_photo "state" column, and
// in an upload exchange and its report.
enum LMQPhotoState : std::int64_t {
    LMQPhotoStateWaiting = 0,   // queued, not started (also where an interrupted upload returns)
    LMQPhotoStateUploading = 1, // being checked or sent
    LMQPhotoStateDone = 2,      // on the server
    LMQPhotoStateRejected = 3,  // the server refused it, or its answer could not be read
    LMQPhotoStateFailed = 4,    // no usable reply (transport failure, refused by the HTTP client)
};
