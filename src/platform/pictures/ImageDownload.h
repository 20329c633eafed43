#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace core {
class PartialFile;
}

namespace ui {
class Image;
}

namespace pictures {

class ImageCache;
struct DecodeTarget;

// A picture's bytes as they arrive: written into a file in the disk cache's
// folder (a core::PartialFile, the disk cache's once it decodes), or held in
// memory when the disk cannot take them, so that a picture still shows when
// it cannot be kept. A disk that is full makes room first: the disk cache
// lets its least recently used files go (ImageCache::makeRoom) and the
// bytes are written again, once; when they still do not go in, what came so
// far moves into memory and the rest follows it there. What all downloads
// hold in memory at once is at most kMostInMemory; past it a download
// fails (failure() says why).
//
// The HTTP client's thread appends while the main loop may discard; the two
// take turns. A download discarded (failed, cancelled, its loader gone)
// refuses what comes after.
class ImageDownload {
public:
    // One picture's cap (ImageLoader::kMaxPictureBytes), for all of them.
    static constexpr std::size_t kMostInMemory = 64u * 1024 * 1024;
    // Answers whether the disk takes `bytes` more (tests stand in for a full disk).
    using WriteHook = std::function<bool(std::size_t bytes)>;

    // Into `file`, or into memory when there is none. `cache` makes room
    // when the disk is full.
    ImageDownload(std::shared_ptr<core::PartialFile> file, std::weak_ptr<ImageCache> cache, WriteHook hook = {});
    ~ImageDownload();
    ImageDownload(const ImageDownload&) = delete;
    ImageDownload& operator=(const ImageDownload&) = delete;

    // Takes the next bytes. False once it cannot (then failure() says why).
    bool append(std::string_view bytes);
    // Lets go of its file (removed) or its bytes, and refuses more.
    void discard();
    bool isDiscarded() const;
    // Why the download refused bytes ("" while it took them all).
    std::string failure() const;
    // Whether its bytes are in memory rather than in a file.
    bool inMemory() const;
    // Its file while it has one (null in memory or once discarded).
    std::shared_ptr<core::PartialFile> file() const;

    // The picture decoded for `target` from its file (which must lie in
    // `folder`) or its bytes; none when it does not decode (`failure` says
    // why). Worker threads, once the bytes are all in.
    std::shared_ptr<ui::Image> decode(const DecodeTarget& target, const std::string& folder, std::string* failure) const;

    // What all downloads hold in memory now.
    static std::size_t bytesInMemory();

private:
    struct Held;
    // Writes `bytes` into the file; false with the errno when it did not.
    bool write(std::string_view bytes, int* code);
    // Moves what the file has into memory and lets the file go. m_mutex held.
    bool moveToMemory(const std::string& why);
    bool keepInMemory(std::string_view bytes);

    mutable std::mutex m_mutex;
    std::shared_ptr<core::PartialFile> m_file;
    std::weak_ptr<ImageCache> m_cache;
    WriteHook m_hook;
    std::shared_ptr<Held> m_held;
    bool m_madeRoom { false };
    bool m_discarded { false };
    std::string m_failure;
};

} // namespace pictures
