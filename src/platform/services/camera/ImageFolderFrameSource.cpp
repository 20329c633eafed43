/*
 * Serves a folder's pictures as camera frames in name order, looping round. Each nextFrame lists
 * the folder afresh, moves past the last name shown, and decodes the picture to grey as if shown
 * on white. Frames and decode failures are cached by path until the file's size or time changes.
 * The cache and the last name are under m_mutex.
 */
#include "platform/services/camera/ImageFolderFrameSource.h"

#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Image.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace services {

namespace {

namespace fs = std::filesystem;

// The regular files of the folder, by name.
std::vector<std::string> picturesIn(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // A listing error ends the walk with what was found so far. The sort lets nextFrame use
    // upper_bound and binary_search on the names.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The picture decoded as every picture is (ui::Image, within the decoders'
// bounds of memory and time), as the camera would see it shown on white.
std::optional<CameraFrame> decode(const std::string& path, std::string& why)
{
    const auto image = ui::Image::fromFile(path, 1, {}, &why);
    if (!image)
        return std::nullopt;
    cairo_surface_t* surface = image->surface();
    // cairo needs a flush before its pixel data is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    CameraFrame frame { width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) };
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which can be more than width*4.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = frame.luma.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            // Premultiplied: over white, each channel gains what alpha lacks.
            const std::uint32_t p = row[x];
            // Example: a fully transparent pixel (0) gets 255 in every channel, giving luma 255,
            // while opaque black stays 0. Premultiplied colour never exceeds alpha, so each sum
            // stays within 255.
            const std::uint32_t white = 255 - (p >> 24);
            const std::uint32_t r = ((p >> 16) & 0xff) + white;
            const std::uint32_t g = ((p >> 8) & 0xff) + white;
            const std::uint32_t b = (p & 0xff) + white;
            // ITU-R BT.601 weights in fixed point, as CameraFrame::fromRGB.
            out[x] = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b) >> 8);
        }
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
    // Only checks that the folder exists; pictures are read later by nextFrame.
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
    if (!m_started)
        return std::nullopt;
    std::lock_guard lock(m_mutex);
    const std::vector<std::string> names = picturesIn(m_folder);
    // Entries are keyed by full path, so each is matched against the listing by its file name.
    std::erase_if(m_decoded, [&](const auto& entry) {
        return !std::binary_search(names.begin(), names.end(), fs::path(entry.first).filename().string());
    });
    if (names.empty())
        return std::nullopt;
    // The first picture after the last one shown, wrapping round; a picture
    // that cannot be read is passed over.
    auto start = std::upper_bound(names.begin(), names.end(), m_lastName);
    // Example: with names a, b, c, after showing b the next try is c. After c, upper_bound reaches
    // the end and wraps to a. If b was removed, the names a, c still give c after b. Each name is
    // tried at most once per call.
    for (std::size_t tried = 0; tried < names.size(); ++tried, ++start) {
        if (start == names.end())
            start = names.begin();
        // The name is recorded before decoding, so an unreadable picture is passed over on the
        // next call instead of being tried first again.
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
    std::string why;
    std::optional<CameraFrame> frame = decode(path, why);
    if (!frame)
        SK_LOG_WARN("camera frames: %s skipped: %s", path.c_str(), why.c_str());
    // Failures are cached as an empty frame, so a bad file is decoded and logged once until it
    // changes.
    m_decoded[path] = Decoded { *modified, *size, frame };
    return frame;
}

std::string ImageFolderFrameSource::description() const
{
    return "frames in " + m_folder;
}

} // namespace services
