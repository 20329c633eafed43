#pragma once

#include "additions/Json.h"

#include <functional>
#include <string_view>

// The entries of a list in a reply, read one by one instead of mapped as a
// record's list: an entry that is no object is skipped, each other one is
// handed over as it stands, and its reader takes what it can of it with the
// rules of core::numbers. For the replies read tolerantly on purpose, where a
// value of the wrong kind must cost that value alone, neither its entry (the
// mapper refuses an entry whole for one required value that does not
// convert) nor the list:
// - the prices of a title's quality variants (vod/price): each entry prices
//   its own variant, its price a text or a number;
// - the album list (photo/list): a photo whose id is a text or whose picture
//   is missing still shows.
class JSONEntries {
public:
    JSONEntries() = delete;

    // False when `reply` is no object or holds no list under `key`. Else
    // `take` has had each entry that is an object, in order, and `skipped`
    // (when set) has been told of each that is not.
    static bool read(const Json& reply, std::string_view key, const std::function<void(const Json& entry)>& take,
        const std::function<void()>& skipped = {});
};
