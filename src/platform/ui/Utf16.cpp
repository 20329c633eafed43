/*
 * Counts and finds UTF-16 code units in UTF-8 text by decoding it one character at a time with
 * stepAt. stepAt treats every malformed, truncated, overlong, surrogate or out-of-range sequence
 * as a single byte worth one unit. length sums those steps, byteOffset walks them up to a unit
 * index, replace splices the bytes between two such offsets, and repaired swaps each such one-unit
 * bad byte and each NUL for U+FFFD.
 */
#include "platform/ui/Utf16.h"

#include <cstdint>

namespace ui {

namespace {

struct Step {
    std::size_t bytes; // bytes taken by one character
    std::size_t units; // UTF-16 units it counts as
};

Step stepAt(const std::string& s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t need = 0;
    std::uint32_t cp = 0;
    if (c < 0x80)
        return { 1, 1 };
    if ((c & 0xE0) == 0xC0) {
        need = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        need = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        need = 3;
        cp = c & 0x07;
    } else {
        return { 1, 1 };
    }
    // The lead's continuation bytes must all lie before the end: with only two bytes from i on, a
    // three-byte lead (need 2) is taken as one bad byte.
    if (need >= s.size() - i)
        return { 1, 1 };
    for (std::size_t k = 1; k <= need; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + k]);
        if ((cc & 0xC0) != 0x80)
            return { 1, 1 };
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not valid UTF-8.
    static constexpr std::uint32_t kMin[] = { 0, 0x80, 0x800, 0x10000 };
    if (cp < kMin[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return { 1, 1 };
    // Code points above U+FFFF take a surrogate pair in UTF-16, so they count as two units.
    return { need + 1, cp >= 0x10000 ? 2u : 1u };
}

} // namespace

std::size_t Utf16::length(const std::string& utf8)
{
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const Step step = stepAt(utf8, i);
        i += step.bytes;
        units += step.units;
    }
    return units;
}

std::optional<std::size_t> Utf16::byteOffset(const std::string& utf8, std::size_t index)
{
    std::size_t units = 0;
    std::size_t i = 0;
    while (units < index && i < utf8.size()) {
        const Step step = stepAt(utf8, i);
        i += step.bytes;
        units += step.units;
    }
    // A two-unit step can jump past index: for a four-byte character at the start, index 1 ends
    // the loop with units at 2, inside the pair, so none is answered; an index past the end ends
    // it with units below index.
    if (units != index)
        return std::nullopt;
    return i;
}

std::optional<std::string> Utf16::replace(const std::string& utf8, TextRange range, const std::string& replacement)
{
    // Refuses a range whose end would overflow size_t before the sum below is formed.
    if (range.location > SIZE_MAX - range.length)
        return std::nullopt;
    const auto begin = byteOffset(utf8, range.location);
    const auto end = byteOffset(utf8, range.location + range.length);
    if (!begin || !end)
        return std::nullopt;
    return utf8.substr(0, *begin) + replacement + utf8.substr(*end);
}

std::string Utf16::repaired(const std::string& utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Step step = stepAt(utf8, i);
        // A one-byte step of a byte at or above 0x80 is a rejected sequence; valid multibyte
        // characters step more than one byte, and ASCII other than NUL is copied as it is.
        const bool bad = utf8[i] == '\0' || (step.bytes == 1 && static_cast<unsigned char>(utf8[i]) >= 0x80);
        if (bad)
            out += "\uFFFD";
        else
            out.append(utf8, i, step.bytes);
        i += step.bytes;
    }
    return out;
}

} // namespace ui
