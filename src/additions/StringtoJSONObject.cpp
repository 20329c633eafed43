#include "additions/StringtoJSONObject.h"

#include <nlohmann/json.hpp>

namespace {

// Replies, cached texts and page messages nest a handful of levels. Anything
// deeper is refused before parsing, so hostile text cannot make a deep value
// that later recursive code (dumping, mapping) would walk off the stack with.
constexpr int kMaxDepth = 512;

bool nestsTooDeepOrUnbalanced(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > kMaxDepth)
                return true;
            break;
        case ']':
        case '}':
            // A close with nothing open is broken text anyway.
            if (--depth < 0)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

Json toJSONObject(std::string_view text)
{
    if (text.empty() || nestsTooDeepOrUnbalanced(text))
        return Json();
    try {
        Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded() || !(value.is_object() || value.is_array()))
            return Json();
        return value;
    } catch (const std::exception&) {
        // Only allocation failure can get here; the caller still gets null.
        return Json();
    }
}
