#pragma once

#include <cstdint>

// What the phone is bound to.
enum LMQLinkType : std::int32_t {
    LMQLinkTypeNone = 0, // nothing
    LMQLinkTypeBox = 1,  // a set-top box
    LMQLinkTypeArea = 2, // a city
};
