#include "additions/StringtoJSONObject.h"

#include <nlohmann/json.hpp>

Json toJSONObject(std::string_view text)
{
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded() || !(value.is_object() || value.is_array()))
        return Json();
    return value;
}
