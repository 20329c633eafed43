/*
 * Maps a page message to a new detail screen. The name is lower-cased and checked by prefix; "id"
 * and "source" are read as text or whole numbers and limited in length. The screen is built around
 * a model that carries only the id.
 */
#include "viewcontroller/web/LMQPageMessage.h"

#include "model/LMQShowDetailModel.h"
#include "platform/core/Log.h"
#include "viewcontroller/detail/LMQDetailViewController.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

std::string lowerCaseName(std::string text)
{
    // Lower-cases byte by byte through unsigned char: "VDetail_Show" gives "vdetail_show", and
    // bytes outside ASCII are left as they are.
    std::transform(text.begin(), text.end(), text.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<std::string> messageText(const Json& userInfo, const char* key)
{
    if (!userInfo.is_object())
        return std::nullopt;
    const auto it = userInfo.find(key);
    if (it == userInfo.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    // A whole number becomes its decimal text, so 42 gives "42". Floats, booleans, arrays and
    // objects give none.
    if (it->is_number_integer())
        return it->dump();
    return std::nullopt;
}

} // namespace

std::shared_ptr<LMQDetailViewController> LMQPageMessage::detailScreenFor(const std::string& name, const Json& userInfo)
{
    const std::string lower = lowerCaseName(name);
    if (lower.starts_with(kPlayPrefix) || !lower.starts_with(kDetailPrefix))
        return nullptr;
    const auto id = messageText(userInfo, "id");
    if (!id || id->empty()) {
        SK_LOG_WARN("page message %s has no programme id; ignored", kDetailPrefix);
        return nullptr;
    }
    // A missing or non-text source becomes an empty string and is passed on as is.
    const std::string source = messageText(userInfo, "source").value_or(std::string());
    if (id->size() > kMaximumIdLength || source.size() > kMaximumIdLength) {
        SK_LOG_WARN("page message %s ignored: its id (%zu bytes) or source (%zu bytes) is longer than any programme's",
            kDetailPrefix, id->size(), source.size());
        return nullptr;
    }
    auto wanted = LMQShowDetailModel::create();
    wanted->setId(*id);
    return LMQDetailViewController::create(source, std::move(wanted));
}
