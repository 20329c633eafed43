/*
 * Keeps decoded pictures in a ByteBudgetCache keyed by URL under m_mutex, and downloaded files in
 * another one keyed by file name under m_diskMutex, whose entries match files in m_folder. Every
 * disk operation first calls countFolder(), which fills m_disk once from the folder, oldest
 * modification first, so the oldest files are let go first. Each later keep, read or trim goes
 * through m_disk and unlinks the names it lets go. Downloads come from newDownload() and are
 * tracked weakly under m_downloadsMutex. They reach the disk through keepDownload(), and call back
 * into makeRoom() when a write finds the disk full.
 */
#include "platform/pictures/ImageCache.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PartialFile.h"
#include "platform/core/Paths.h"
#include "platform/core/ReadOnlyFile.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace pictures {

namespace {
// FNV-1a over the bytes of text: each byte is XORed in, then the hash is multiplied by the FNV
// prime, wrapping modulo 2^64; basis sets the starting value.
std::uint64_t fnv1a(std::string_view text, std::uint64_t basis)
{
    std::uint64_t hash = basis;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::size_t megabytes(double count)
{
    // The settings are in MB and may be fractional; for example, 0.5 gives 524288 bytes.
    return static_cast<std::size_t>(count * ImageCache::kBytesPerMB);
}

// Downloads being written: a leading dot keeps them apart from the stored
// files, as it does the temporary files of an atomic write.
constexpr const char* kDownloadPrefix = ".download-";

// A stored file's name: what fileNameForURL makes.
bool isStoredName(const std::string& name)
{
    // Exactly 32 digits or lowercase a to f, as the two 16-digit halves that fileNameForURL
    // prints; any other name in the folder is not a stored file.
    return name.size() == 32 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isdigit(c) || (c >= 'a' && c <= 'f');
    });
}

double secondsOf(const struct timespec& time)
{
    // Seconds since the epoch as a double, to compare with system_clock's now in countFolder.
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) / 1e9;
}
} // namespace

// An empty folder or a zero budget falls back to the default; the folder is not created here but
// by newDownload().
ImageCache::ImageCache(std::string folder, std::size_t budgetBytes, std::size_t diskBudgetBytes)
    : m_folder(folder.empty() ? core::Paths::join(core::Paths::cachesDir(), "images") : std::move(folder))
    , m_memory(budgetBytes > 0 ? budgetBytes : megabytes(core::Config::current().imageCacheMB))
    , m_disk(diskBudgetBytes > 0 ? diskBudgetBytes : megabytes(core::Config::current().imageDiskCacheMB))
{
    // The observer captures this, so the destructor removes it before the cache goes.
    core::NotificationCenter::defaultCenter().addObserver(this, core::kAppDidReceiveMemoryWarning,
                                                          [this](const core::Notification&) { clearMemory(); });
}

ImageCache::~ImageCache()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    // A download can outlive the cache through its own shared_ptr; discarding here removes its
    // partial file along with the cache.
    discardDownloads();
}

void ImageCache::discardDownloads()
{
    // Swapped out so that discard() runs without m_downloadsMutex held; downloads that their
    // owners have already let go are skipped.
    std::vector<std::weak_ptr<ImageDownload>> downloads;
    {
        std::lock_guard lock(m_downloadsMutex);
        downloads.swap(m_downloads);
    }
    for (const auto& weak : downloads) {
        if (auto download = weak.lock())
            download->discard();
    }
}

std::vector<std::string> ImageCache::ownDownloads() const
{
    std::vector<std::string> names;
    std::lock_guard lock(m_downloadsMutex);
    for (const auto& weak : m_downloads) {
        auto download = weak.lock();
        // A download held in memory has no file, and so no name to report.
        auto file = download ? download->file() : nullptr;
        if (file)
            names.push_back(std::filesystem::path(file->path()).filename().string());
    }
    return names;
}

void ImageCache::setWriteHook(ImageDownload::WriteHook hook)
{
    std::lock_guard lock(m_downloadsMutex);
    m_writeHook = std::move(hook);
}

std::string ImageCache::fileNameForURL(std::string_view url)
{
    // Two independent 64-bit hashes: a collision would show the wrong picture.
    char name[40];
    // Each hash is printed as 16 zero-padded hex digits: 32 characters plus the terminator fit in
    // 40, and the same URL gives the same name in every run.
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(fnv1a(url, 0xcbf29ce484222325ULL)),
                  static_cast<unsigned long long>(fnv1a(url, 0x84222325cbf29ce4ULL)));
    return name;
}

std::string ImageCache::pathForURL(const std::string& url) const
{
    return core::Paths::join(m_folder, fileNameForURL(url));
}

