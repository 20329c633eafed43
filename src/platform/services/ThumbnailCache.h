#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace ui {
class Image;
}

namespace services {

// Thumbnails by key within a budget of bytes: past it the least recently
// used go first. A key can also be known to have no thumbnail (its picture
// does not decode), so that it is not tried again while it is kept. An
// entry costs its pixels (4 bytes each) and its key; one larger than the
// whole budget is not kept. Main thread (or one owner's thread) only.
class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t budgetBytes);

    // Known: the thumbnail, or null for one that does not decode; none for
    // a key not kept. Counts as a use.
    std::optional<std::shared_ptr<ui::Image>> find(const std::string& key);
    bool contains(const std::string& key) const { return m_index.contains(key); }
    // Keeps `image` (null: no thumbnail) under `key`, the most recently
    // used, and lets the least recently used go while over the budget.
    void store(const std::string& key, std::shared_ptr<ui::Image> image);
    void clear();

    std::size_t budget() const { return m_budget; }
    std::size_t bytes() const { return m_bytes; }
    std::size_t count() const { return m_entries.size(); }
    // What an entry costs.
    static std::size_t costOf(const std::string& key, const ui::Image* image);

private:
    struct Entry {
        std::string key;
        std::shared_ptr<ui::Image> image;
        std::size_t bytes { 0 };
    };
    using Entries = std::list<Entry>;

    void remove(Entries::iterator entry);

    std::size_t m_budget;
    std::size_t m_bytes { 0 };
    Entries m_entries; // the most recently used first
    std::unordered_map<std::string, Entries::iterator> m_index;
};

} // namespace services
