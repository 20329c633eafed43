/*
 * Keeps header fields as an ordered list of name/value pairs, matched by name with ASCII case
 * folding. set removes every matching field and then appends, so the new field moves to the end.
 * add only appends, so duplicates are kept.
 */
#include "platform/net/HttpHeaders.h"

#include <algorithm>

namespace net {

namespace {
char lower(char c)
{
    // Only ASCII letters are folded; any other byte, UTF-8 included, must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
}

bool HttpHeaders::sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::optional<std::string> HttpHeaders::value(std::string_view name) const
{
    for (const auto& [key, val] : m_entries) {
        if (sameName(key, name))
            return val;
    }
    return std::nullopt;
}

void HttpHeaders::set(std::string name, std::string value)
{
    remove(name);
    m_entries.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::add(std::string name, std::string value)
{
    m_entries.emplace_back(std::move(name), std::move(value));
}

void HttpHeaders::remove(std::string_view name)
{
    std::erase_if(m_entries, [&](const Entry& e) { return sameName(e.first, name); });
}

} // namespace net
