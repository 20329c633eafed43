#pragma once

#include <cstddef>
#include <string_view>

namespace core {

// How deep any JSON text the system reads may nest. Replies, cached texts,
// page messages and stored settings nest a handful of levels; deeper text is
// refused before it is parsed, so no recursive walk (writing, copying,
// mapping) can run off the stack on it.
inline constexpr int kMaxJsonDepth = 512;

// What one pass over JSON text finds without parsing it, strings skipped.
struct JsonTextShape {
    int depth { 0 };          // deepest nesting of [ and {
    std::size_t elements { 0 }; // array elements and object members, at all depths
    bool balanced { true };   // no ] or } closes more than was opened

    // Answers the shape of `text`; stops early once `maxDepth` is passed.
    static JsonTextShape of(std::string_view text, int maxDepth = kMaxJsonDepth);
    // Nests no deeper than kMaxJsonDepth and closes nothing it did not open.
    bool isReadable() const { return balanced && depth <= kMaxJsonDepth; }
};

} // namespace core
