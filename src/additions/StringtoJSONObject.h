#pragma once

#include "additions/Json.h"

#include <cstddef>
#include <string_view>

// The most array elements and object members a text may hold. The largest
// replies hold some tens of thousands; each element parsed takes up to a few
// hundred bytes, so this keeps a hostile text to some tens of megabytes.
inline constexpr std::size_t kMaxJSONElements = 200000;

// Parses UTF-8 text whose top level is an object or an array. Any failure
// (empty text, a bare scalar, broken JSON, invalid UTF-8, nesting deeper
// than 512 levels, more than kMaxJSONElements elements) answers null; it never
// throws. Integers keep their exact int64 / uint64 value, and a number stays
// a number while a numeric text stays a text.
Json toJSONObject(std::string_view text);
