#pragma once

#include <cstdint>

// The group of a live channel ("type" of a channel or a search hit).
enum LMQLiveType : std::int64_t {
    LMQLiveTypeYangTV = 1,   // national
    LMQLiveTypeWeishiTV = 2, // satellite
    LMQLiveTypeLocalTV = 3,  // local
};