std::shared_ptr<ui::Image> ImageCache::memoryImage(const std::string& url, const DecodeTarget& need)
{
    std::lock_guard lock(m_mutex);
    const Decoded* kept = m_memory.peek(url);
    // A whole entry answers any target, because decoding again could give no more pixels; any
    // other entry must meet need. Only a hit is looked up with find.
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
    std::lock_guard lock(m_mutex);
    // One too large for the whole budget is not kept; the URL's older decode goes all the same.
    m_memory.keep(url, { image, !decodedFor.isMetBy(*image) }, image->pixelBytes());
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
    // Only checks that the file exists; the disk count and its order are not touched.
    return core::Paths::fileExists(pathForURL(url));
}

std::shared_ptr<ui::Image> ImageCache::diskImage(const std::string& url, const DecodeTarget& target)
{
    SK_ASSERT_OFF_MAIN_THREAD();
    const std::string name = fileNameForURL(url);
    const std::string path = pathForURL(url);
    std::vector<std::string> letGo;
    std::optional<core::ReadOnlyFile> file;
    {
        std::lock_guard lock(m_diskMutex);
        // The first disk operation counts the folder before anything else.
        countFolder();
        // Opening before the decode lets the decode run after m_diskMutex is released; a later
        // removal unlinks the name while this descriptor goes on reading.
        file = core::ReadOnlyFile::open(path, m_folder);
        if (!file) {
            m_disk.remove(name); // gone meanwhile
            return nullptr;
        }
        ::futimens(file->descriptor(), nullptr); // used now, also for the next run's count
        if (!m_disk.find(name)) { // written by another cache of this folder
            // Counted as the most recent; names this pushes past the budget have their files
            // removed at once.
            m_disk.keep(name, {}, static_cast<std::size_t>(file->size()), &letGo);
            removeFiles(letGo);
        }
    }
    std::string failure;
    // Decoded outside the lock, so other disk operations go on meanwhile.
    auto image = target.decode(*file, &failure);
    if (!image) {
        SK_LOG_WARN("image cache: dropping %s, which does not decode: %s", path.c_str(), failure.c_str());
        std::lock_guard lock(m_diskMutex);
        // A file that does not decode would fail every time, so both its entry and the file go.
        m_disk.remove(name);
        core::Paths::removeItem(path);
    }
    return image;
}

std::shared_ptr<ImageDownload> ImageCache::newDownload()
{
    std::string error;
    std::shared_ptr<core::PartialFile> file;
    // The folder is created for every new download, so a cleared folder comes back; when it or the
    // file cannot be made, file stays null and ImageDownload holds the bytes in memory.
    if (core::Paths::createDirectory(m_folder, true, &error))
        file = core::PartialFile::create(m_folder, kDownloadPrefix, &error);
    std::lock_guard lock(m_downloadsMutex);
    // m_toldNoFolder is read and set under m_downloadsMutex, so only the first failure is logged.
    if (!file && !m_toldNoFolder) {
        m_toldNoFolder = true;
        SK_LOG_WARN("image cache: %s; pictures are held in memory while they load, and not kept", error.c_str());
    }
    auto download = std::make_shared<ImageDownload>(std::move(file), weak_from_this(), m_writeHook);
    // Expired entries are pruned here, so the list does not grow with every download ever made.
    std::erase_if(m_downloads, [](const std::weak_ptr<ImageDownload>& weak) { return weak.expired(); });
    m_downloads.push_back(download);
    return download;
}

std::size_t ImageCache::makeRoom(std::size_t bytes)
{
    std::lock_guard lock(m_diskMutex);
    countFolder();
    // A quarter of the budget at least, so that the next downloads find room too.
    const std::size_t freeing = std::max(bytes, m_disk.budget() / 4);
    const std::size_t kept = m_disk.bytes();
    std::vector<std::string> letGo;
    // For example, with a budget of 256 MB, 200 MB kept and 3 MB needed: freeing is 64 MB, the
    // budget drops to 136 MB and the oldest files go, then the budget becomes 200 MB, which leaves
    // about 64 MB of room.
    m_disk.setBudget(kept > freeing ? kept - freeing : 0, &letGo);
    // What the cache held when the disk filled is the most it holds from now on.
    m_disk.setBudget(kept);
    for (const auto& name : letGo)
        ::unlink(core::Paths::join(m_folder, name).c_str());
    SK_LOG_WARN("image cache: the disk is full: %zu files let go, %.1f MB kept, at most %.1f MB from now on",
                letGo.size(), static_cast<double>(m_disk.bytes()) / kBytesPerMB,
                static_cast<double>(m_disk.budget()) / kBytesPerMB);
    // kept was read before the trim, so the difference is what the trim freed.
    return kept - m_disk.bytes();
}

