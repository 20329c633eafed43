#pragma once

// Whether the gesture hint before the first switch of the TV from a live
// channel page has been shown in this run (one value for all such pages).
enum LMQSwitchHintState : long {
    LMQSwitchHintStateNone = 0,        // not shown yet
    LMQSwitchHintStateShown = 1,       // done with: switches start without it
    LMQSwitchHintStateAwaitingBox = 2, // the box list was opened to link a box first
};
