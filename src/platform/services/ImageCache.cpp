#include "platform/services/ImageCache.h"

#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace services {

namespace {
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis)
{
    std::uint64_t hash = basis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
} // namespace

ImageCache::ImageCache(std::string folder)
    : m_folder(folder.empty() ? core::Paths::join(core::Paths::cachesDir(), "images") : std::move(folder))
{
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppDidReceiveMemoryWarning,
                                                          [this](const core::Notification&) { clearMemory(); });
}

ImageCache::~ImageCache()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string ImageCache::fileNameForURL(std::string_view url)
{
    // Two independent 64-bit hashes: a collision would show the wrong picture.
    char name[40];
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(fnv1a(url, 0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(fnv1a(url, 0x84222325cbf29ce4ULL)));
    return name;
}

std::string ImageCache::pathForURL(const std::string& url) const
{
    return core::Paths::join(m_folder, fileNameForURL(url));
}

std::shared_ptr<ui::Image> ImageCache::memoryImageForURL(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_memory.find(url);
    return it == m_memory.end() ? nullptr : it->second;
}

std::shared_ptr<ui::Image> ImageCache::imageForURL(const std::string& url)
{
    if (auto image = memoryImageForURL(url))
        return image;
    const std::string path = pathForURL(url);
    auto bytes = core::Paths::readFile(path);
    if (!bytes)
        return nullptr;
    auto image = ui::Image::fromData(*bytes);
    if (!image) {
        SK_LOG_WARN("image cache: dropping an undecodable file %s", path.c_str());
        core::Paths::removeItem(path);
        return nullptr;
    }
    std::lock_guard lock(m_mutex);
    m_memory[url] = image;
    return image;
}

void ImageCache::store(const std::string& url, const std::shared_ptr<ui::Image>& image, std::string_view bytes)
{
    if (!image)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_memory[url] = image;
    }
    if (bytes.empty())
        return;
    std::string error;
    if (!core::Paths::createDirectory(m_folder, true, &error)) {
        SK_LOG_WARN("image cache: cannot create %s: %s", m_folder.c_str(), error.c_str());
        return;
    }
    if (!core::Paths::writeFileAtomically(pathForURL(url), std::string(bytes), &error))
        SK_LOG_WARN("image cache: cannot write: %s", error.c_str());
}

void ImageCache::remove(const std::string& url)
{
    {
        std::lock_guard lock(m_mutex);
        m_memory.erase(url);
    }
    const std::string path = pathForURL(url);
    if (core::Paths::fileExists(path))
        core::Paths::removeItem(path);
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    m_memory.clear();
}

void ImageCache::clearDisk()
{
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
    if (error)
        SK_LOG_WARN("image cache: cannot clear %s: %s", m_folder.c_str(), error.message().c_str());
}

std::size_t ImageCache::memoryCount() const
{
    std::lock_guard lock(m_mutex);
    return m_memory.size();
}

} // namespace services
