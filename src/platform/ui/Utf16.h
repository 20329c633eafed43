#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace ui {

// A range of UTF-16 code units, the unit text ranges are counted in when a
// text field asks its delegate about a change.
struct TextRange {
    std::size_t location { 0 };
    std::size_t length { 0 };
    bool operator==(const TextRange&) const = default;
};

// UTF-16 positions in UTF-8 text. A byte that is not valid UTF-8 counts as one
// unit (it would show as U+FFFD).
class Utf16 {
public:
    static std::size_t length(const std::string& utf8);
    // The byte offset of a UTF-16 position; none past the end or inside a
    // surrogate pair.
    static std::optional<std::size_t> byteOffset(const std::string& utf8, std::size_t index);
    // The text with `range` replaced; none when the range is out of bounds or
    // splits a character.
    static std::optional<std::string> replace(const std::string& utf8, TextRange range, const std::string& replacement);
    // The text with each byte that is not valid UTF-8, and each NUL, as
    // U+FFFD (as text layout shows them): every UTF-16 position stays where
    // it was.
    static std::string repaired(const std::string& utf8);
};

} // namespace ui
