#pragma once

#include <cstdint>

// The fetch of the user's box list (LMQManager::linkBoxFlag()).
enum LMQBoxListState : std::int64_t {
    LMQBoxListNone = 0,    // not asked
    LMQBoxListLoading = 1, // request in flight
    LMQBoxListLoaded = 2,  // list filled
    LMQBoxListFailed = 3,  // the request failed; asked again after a pause
};
