/*
 * Takes a picture's bytes as they arrive, into a PartialFile in the cache's folder or, when there
 * is none or writing fails, into a string in memory, and can decode from either. append() writes
 * to the file; on ENOSPC it asks the cache once to makeRoom and tries again. On any other failure
 * it reads back what the file has and moves to memory. The memory bytes of all downloads together
 * are counted in one atomic, capped at kMostInMemory, and a Held gives its share back when its
 * last owner lets it go. Every member is guarded by m_mutex, which is not held while calling into
 * the cache.
 */
#include "platform/pictures/ImageDownload.h"

#include "platform/core/Log.h"
#include "platform/core/PartialFile.h"
#include "platform/core/ReadOnlyFile.h"
#include "platform/pictures/DecodeTarget.h"
#include "platform/pictures/ImageCache.h"
#include "platform/ui/Image.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace pictures {

namespace {

std::atomic<std::size_t>& downloadBytesInMemory()
{
    static std::atomic<std::size_t> bytes { 0 };
    return bytes;
}

// Counts `bytes` more in what downloads hold in memory, unless that passes the cap.
bool countInMemory(std::size_t bytes)
{
    auto& held = downloadBytesInMemory();
    std::size_t now = held.load();
    do {
        // Reserves bytes only if the total stays within the cap, subtracting so that the test
        // cannot overflow. With a cap of 100 and 90 held, 15 is refused and 10 brings the total to
        // 100; compare_exchange_weak reloads now when another thread changed it first.
        if (bytes > ImageDownload::kMostInMemory - now)
            return false;
    } while (!held.compare_exchange_weak(now, now + bytes));
    return true;
}

std::string memoryFull()
{
    return "the pictures held in memory while they load would pass "
        + std::to_string(ImageDownload::kMostInMemory / ImageCache::kBytesPerMB) + " MB";
}

} // namespace

// Bytes in memory, counted until the last reader (a decode) lets them go.
struct ImageDownload::Held {
    std::string bytes;
    std::size_t counted { 0 };
    // The count is given back when the last shared_ptr goes, which may be after discard() if a
    // decode still holds the bytes.
    ~Held() { downloadBytesInMemory() -= counted; }
};

ImageDownload::ImageDownload(std::shared_ptr<core::PartialFile> file, std::weak_ptr<ImageCache> cache, WriteHook hook)
    : m_file(std::move(file))
    , m_cache(std::move(cache))
    , m_hook(std::move(hook))
{
    // With no file, the download is in memory from the first byte.
    if (!m_file)
        m_held = std::make_shared<Held>();
}

ImageDownload::~ImageDownload()
{
    discard();
}

std::size_t ImageDownload::bytesInMemory()
{
    return downloadBytesInMemory().load();
}

bool ImageDownload::append(std::string_view bytes)
{
    std::unique_lock lock(m_mutex);
    // A failure sticks: once m_failure is set, every later append is refused.
    if (m_discarded || !m_failure.empty())
        return false;
    if (m_held)
        return keepInMemory(bytes);
    int code = 0;
    if (write(bytes, &code))
        return true;
    // Room is asked for at most once per download, since m_madeRoom stays set; a second full disk
    // goes straight to memory.
    if (code == ENOSPC && !m_madeRoom) {
        m_madeRoom = true;
        // The whole file so far plus this chunk, because the file is rewritten from its start in
        // no case and the cache must free at least what it holds.
        const auto needed = static_cast<std::size_t>(m_file->size()) + bytes.size();
        lock.unlock(); // the cache takes its own lock, and may go with this reference
        if (auto cache = m_cache.lock())
            cache->makeRoom(needed);
        lock.lock();
        // discard() may have run while the lock was released; then there is nothing left to write
        // to.
        if (m_discarded)
            return false;
        if (write(bytes, &code))
            return true;
    }
    // A code of 0 means the write failed without the file giving a reason.
    if (!moveToMemory(code ? std::strerror(code) : "the file is gone"))
        return false;
    return keepInMemory(bytes);
}

bool ImageDownload::write(std::string_view bytes, int* code)
{
    // The hook stands in for a full disk, so its refusal counts as ENOSPC.
    if (m_hook && !m_hook(bytes.size())) {
        *code = ENOSPC;
        return false;
    }
    if (m_file->append(bytes))
        return true;
    *code = m_file->failureCode();
    return false;
}

bool ImageDownload::moveToMemory(const std::string& why)
{
    const std::string path = m_file->path();
    auto held = std::make_shared<Held>();
    const auto size = static_cast<std::size_t>(m_file->size());
    // Reserved before the read; if the read then fails, held's destructor gives the reservation
    // back.
    if (!countInMemory(size)) {
        m_failure = "cannot write " + path + ": " + why + "; " + memoryFull();
        return false;
    }
    held->counted = size;
    held->bytes.resize(size);
    auto file = core::ReadOnlyFile::open(path);
    if (size > 0 && (!file || file->readAt(0, held->bytes.data(), size) != static_cast<std::int64_t>(size))) {
        m_failure = "cannot write " + path + ": " + why + ", nor read back what it has";
        return false;
    }
    SK_LOG_WARN("image cache: cannot write %s: %s; the picture is held in memory and not kept", path.c_str(),
                why.c_str());
    // The partial file is discarded only after its bytes have been read into held.
    m_file->discard();
    m_file = nullptr;
    m_held = std::move(held);
    return true;
}

bool ImageDownload::keepInMemory(std::string_view bytes)
{
    if (!countInMemory(bytes.size())) {
        m_failure = memoryFull();
        return false;
    }
    m_held->counted += bytes.size();
    m_held->bytes.append(bytes);
    return true;
}

void ImageDownload::discard()
{
    std::shared_ptr<core::PartialFile> file;
    std::shared_ptr<Held> held;
    {
        std::lock_guard lock(m_mutex);
        m_discarded = true;
        // Both are moved out under the lock and let go after it; held bytes stay alive until any
        // decode still using them finishes.
        file = std::move(m_file);
        held = std::move(m_held);
    }
    if (file)
        file->discard();
}

bool ImageDownload::isDiscarded() const
{
    std::lock_guard lock(m_mutex);
    return m_discarded;
}

std::string ImageDownload::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

bool ImageDownload::inMemory() const
{
    std::lock_guard lock(m_mutex);
    return m_held != nullptr;
}

std::shared_ptr<core::PartialFile> ImageDownload::file() const
{
    std::lock_guard lock(m_mutex);
    return m_file;
}

std::shared_ptr<ui::Image> ImageDownload::decode(const DecodeTarget& target, const std::string& folder,
                                                 std::string* failure) const
{
    std::shared_ptr<core::PartialFile> file;
    std::shared_ptr<Held> held;
    {
        std::lock_guard lock(m_mutex);
        file = m_file;
        held = m_held;
    }
    // Copies of the pointers, taken under the lock, let the decode run without it while append or
    // discard go on.
    if (held)
        return target.decode(std::string_view(held->bytes), failure);
    if (!file) {
        *failure = "the download was let go of";
        return nullptr;
    }
    // Opened by path within the cache's folder; a file discarded meanwhile fails to open, with the
    // reason in failure.
    auto opened = core::ReadOnlyFile::open(file->path(), folder, failure);
    return opened ? target.decode(*opened, failure) : nullptr;
}

} // namespace pictures
