/*
 * Decoded pictures sit in a byte-budgeted memory map guarded by one mutex, and downloaded bytes
 * sit in files named by a hash of the URL. The two parts are independent: keep and memoryImage
 * touch only memory, storeBytes and diskImage only files, and remove drops both. The cache
 * registers for memory warnings when built and unregisters when destroyed, so the observer's
 * captured this never outlives it.
 */
#include "platform/services/ImageCache.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Paths.h"
#include "platform/ui/Image.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace services {

namespace {
// FNV-1a over the bytes of text, starting from basis. fileNameForURL runs it twice with different
// bases to get 128 bits of name.
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis)
{
    std::uint64_t hash = basis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::size_t configuredBudget()
{
    // Megabytes from the configuration times kBytesPerMB, so 64 gives 67108864 bytes.
    return static_cast<std::size_t>(core::Config::current().imageCacheMB * ImageCache::kBytesPerMB);
}
} // namespace

ImageCache::ImageCache(std::string folder, std::size_t budgetBytes)
    : m_folder(folder.empty() ? core::Paths::join(core::Paths::cachesDir(), "images") : std::move(folder))
    , m_memory(budgetBytes > 0 ? budgetBytes : configuredBudget())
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
    // Each hash prints as 16 lowercase hex digits, so every name is 32 characters plus the
    // terminator and fits the 40-byte buffer.
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(fnv1a(url, 0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(fnv1a(url, 0x84222325cbf29ce4ULL)));
    return name;
}

std::string ImageCache::pathForURL(const std::string& url) const
{
    return core::Paths::join(m_folder, fileNameForURL(url));
}

std::size_t ImageCache::bytesOf(const ui::Image& image)
{
    // Counted as 4 bytes a pixel: a 100 by 50 picture counts 20000 bytes.
    return static_cast<std::size_t>(image.pixelWidth()) * static_cast<std::size_t>(image.pixelHeight()) * 4;
}

std::shared_ptr<ui::Image> ImageCache::memoryImage(const std::string& url, const DecodeTarget& need)
{
    std::lock_guard lock(m_mutex);
    const Decoded* kept = m_memory.peek(url);
    // A kept decode that falls short of need is still returned when it is marked whole, since no
    // larger decode of that URL exists.
    if (!kept || (!kept->whole && !need.isMetBy(*kept->image)))
        return nullptr;
    return m_memory.find(url)->image;
}

std::shared_ptr<ui::Image> ImageCache::memoryImageForURL(const std::string& url) const
{
    std::lock_guard lock(m_mutex);
    const Decoded* kept = m_memory.peek(url);
    return kept ? kept->image : nullptr;
}

void ImageCache::keep(const std::string& url, const std::shared_ptr<ui::Image>& image, const DecodeTarget& decodedFor)
{
    if (!image)
        return;
    // whole is set when the decode falls short of the target it was made for. For example, a
    // 400-pixel-wide source decoded for an 800-pixel target is all the picture has.
    std::lock_guard lock(m_mutex);
    // One too large for the whole budget is not kept; the URL's older decode goes all the same.
    m_memory.keep(url, { image, !decodedFor.isMetBy(*image) }, bytesOf(*image));
}

void ImageCache::clearMemory()
{
    std::lock_guard lock(m_mutex);
    m_memory.clear();
}

std::size_t ImageCache::memoryCount() const
{
    std::lock_guard lock(m_mutex);
    return m_memory.count();
}

std::size_t ImageCache::memoryBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_memory.bytes();
}

bool ImageCache::hasBytes(const std::string& url) const
{
    return core::Paths::fileExists(pathForURL(url));
}

std::shared_ptr<ui::Image> ImageCache::diskImage(const std::string& url, const DecodeTarget& target)
{
    const std::string path = pathForURL(url);
    auto bytes = core::Paths::readFile(path);
    if (!bytes)
        return nullptr;
    std::string failure;
    auto image = target.decode(*bytes, &failure);
    if (!image) {
        SK_LOG_WARN("image cache: dropping %s, which does not decode: %s", path.c_str(), failure.c_str());
        // A file that no longer decodes is deleted, so later lookups and hasBytes report it absent
        // instead of failing again.
        core::Paths::removeItem(path);
    }
    return image;
}

void ImageCache::storeBytes(const std::string& url, std::string_view bytes)
{
    if (bytes.empty())
        return;
    std::string error;
    // The folder is created on each store, so a clearDisk that removed the whole folder does not
    // stop later writes.
    if (!core::Paths::createDirectory(m_folder, true, &error)) {
        SK_LOG_WARN("image cache: cannot create %s: %s", m_folder.c_str(), error.c_str());
        return;
    }
    // Written atomically, so diskImage on a worker does not read a half-written file.
    if (!core::Paths::writeFileAtomically(pathForURL(url), std::string(bytes), &error))
        SK_LOG_WARN("image cache: cannot write: %s", error.c_str());
}

void ImageCache::remove(const std::string& url)
{
    {
        std::lock_guard lock(m_mutex);
        m_memory.remove(url);
    }
    const std::string path = pathForURL(url);
    if (core::Paths::fileExists(path))
        core::Paths::removeItem(path);
}

void ImageCache::clearDisk()
{
    std::error_code error;
    // remove_all deletes the folder itself, and storeBytes makes it again. The error_code overload
    // reports failure instead of throwing.
    std::filesystem::remove_all(m_folder, error);
    if (error)
        SK_LOG_WARN("image cache: cannot clear %s: %s", m_folder.c_str(), error.message().c_str());
}

} // namespace services
