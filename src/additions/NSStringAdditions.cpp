#include "additions/NSStringAdditions.h"

#include <algorithm>

std::string substringFromIndex(std::string_view text, std::size_t start, std::size_t end)
{
    end = std::min(end, text.size());
    if (start >= end)
        return {};
    return std::string(text.substr(start, end - start));
}

namespace {

// The length of the white space or line break that `text` starts with, or 0.
std::size_t leadingSpaceLength(std::string_view text)
{
    if (text.empty())
        return 0;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c == ' ' || (c >= '\t' && c <= '\r'))
        return 1;
    auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    // U+0085 and U+00A0.
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0))
        return 2;
    // U+1680.
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80)
        return 3;
    // U+2000-U+200A, U+2028, U+2029, U+202F, U+205F.
    if (c == 0xE2 && at(1) == 0x80 && ((at(2) >= 0x80 && at(2) <= 0x8A) || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
        return 3;
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F)
        return 3;
    // U+3000.
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80)
        return 3;
    return 0;
}

// The length of the white space or line break that `text` ends with, or 0.
std::size_t trailingSpaceLength(std::string_view text)
{
    // A space character is at most three bytes long.
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        if (leadingSpaceLength(text.substr(text.size() - length)) == length)
            return length;
    }
    return 0;
}

} // namespace

std::string trimmedWhitespaceAndNewlines(std::string_view text)
{
    while (std::size_t length = leadingSpaceLength(text))
        text.remove_prefix(length);
    while (std::size_t length = trailingSpaceLength(text))
        text.remove_suffix(length);
    return std::string(text);
}
