#pragma once

#include "platform/pictures/ByteBudgetCache.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

namespace pictures {

// Thumbnails by key within a budget of bytes: past it the least recently
// used go first. A key can also be known to have no thumbnail (its picture
// does not decode), so that it is not tried again while it is kept. An
// entry costs its pixels (4 bytes each) and its key; one larger than the
// whole budget is not kept. A memory warning empties it. Main thread (or one
// owner's thread) only: the memory warning comes on the main loop.
class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t budgetBytes);
    ~ThumbnailCache();
    ThumbnailCache(const ThumbnailCache&) = delete;
    ThumbnailCache& operator=(const ThumbnailCache&) = delete;

    // Known: the thumbnail, or null for one that does not decode; none for
    // a key not kept. Counts as a use.
    std::optional<std::shared_ptr<ui::Image>> find(const std::string& key);
    bool contains(const std::string& key) const { return m_entries.contains(key); }
    // Keeps `image` (null: no thumbnail) under `key`, the most recently
    // used, and lets the least recently used go while over the budget.
    void store(const std::string& key, std::shared_ptr<ui::Image> image);
    void clear() { m_entries.clear(); }

    std::size_t budget() const { return m_entries.budget(); }
    std::size_t bytes() const { return m_entries.bytes(); }
    std::size_t count() const { return m_entries.count(); }
    // What an entry costs.
    static std::size_t costOf(const std::string& key, const ui::Image* image);

private:
    ByteBudgetCache<std::shared_ptr<ui::Image>> m_entries;
};

} // namespace pictures
