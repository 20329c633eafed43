#pragma once

#include "platform/services/ByteBudgetCache.h"
#include "platform/services/DecodeTarget.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace services {

// Decoded pictures by URL in memory, and their downloaded bytes on disk under
// <caches>/images.
//
// The memory part holds one decode per URL, with the target it was decoded
// for, within a budget counted in decoded bytes (4 a pixel): past it the
// least recently used go first, and a picture larger than the whole budget is
// not kept. It never decodes, so it answers at once on any thread. A memory
// warning empties it; the disk part stays. Disk file names are a hash of the
// URL, never the URL's own text; reading them back decodes, on a worker.
class ImageCache {
public:
    static constexpr std::size_t kBytesPerMB = 1024 * 1024;

    // `folder` empty: <caches>/images. `budgetBytes` 0: the setting
    // SKARVO_IMAGE_CACHE_MB (core::Config, 64 MB unless set).
    explicit ImageCache(std::string folder = {}, std::size_t budgetBytes = 0);
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The picture kept for `url` when it has what `need` asks for (or is all
    // there is of it), made the most recently used; none otherwise.
    std::shared_ptr<ui::Image> memoryImage(const std::string& url, const DecodeTarget& need);
    // The picture kept for `url` at whatever size it was decoded.
    std::shared_ptr<ui::Image> memoryImageForURL(const std::string& url) const;
    // Keeps `image`, decoded for `decodedFor`, in place of what `url` had.
    void keep(const std::string& url, const std::shared_ptr<ui::Image>& image, const DecodeTarget& decodedFor);
    void clearMemory();
    std::size_t memoryCount() const;
    std::size_t memoryBytes() const;
    std::size_t budgetBytes() const { return m_memory.budget(); }
    static std::size_t bytesOf(const ui::Image& image);

    // Whether bytes are stored for `url` (a look at the folder, no reading).
    bool hasBytes(const std::string& url) const;
    // The stored bytes decoded for `target`; none when absent or when they no
    // longer decode (that file is removed). Worker threads only.
    std::shared_ptr<ui::Image> diskImage(const std::string& url, const DecodeTarget& target);
    // Writes `bytes` for `url` (not when empty).
    void storeBytes(const std::string& url, std::string_view bytes);
    void remove(const std::string& url);
    void clearDisk();

    const std::string& folder() const { return m_folder; }
    // The disk file that holds `url`'s bytes (it may not exist).
    std::string pathForURL(const std::string& url) const;
    static std::string fileNameForURL(std::string_view url);

private:
    struct Decoded {
        std::shared_ptr<ui::Image> image;
        // Asking for more than it was decoded at cannot give more.
        bool whole { false };
    };

    std::string m_folder;
    mutable std::mutex m_mutex; // workers and a memory warning from any thread
    ByteBudgetCache<Decoded> m_memory;
};

} // namespace services
