/*
 * Builds a PhotoList by appending each photo's name to one shared buffer and its kind to a small
 * table of distinct kinds, so that each 24-byte record holds only an offset, a length and a kind
 * index. sortNewestFirst moves the records alone and leaves the names where add put them; name and
 * kind find them again through a record.
 */
#include "platform/services/photos/PhotoList.h"

#include <algorithm>
#include <limits>

namespace services {

void PhotoList::add(std::string_view name, std::string_view kind, std::int64_t size, double modificationDate)
{
    // The offset is kept in 32 bits and the length in 16, so a name that would overflow either one
    // is dropped without a trace.
    if (name.size() > std::numeric_limits<std::uint16_t>::max()
        || m_names.size() + name.size() > std::numeric_limits<std::uint32_t>::max())
        return;
    // Kinds are shared by a linear search: a list of JPEG and PNG photos stores "JPG" and "PNG"
    // once each, and its records hold 0 or 1.
    auto known = std::find(m_kinds.begin(), m_kinds.end(), kind);
    if (known == m_kinds.end()) {
        // The images tell a handful of kinds; more would be a fault upstream.
        if (m_kinds.size() > std::numeric_limits<std::uint8_t>::max())
            return;
        known = m_kinds.emplace(m_kinds.end(), kind);
    }
    Record record;
    record.size = size;
    record.modificationDate = modificationDate;
    record.nameOffset = static_cast<std::uint32_t>(m_names.size());
    record.nameLength = static_cast<std::uint16_t>(name.size());
    // A new kind is added only while the table holds at most 255 entries, so its index always fits
    // in 8 bits.
    record.kind = static_cast<std::uint8_t>(known - m_kinds.begin());
    m_names.append(name);
    m_records.push_back(record);
}

void PhotoList::sortNewestFirst()
{
    auto nameOf = [this](const Record& record) {
        return std::string_view(m_names).substr(record.nameOffset, record.nameLength);
    };
    std::sort(m_records.begin(), m_records.end(), [&](const Record& a, const Record& b) {
        if (a.modificationDate != b.modificationDate)
            return a.modificationDate > b.modificationDate;
        // Photos of the same date are ordered by their names compared byte by byte, so "b.jpg"
        // comes before "a.jpg" whatever order they were added in.
        return nameOf(a) > nameOf(b);
    });
}

std::string_view PhotoList::name(std::size_t index) const
{
    const Record& record = m_records[index];
    return std::string_view(m_names).substr(record.nameOffset, record.nameLength);
}

const std::string& PhotoList::kind(std::size_t index) const
{
    return m_kinds[m_records[index].kind];
}

} // namespace services
