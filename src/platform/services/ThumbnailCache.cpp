/*
 * Keeps a list ordered from most to least recently used, plus a hash index from key to list node.
 * Each store and each found key moves the entry to the front, and eviction takes from the back.
 * m_bytes is the sum of the kept entries' costs.
 */
#include "platform/services/ThumbnailCache.h"

#include "platform/ui/Image.h"

namespace services {

namespace {

// What an entry costs besides its pixels and its key: the list's and the
// index's nodes.
constexpr std::size_t kEntryOverhead = 128;

} // namespace

ThumbnailCache::ThumbnailCache(std::size_t budgetBytes)
    : m_budget(budgetBytes)
{
}

std::size_t ThumbnailCache::costOf(const std::string& key, const ui::Image* image)
{
    // Example: a 64×64 thumbnail under a 10-character key costs 16384 + 20 + 128 = 16532 bytes. A
    // null entry costs only its key and the overhead.
    const std::size_t pixels = image ? static_cast<std::size_t>(image->pixelWidth()) * static_cast<std::size_t>(image->pixelHeight()) : 0;
    return pixels * 4 + key.size() * 2 + kEntryOverhead;
}

std::optional<std::shared_ptr<ui::Image>> ThumbnailCache::find(const std::string& key)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return std::nullopt;
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->image;
}

void ThumbnailCache::store(const std::string& key, std::shared_ptr<ui::Image> image)
{
    if (auto found = m_index.find(key); found != m_index.end())
        remove(found->second);
    const std::size_t bytes = costOf(key, image.get());
    if (bytes > m_budget)
        return;
    m_entries.push_front({ key, std::move(image), bytes });
    m_index.emplace(key, m_entries.begin());
    m_bytes += bytes;
    while (m_bytes > m_budget)
        remove(std::prev(m_entries.end()));
}

void ThumbnailCache::remove(Entries::iterator entry)
{
    m_bytes -= entry->bytes;
    // The index entry goes first because the key being erased lives in the list node.
    m_index.erase(entry->key);
    m_entries.erase(entry);
}

void ThumbnailCache::clear()
{
    m_entries.clear();
    m_index.clear();
    m_bytes = 0;
}

} // namespace services
