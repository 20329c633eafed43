/*
 * Builds the user-info JSON from the error's fields, adding each key only when it has a value, so
 * an error with none gives an empty object.
 */
#include "platform/core/Error.h"

#include <nlohmann/json.hpp>

namespace core {

nlohmann::json Error::userInfo() const
{
    nlohmann::json info = nlohmann::json::object();
    if (msg)
        info["msg"] = *msg;
    if (infoCode)
        info["code"] = *infoCode;
    if (!description.empty())
        info["description"] = description;
    return info;
}

std::string Error::messageOr(std::string_view fallback) const
{
    return msg && !msg->empty() ? *msg : std::string(fallback);
}

} // namespace core
