#pragma once

#include "additions/Json.h"

#include <string_view>

// Parses UTF-8 text whose top level is an object or an array. Any failure
// (empty text, a bare scalar, broken JSON, invalid UTF-8, nesting deeper
// than 512 levels) answers null; it never throws. Integers keep their exact
// int64 / uint64 value, and a number stays a number while a numeric text
// stays a text.
Json toJSONObject(std::string_view text);
