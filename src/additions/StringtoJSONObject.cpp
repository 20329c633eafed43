#include "additions/StringtoJSONObject.h"

#include "platform/core/JsonTextShape.h"

#include <nlohmann/json.hpp>

Json toJSONObject(std::string_view text)
{
    if (text.empty())
        return Json();
    // Counted before parsing, so hostile text is refused before it takes memory.
    auto shape = core::JsonTextShape::of(text);
    if (!shape.isReadable() || shape.elements > kMaxJSONElements)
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
