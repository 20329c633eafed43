#pragma once

#include <cstdint>

// Where a remote key was pressed, sent as the body's "keySource" (a JSON
// number). A negative source leaves "keySource" out of the body.
enum LMQKeySource : std::int64_t {
    LMQKeySourceRemote = 0, // the on-screen remote
    LMQKeySourceDetail = 1, // the programme detail's key panel
    LMQKeySourcePhoto = 2,  // the album's photo browser
};
