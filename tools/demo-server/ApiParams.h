#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

using Json = nlohmann::json;

// Reading the keys of a request body. A key that is present but of the wrong
// kind, or a required key that is missing, throws ApiError with
// ResultCode::BadParameter naming the key.
namespace ApiParams {

// A text; integer numbers are taken as their decimal text.
std::string requireText(const Json& body, const char* key);
std::optional<std::string> optionalText(const Json& body, const char* key);

// An integer; texts holding a whole decimal number are taken as that number.
int64_t requireInt(const Json& body, const char* key);
std::optional<int64_t> optionalInt(const Json& body, const char* key);

// Head values: 0 when absent or not a number.
int64_t headInt(const Json& head, const char* key);

// The text with spaces, tabs and line breaks removed at both ends.
std::string trimmed(const std::string& text);
// Number of code points of UTF-8 text.
size_t utf8Length(const std::string& text);
// Replaces every "{base}" in the texts of value (recursively).
void substituteBase(Json& value, const std::string& base);

}
