/*
 * Walks the array under `key`, handing object entries to `take` and telling `skipped` of the
 * others. Either callback may be empty, and a missing list returns false without calling either.
 */
#include "model/JSONEntries.h"

#include <nlohmann/json.hpp>

bool JSONEntries::read(const Json& reply, std::string_view key, const std::function<void(const Json& entry)>& take,
    const std::function<void()>& skipped)
{
    if (!reply.is_object())
        return false;
    const auto list = reply.find(key);
    if (list == reply.end() || !list->is_array())
        return false;
    for (const Json& entry : *list) {
        if (!entry.is_object()) {
            if (skipped)
                skipped();
            continue;
        }
        if (take)
            take(entry);
    }
    return true;
}
