/*
 * Keeps thumbnails, or a null for a picture that does not decode, in a ByteBudgetCache charged by
 * costOf(), and empties the whole cache when the application posts a memory warning.
 */
#include "platform/pictures/ThumbnailCache.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Image.h"

namespace pictures {

namespace {

// What an entry costs besides its pixels and its key: the list's and the
// index's nodes.
constexpr std::size_t kEntryOverhead = 128;

} // namespace

ThumbnailCache::ThumbnailCache(std::size_t budgetBytes)
    : m_entries(budgetBytes)
{
    // The observer is registered under this so that the destructor can remove it; the lambda
    // captures this.
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppDidReceiveMemoryWarning,
                                                          [this](const core::Notification&) { clear(); });
}

ThumbnailCache::~ThumbnailCache()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

std::size_t ThumbnailCache::costOf(const std::string& key, const ui::Image* image)
{
    // If pixelBytes() is 90000 and the key has 20 characters, the cost is 90000 + 40 + 128 =
    // 90168. A null image costs only its key and the overhead, so a key known not to decode still
    // counts against the budget.
    return (image ? image->pixelBytes() : 0) + key.size() * 2 + kEntryOverhead;
}

std::optional<std::shared_ptr<ui::Image>> ThumbnailCache::find(const std::string& key)
{
    // A hit returns the stored pointer, which may be null. A miss returns nullopt, so callers can
    // tell a key not kept from one kept as not decodable.
    if (auto* kept = m_entries.find(key))
        return *kept;
    return std::nullopt;
}

void ThumbnailCache::store(const std::string& key, std::shared_ptr<ui::Image> image)
{
    // The cost is taken before the move below empties image.
    const std::size_t bytes = costOf(key, image.get());
    m_entries.keep(key, std::move(image), bytes);
}

} // namespace pictures
