#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX, so a
// value can carry spaces, quotes, '&', '=', '+' and line breaks intact.
std::string percentEncode(std::string_view text);

// The bytes %XX escapes stand for ('+' stays '+'). Strict: a '%' without
// two hexadecimal digits after it makes the whole text invalid.
std::optional<std::string> percentDecode(std::string_view text);

// application/x-www-form-urlencoded text: name=value pairs joined by '&',
// names and values fully percent-encoded.
std::string formEncode(const std::vector<std::pair<std::string, std::string>>& fields);

} // namespace net
