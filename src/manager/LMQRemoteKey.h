#pragma once

#include <cstdint>

// A key of the set-top box's remote control, as a screen's key button carries
// it (LMQControlButton::playControlType). LMQRemoteManager sends each as the
// wire text of the request body's "action" ("UP" ... "EXIT"); the texts are
// the box's own, misspellings included ("VOLUMNUP"). Other numbers may reach
// the manager too: they are sent as "" and logged.
enum LMQRemoteKey : std::int32_t {
    LMQRemoteKeyUp = 0,
    LMQRemoteKeyDown = 1,
    LMQRemoteKeyLeft = 2,
    LMQRemoteKeyRight = 3,
    LMQRemoteKeyOK = 4,
    LMQRemoteKeyBack = 5,
    LMQRemoteKeyPlay = 6,
    LMQRemoteKeyPause = 7,
    // Carried by the detail panel's stop button, which asks first and sends Exit.
    LMQRemoteKeyStop = 8,
    LMQRemoteKeyForward = 9,
    LMQRemoteKeyBackward = 10,
    LMQRemoteKeySeek = 11,
    LMQRemoteKeyVolumeUp = 12,
    LMQRemoteKeyVolumeDown = 13,
    LMQRemoteKeyVolumeAt = 14,
    LMQRemoteKeyMute = 15,
    LMQRemoteKeyHome = 16,
    LMQRemoteKeyCancel = 17,
    LMQRemoteKeyExit = 18,
};
