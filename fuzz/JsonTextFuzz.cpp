// Reply texts come from the network and the cache: parsing any bytes must
// answer a value or null, and a parsed value must print and read back equal.
#include "additions/DictionaryToString.h"
#include "additions/StringtoJSONObject.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json value = toJSONObject(text);
    if (value.is_null())
        return 0;
    if (!value.is_object() && !value.is_array())
        std::abort();
    const Json again = toJSONObject(toString(value));
    // NaN cannot come out of the parser, so equality must hold.
    if (again != value)
        std::abort();
    return 0;
}
