#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// Header fields in the order they were given. Names compare without regard
// to case, as HTTP wants; values are kept as they came.
class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::string>;

    // The first value under `name`, or none.
    std::optional<std::string> value(std::string_view name) const;
    bool contains(std::string_view name) const { return value(name).has_value(); }
    // Replaces every field of that name with one field.
    void set(std::string name, std::string value);
    void add(std::string name, std::string value);
    void remove(std::string_view name);

    const std::vector<Entry>& entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    static bool sameName(std::string_view a, std::string_view b);

private:
    std::vector<Entry> m_entries;
};

} // namespace net