void ImageCache::keepDownload(const std::string& url, core::PartialFile& download)
{
    SK_ASSERT_OFF_MAIN_THREAD();
    const std::string name = fileNameForURL(url);
    const std::string path = pathForURL(url);
    std::lock_guard lock(m_diskMutex);
    countFolder();
    const auto size = static_cast<std::size_t>(download.size());
    // A file larger than the whole budget could never be counted, so it is discarded instead of
    // being moved into place.
    if (size > m_disk.budget()) {
        SK_LOG_INFO("image cache: not keeping %s: %.1f MB, more than the %.0f MB the disk keeps", url.c_str(),
                    static_cast<double>(size) / kBytesPerMB, static_cast<double>(m_disk.budget()) / kBytesPerMB);
        download.discard();
        m_disk.remove(name);
        ::unlink(path.c_str()); // an older copy goes all the same
        return;
    }
    std::string error;
    // keepAs puts the completed file at the URL's name; when that fails, the name's entry is
    // dropped from the count.
    if (!download.keepAs(path, &error)) {
        SK_LOG_WARN("image cache: cannot keep %s: %s", path.c_str(), error.c_str());
        m_disk.remove(name);
        return;
    }
    std::vector<std::string> letGo;
    // Counted only once the file is in place, as the most recent; the names this pushes out are
    // unlinked.
    m_disk.keep(name, {}, size, &letGo);
    removeFiles(letGo);
}

void ImageCache::countFolder()
{
    // Runs at most once per cache, under m_diskMutex; clearDisk sets the flag as well, since it
    // leaves nothing to count.
    if (m_diskCounted)
        return;
    m_diskCounted = true;
    struct Found {
        std::string name;
        std::size_t bytes { 0 };
        double used { 0 };
    };
    std::vector<Found> found;
    // This cache's own downloads under way are neither counted nor removed; they are counted when
    // kept.
    const auto own = ownDownloads();
    // Wall-clock seconds, to compare with the files' modification times.
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code error;
    // Iteration stops at the first error, including a missing folder, and whatever was found so
    // far is still counted.
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        // lstat does not follow links, so only regular files are counted, never links or folders.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const double written = secondsOf(st.st_mtim);
        if (isStoredName(name)) {
            // A stored file's last use is its modification time, which diskImage renews with
            // futimens.
            found.push_back({ name, static_cast<std::size_t>(st.st_size), written });
        } else if (name.starts_with('.') && now - written > kLeftoverSeconds) {
            ::unlink(it->path().c_str());
        } else if (name.starts_with(kDownloadPrefix) && std::find(own.begin(), own.end(), name) == own.end()) {
            // Another run's, ended or still going: counted, and let go in the order of its last write as a stored file is.
            found.push_back({ name, static_cast<std::size_t>(st.st_size), written });
        }
    }
    // Oldest first, with names breaking ties, so the newest files end up as the most recent in
    // m_disk.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.used != b.used ? a.used < b.used : a.name < b.name;
    });
    std::vector<std::string> letGo;
    for (const auto& file : found) {
        // Names pushed past the budget come back in letGo; a file that keep refuses is added to it
        // too, so it is removed as well.
        if (!m_disk.keep(file.name, {}, file.bytes, &letGo))
            letGo.push_back(file.name);
    }
    removeFiles(letGo);
}

void ImageCache::removeFiles(const std::vector<std::string>& names) const
{
    if (names.empty())
        return;
    for (const auto& name : names)
        ::unlink(core::Paths::join(m_folder, name).c_str());
    // Logged after m_disk has already dropped the names, so the figures show what remains.
    SK_LOG_INFO("image cache: %zu files let go, %.1f MB of %.0f MB on disk", names.size(),
                static_cast<double>(m_disk.bytes()) / kBytesPerMB, static_cast<double>(m_disk.budget()) / kBytesPerMB);
}

std::size_t ImageCache::diskBytes() const
{
    std::lock_guard lock(m_diskMutex);
    return m_disk.bytes();
}

void ImageCache::remove(const std::string& url)
{
    {
        std::lock_guard lock(m_mutex);
        m_memory.remove(url);
    }
    std::lock_guard lock(m_diskMutex);
    m_disk.remove(fileNameForURL(url));
    const std::string path = pathForURL(url);
    // Removes the file even if m_disk had not counted it.
    if (core::Paths::fileExists(path))
        core::Paths::removeItem(path);
}

void ImageCache::clearDisk()
{
    std::lock_guard lock(m_diskMutex);
    std::error_code error;
    // Removes the folder itself; newDownload() creates it again.
    std::filesystem::remove_all(m_folder, error);
    if (error)
        SK_LOG_WARN("image cache: cannot clear %s: %s", m_folder.c_str(), error.message().c_str());
    m_disk.clear();
    m_diskCounted = true; // nothing left to count
}

} // namespace pictures
