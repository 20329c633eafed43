#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// The photos of one library folder as compact records: a file's name, its
// picture kind, its size and its date, 24 bytes a photo plus the names
// themselves in one shared buffer, so that a folder of 100,000 photos costs
// a few megabytes. Nothing here opens a file. Immutable once built; safe to
// share between threads.
class PhotoList {
public:
    // Adds a photo; `kind` is the upper-case extension the content announces
    // ("JPG"). A name longer than 65535 bytes, or past 4 GB of names in all,
    // is not added (no file system names a file so).
    void add(std::string_view name, std::string_view kind, std::int64_t size, double modificationDate);
    // Newest first; photos of the same date by name, the later name first.
    void sortNewestFirst();

    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    // The index must be below size().
    std::string_view name(std::size_t index) const;
    const std::string& kind(std::size_t index) const;
    std::int64_t fileSize(std::size_t index) const { return m_records[index].size; }
    double modificationDate(std::size_t index) const { return m_records[index].modificationDate; }

private:
    struct Record {
        std::int64_t size { 0 };
        double modificationDate { 0 };
        std::uint32_t nameOffset { 0 };
        std::uint16_t nameLength { 0 };
        std::uint8_t kind { 0 };
    };
    static_assert(sizeof(Record) == 24);

    std::string m_names;
    std::vector<std::string> m_kinds;
    std::vector<Record> m_records;
};

} // namespace services
