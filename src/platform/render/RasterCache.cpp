/*
 * Keeps one picture per view, found by address and checked against a weak reference and the key.
 * Each find or store stamps an increasing use count, and each store then drops entries of views
 * that are gone and, while over budget, the least recently used.
 */
#include "platform/render/RasterCache.h"

#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace render {

RasterCache::Found RasterCache::find(const ui::View& view, const Key& key)
{
    auto it = m_entries.find(&view);
    // Another view at the same address is not the one it was made of.
    if (it == m_entries.end() || it->second.view.lock().get() != &view || !(it->second.key == key))
        return {};
    // A higher stamp means used later, which orders entries for eviction.
    it->second.used = ++m_uses;
    return { true, it->second.picture };
}

void RasterCache::store(const ui::View& view, const Key& key, std::shared_ptr<ui::Image> picture)
{
    Entry& entry = m_entries[&view];
    // Replacing an entry first takes back its old size, so m_bytes stays the sum over all entries.
    m_bytes -= entry.bytes;
    entry.view = view.weak_from_this();
    entry.key = key;
    entry.bytes = picture ? picture->pixelBytes() : 0;
    entry.picture = std::move(picture);
    entry.used = ++m_uses;
    m_bytes += entry.bytes;
    dropPast(&view);
}

void RasterCache::dropPast(const ui::View* keep)
{
    std::erase_if(m_entries, [&](const auto& item) {
        if (!item.second.view.expired())
            return false;
        m_bytes -= item.second.bytes;
        return true;
    });
    // The view just stored and entries without pixels are never evicted; if only those remain, the
    // cache stays over budget.
    while (m_bytes > m_budget) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->first != keep && it->second.bytes > 0
                && (oldest == m_entries.end() || it->second.used < oldest->second.used))
                oldest = it;
        }
        if (oldest == m_entries.end())
            return;
        m_bytes -= oldest->second.bytes;
        m_entries.erase(oldest);
    }
}

} // namespace render
