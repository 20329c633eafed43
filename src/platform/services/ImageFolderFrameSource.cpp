/*
 * Serves a folder's pictures as camera frames in a loop. Each nextFrame lists the folder again,
 * sorted by name, and returns the first readable picture after the one last shown. Frames are
 * memoized by path with the file's size and modification time, so a picture is decoded once and
 * again only when it changes; failures are memoized too. start only checks that the folder exists,
 * and nextFrame returns nothing until it has been called.
 */
#include "platform/services/ImageFolderFrameSource.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace services {

namespace {

namespace fs = std::filesystem;

// 32 MiB, or 33554432 bytes, checked from the file size before any decode.
constexpr std::uint64_t kMaxFileBytes = 32ull * 1024 * 1024;
// 16777216 pixels: 4096 by 4096 is accepted, 4097 by 4096 is refused.
constexpr std::int64_t kMaxPixels = 16ll * 1024 * 1024;

struct PixbufUnref {
    void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};

// The regular files of the folder, by name.
std::vector<std::string> picturesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or stepping the folder ends the listing with what was gathered; a missing
    // folder gives none. An entry whose type cannot be read counts as not regular.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<CameraFrame> decode(const std::string& path, std::string& why)
{
    int width = 0;
    int height = 0;
    // Only the header is read here, so the pixel limit is checked before the full decode.
    if (!gdk_pixbuf_get_file_info(path.c_str(), &width, &height)) {
        why = "not a picture";
        return std::nullopt;
    }
    // Widened to 64 bits before multiplying so large dimensions cannot overflow int.
    if (width <= 0 || height <= 0 || static_cast<std::int64_t>(width) * height > kMaxPixels) {
        why = "too many pixels";
        return std::nullopt;
    }
    GError* error = nullptr;
    std::unique_ptr<GdkPixbuf, PixbufUnref> pixbuf(gdk_pixbuf_new_from_file(path.c_str(), &error));
    if (!pixbuf) {
        why = error ? error->message : "cannot be decoded";
        if (error)
            g_error_free(error);
        return std::nullopt;
    }
    GdkPixbuf* picture = pixbuf.get();
    if (gdk_pixbuf_get_colorspace(picture) != GDK_COLORSPACE_RGB || gdk_pixbuf_get_bits_per_sample(picture) != 8) {
        why = "not 8-bit RGB";
        return std::nullopt;
    }
    // Rowstride and channel count go along because pixbuf rows may be padded and may carry alpha.
    CameraFrame frame = CameraFrame::fromRGB(gdk_pixbuf_read_pixels(picture), gdk_pixbuf_get_width(picture),
        gdk_pixbuf_get_height(picture), gdk_pixbuf_get_rowstride(picture), gdk_pixbuf_get_n_channels(picture));
    if (!frame.isValid()) {
        why = "unusable pixel layout";
        return std::nullopt;
    }
    return frame;
}

} // namespace

ImageFolderFrameSource::ImageFolderFrameSource(std::string folder)
    : m_folder(std::move(folder))
{
}

bool ImageFolderFrameSource::start()
{
    std::error_code ec;
    if (!fs::is_directory(m_folder, ec)) {
        SK_LOG_WARN("camera frames: %s is not a folder", m_folder.c_str());
        return false;
    }
    m_started = true;
    return true;
}

void ImageFolderFrameSource::stop()
{
    m_started = false;
}

bool ImageFolderFrameSource::isStarted() const
{
    return m_started;
}

std::optional<CameraFrame> ImageFolderFrameSource::nextFrame()
{
    // Checked before the lock, so a stop from another thread takes effect on the next call.
    if (!m_started)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const std::vector<std::string> names = picturesIn(m_folder);
    // Entries for files no longer in the folder are dropped, so the memo does not keep removed
    // pictures. Entries are keyed by full path and compared by file name; the binary search relies
    // on picturesIn's sorting.
    std::erase_if(m_decoded, [&](const auto& entry) {
        return !std::binary_search(names.begin(), names.end(), fs::path(entry.first).filename().string());
    });
    if (names.empty())
        return std::nullopt;
    // The first picture after the last one shown, wrapping round; a picture
    // that cannot be read is passed over.
    auto start = std::upper_bound(names.begin(), names.end(), m_lastName);
    // With names a, b, c and b last shown, the search starts at c, then wraps to a and b. On the
    // first call m_lastName is empty, so it starts at a.
    for (std::size_t tried = 0; tried < names.size(); ++tried, ++start) {
        if (start == names.end())
            start = names.begin();
        // Advanced even when the picture fails, so the next call starts past it.
        m_lastName = *start;
        if (auto frame = frameOf(core::Paths::join(m_folder, *start)))
            return frame;
    }
    return std::nullopt;
}

std::optional<CameraFrame> ImageFolderFrameSource::frameOf(const std::string& path)
{
    const auto size = core::Paths::fileSize(path);
    const auto modified = core::Paths::modificationTime(path);
    if (!size || !modified)
        return std::nullopt;
    // Decoded (or found unreadable) once; again only when the file changed.
    if (auto known = m_decoded.find(path);
        known != m_decoded.end() && known->second.size == *size && known->second.modified == *modified)
        return known->second.frame;
    // The default reason, kept only when the size check refuses the file; decode replaces it
    // otherwise.
    std::string why = "larger than 32 MB";
    std::optional<CameraFrame> frame = *size <= kMaxFileBytes ? decode(path, why) : std::nullopt;
    if (!frame)
        SK_LOG_WARN("camera frames: %s skipped: %s", path.c_str(), why.c_str());
    m_decoded[path] = Decoded { *modified, *size, frame };
    return frame;
}

std::string ImageFolderFrameSource::description() const
{
    return "frames in " + m_folder;
}

} // namespace services
