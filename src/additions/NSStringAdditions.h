#pragma once

#include <string>
#include <string_view>

// The bytes of `text` from `start` up to, not including, `end` (byte offsets,
// as std::string::find gives them). Out-of-range offsets are clamped instead
// of throwing: `end` past the text means its end, and a `start` at or past
// `end` gives the empty text.
std::string substringFromIndex(std::string_view text, std::size_t start, std::size_t end);

// `text` without the white space and line breaks at its ends: ASCII space,
// tab and line ends, and the Unicode spaces and separators (the no-break
// space, the ideographic space U+3000 a Chinese keyboard types, U+2028 ...).
// Invalid UTF-8 is left as it is.
std::string trimmedWhitespaceAndNewlines(std::string_view text);
