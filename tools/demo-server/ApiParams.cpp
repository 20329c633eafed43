/*
 * Reads typed values out of request JSON for the handlers. The text and integer getters accept
 * both JSON numbers and decimal strings and treat null as absent. A wrong kind goes through bad(),
 * which throws BadParameter naming the key. headInt is a variant that returns 0 instead of
 * throwing. trimmed, utf8Length and substituteBase are text helpers used on values and replies.
 */
#include "ApiParams.h"

#include "ApiError.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace ApiParams {

namespace {

[[noreturn]] void bad(const char* key)
{
    throw ApiError(ResultCode::BadParameter, std::string("参数错误：") + key);
}

// The whole string must be a number: "42" gives 42, while "42a", " 42", "+42" and "" give nullopt.
// A number that overflows int64 makes from_chars report an error, which also gives nullopt.
std::optional<int64_t> parseInt(const std::string& text)
{
    int64_t value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [stop, ec] = std::from_chars(begin, end, value);
    if (ec != std::errc() || stop != end || text.empty())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::string> optionalText(const Json& body, const char* key)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    // An integer becomes its decimal text, so 7 is read as "7". Floats, booleans, arrays and
    // objects are rejected.
    if (it->is_number_integer())
        return it->dump();
    bad(key);
}

std::string requireText(const Json& body, const char* key)
{
    auto value = optionalText(body, key);
    if (!value)
        bad(key);
    return *value;
}

std::optional<int64_t> optionalInt(const Json& body, const char* key)
{
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return std::nullopt;
    if (it->is_number_integer()) {
        // An unsigned value above INT64_MAX would wrap when read as int64_t, so it is rejected.
        if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX))
            bad(key);
        return it->get<int64_t>();
    }
    if (it->is_string()) {
        if (auto value = parseInt(it->get<std::string>()))
            return value;
    }
    bad(key);
}

int64_t requireInt(const Json& body, const char* key)
{
    auto value = optionalInt(body, key);
    if (!value)
        bad(key);
    return *value;
}

int64_t headInt(const Json& head, const char* key)
{
    auto it = head.find(key);
    if (it == head.end())
        return 0;
    if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)))
        return it->get<int64_t>();
    if (it->is_string())
        return parseInt(it->get<std::string>()).value_or(0);
    return 0;
}

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

size_t utf8Length(const std::string& text)
{
    size_t count = 0;
    for (unsigned char c : text) {
        // Counts every byte that is not a 10xxxxxx continuation byte. "a中" is 4 bytes and gives 2.
        if ((c & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

void substituteBase(Json& value, const std::string& base)
{
    static const std::string marker = "{base}";
    if (value.is_string()) {
        std::string& text = value.get_ref<std::string&>();
        // The search resumes after the inserted base, so a base that itself contains "{base}" is
        // not expanded again.
        for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at + base.size()))
            text.replace(at, marker.size(), base);
        return;
    }
    if (value.is_structured()) {
        for (Json& child : value)
            substituteBase(child, base);
    }
}

}
