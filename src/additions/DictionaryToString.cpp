#include "additions/DictionaryToString.h"

#include <nlohmann/json.hpp>

std::string toString(const Json& container)
{
    // Replace keeps bad UTF-8 from a reply or a file from throwing here.
    return container.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}
