#pragma once

#include "platform/pictures/ByteBudgetCache.h"
#include "platform/pictures/DecodeTarget.h"
#include "platform/pictures/ImageDownload.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class PartialFile;
}

namespace ui {
class Image;
}

namespace pictures {

// Decoded pictures by URL in memory, and their downloaded bytes on disk under
// <caches>/images.
//
// The memory part holds one decode per URL, with the target it was decoded
// for, within a budget counted in decoded bytes (4 a pixel): past it the
// least recently used go first, and a picture larger than the whole budget is
// not kept. It never decodes, so it answers at once on any thread. A memory
// warning empties it; the disk part stays.
//
// The disk part holds one file per URL, named by a hash of the URL (never
// the URL's own text), within a budget of bytes kept the same way: past it
// the least recently used files go first, a file being used when it is
// written or read back (a read touches it, so the order outlives the
// process), and a file larger than the whole budget is not kept. Its work is
// a worker's: reading back decodes, and the folder is counted, and trimmed
// to the budget, on the first of it (not when the cache is made). A file is
// removed by its name only: a reader that has it open reads on. Downloads
// are written beside the files under temporary names (ImageDownload) and
// count once kept; those of this cache still under way when it goes are
// removed with it. The count of the folder counts what other runs left of
// theirs too, as the oldest files, and removes those nobody has written to
// for kLeftoverSeconds. A disk that is full lets the least recently used
// files go (makeRoom); a folder that cannot take a file has its downloads
// held in memory. Owned by a shared_ptr, so that a download can reach it to
// make room.
class ImageCache : public std::enable_shared_from_this<ImageCache> {
public:
    static constexpr std::size_t kBytesPerMB = 1024 * 1024;
    // Temporary files nobody has written to for this long are left over
    // from a run that ended mid-download; the count of the folder removes them.
    static constexpr double kLeftoverSeconds = 3600;

    // `folder` empty: <caches>/images. A budget of 0: its setting,
    // SKARVO_IMAGE_CACHE_MB for memory (64 MB unless set) and
    // SKARVO_IMAGE_DISK_CACHE_MB for the disk (256 MB unless set).
    explicit ImageCache(std::string folder = {}, std::size_t budgetBytes = 0, std::size_t diskBudgetBytes = 0);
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

    // Whether bytes are stored for `url` (a look at the folder, no reading).
    bool hasBytes(const std::string& url) const;
    // The stored bytes decoded for `target`, decoded from the file, which
    // counts as used; none when absent or when they no longer decode (that
    // file is removed). Worker threads only.
    std::shared_ptr<ui::Image> diskImage(const std::string& url, const DecodeTarget& target);
    // A new download, written into a file in the folder, or held in memory
    // when the folder or the file cannot be made (logged once).
    std::shared_ptr<ImageDownload> newDownload();
    // The disk is full: lets the least recently used files go until `bytes`
    // are freed, and a quarter of the budget at least (or none is left), and
    // holds no more than it held until then for the rest of the run.
    // Answers the bytes freed.
    std::size_t makeRoom(std::size_t bytes);
    // Asked before each write of a download (tests stand in for a full disk).
    void setWriteHook(ImageDownload::WriteHook hook);
    // Removes the files of this cache's downloads under way.
    void discardDownloads();
    // Makes `download`, complete and known to decode, the bytes stored for
    // `url`, the most recently used, letting the least recently used go until
    // the disk is within its budget. Worker threads only.
    void keepDownload(const std::string& url, core::PartialFile& download);
    void remove(const std::string& url);
    void clearDisk();
    std::size_t diskBudgetBytes() const { return m_disk.budget(); }
    // What the stored files take, as counted (nothing before the first disk
    // work).
    std::size_t diskBytes() const;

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

    struct Stored {};

    // The folder counted into m_disk, leftovers removed, once. m_diskMutex held.
    void countFolder();
    // The names of this cache's downloads under way, in its folder.
    std::vector<std::string> ownDownloads() const;
    // Removes the files of those names, let go by m_disk. m_diskMutex held.
    void removeFiles(const std::vector<std::string>& names) const;

    std::string m_folder;
    mutable std::mutex m_mutex; // workers and a memory warning from any thread
    ByteBudgetCache<Decoded> m_memory;
    // File names, the most recently used first; counted on the first disk work.
    mutable std::mutex m_diskMutex;
    ByteBudgetCache<Stored> m_disk;
    bool m_diskCounted { false };
    // This cache's downloads, for their files to go with it.
    mutable std::mutex m_downloadsMutex;
    std::vector<std::weak_ptr<ImageDownload>> m_downloads;
    ImageDownload::WriteHook m_writeHook;
    bool m_toldNoFolder { false };
};

} // namespace pictures
