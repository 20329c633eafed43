#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ui {
class Image;
}

namespace services {

// Decoded images by URL in memory, and their downloaded bytes on disk under
// <caches>/images. A memory warning empties the memory part; the disk part
// stays. Disk file names are a hash of the URL, never the URL's own text.
class ImageCache {
public:
    // `folder` empty: <caches>/images.
    explicit ImageCache(std::string folder = {});
    ~ImageCache();
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // Memory first, then disk (decoded and kept in memory); none when absent
    // or when the stored bytes no longer decode (that file is removed).
    std::shared_ptr<ui::Image> imageForURL(const std::string& url);
    std::shared_ptr<ui::Image> memoryImageForURL(const std::string& url) const;
    // Keeps `image` in memory and writes `bytes` to disk when not empty.
    void store(const std::string& url, const std::shared_ptr<ui::Image>& image, std::string_view bytes);
    void remove(const std::string& url);
    void clearMemory();
    void clearDisk();
    std::size_t memoryCount() const;

    const std::string& folder() const { return m_folder; }
    // The disk file that holds `url`'s bytes (it may not exist).
    std::string pathForURL(const std::string& url) const;
    static std::string fileNameForURL(std::string_view url);

private:
    std::string m_folder;
    mutable std::mutex m_mutex; // a memory warning may come from any thread
    std::unordered_map<std::string, std::shared_ptr<ui::Image>> m_memory;
};

} // namespace services
