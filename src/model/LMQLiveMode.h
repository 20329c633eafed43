#pragma once

#include <cstdint>

// Where a live channel plays ("mode" of a channel or a search hit).
enum LMQLiveMode : std::int64_t {
    LMQLiveModeAll = 0,   // TV and phone
    LMQLiveModeTV = 1,    // TV only
    LMQLiveModePhone = 2, // phone only
};
