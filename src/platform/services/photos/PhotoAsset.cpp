/*
 * Names, opens and reads one photo file of the library. The asset URL is built once from the
 * relative path and kind, and relativePathOf parses such a URL back; open refuses an asset without
 * a library folder and otherwise relies on core::ReadOnlyFile::open, which getBytes and thumbnail
 * both go through, so each read looks at the file as it is now.
 */
#include "platform/services/photos/PhotoAsset.h"

#include "platform/core/Log.h"
#include "platform/net/PercentEncoding.h"
#include "platform/pictures/DecodeTarget.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace services {

namespace {

constexpr const char* kUrlPrefix = "assets-library://asset/asset.";
constexpr double kThumbnailPoints = 75;

// Every error of this file shares the photo library's domain, so callers tell them apart by code.
core::Error photoError(std::int64_t code, std::string description)
{
    core::Error error;
    error.domain = kPhotoLibraryErrorDomain;
    error.code = code;
    error.description = std::move(description);
    return error;
}

} // namespace

std::shared_ptr<PhotoAsset> PhotoAsset::create(Info info)
{
    return std::shared_ptr<PhotoAsset>(new PhotoAsset(std::move(info)));
}

PhotoAsset::PhotoAsset(Info info)
    : m_info(std::move(info))
    , m_url(urlFor(m_info.relativePath, m_info.ext))
{
}

std::string PhotoAsset::fileName() const
{
    auto slash = m_info.relativePath.rfind('/');
    return slash == std::string::npos ? m_info.relativePath : m_info.relativePath.substr(slash + 1);
}

std::string PhotoAsset::urlFor(const std::string& relativePath, const std::string& ext)
{
    // The id is fully percent-encoded, so it can hold neither '&' nor "ext=".
    return kUrlPrefix + ext + "?id=" + net::percentEncode(relativePath) + "&ext=" + ext;
}

std::optional<std::string> PhotoAsset::relativePathOf(const std::string& url)
{
    if (!url.starts_with(kUrlPrefix))
        return std::nullopt;
    auto query = url.find('?');
    if (query == std::string::npos)
        return std::nullopt;
    std::string_view rest(url);
    rest.remove_prefix(query + 1);
    // Pairs are scanned in any order and the first beginning with "id=" wins; "ext" is not
    // checked, so "...?ext=JPG&id=a.jpg" yields "a.jpg".
    while (!rest.empty()) {
        auto amp = rest.find('&');
        auto pair = rest.substr(0, amp);
        if (pair.starts_with("id="))
            return net::percentDecode(pair.substr(3));
        if (amp == std::string_view::npos)
            break;
        rest.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

std::optional<core::ReadOnlyFile> PhotoAsset::open(std::string* error) const
{
    // An asset made without a library folder is refused here, before any file is touched.
    if (m_info.libraryDirectory.empty()) {
        if (error)
            *error = m_info.path + " is in no library";
        return std::nullopt;
    }
    return core::ReadOnlyFile::open(m_info.path, m_info.libraryDirectory, error);
}

std::string PhotoAsset::getBytes(std::int64_t offset, std::int64_t length, std::optional<core::Error>& error) const
{
    error.reset();
    // Rejecting a negative length first also keeps the clamp below valid, as it needs its lower
    // bound 0 not above length.
    if (offset < 0 || length < 0) {
        error = photoError(kPhotoErrorUnreadable, "negative offset or length");
        return {};
    }
    std::string why;
    auto file = open(&why);
    if (!file) {
        std::error_code ec;
        // A failed open counts as not found when nothing is at the path any more, otherwise as
        // unreadable, with the reason open gave.
        const bool gone = !std::filesystem::exists(m_info.path, ec);
        error = photoError(gone ? kPhotoErrorNotFound : kPhotoErrorUnreadable,
            (gone ? "photo no longer exists: " : "photo cannot be opened: ") + why);
        return {};
    }
    // No more than the file holds now, however much was asked.
    const auto size = static_cast<std::int64_t>(file->size());
    // Example: a 1000-byte file read from 900 for 500 gives 100 bytes plus an error; an offset
    // past the end gives no bytes.
    const std::int64_t available = std::clamp<std::int64_t>(size - offset, 0, length);
    std::string bytes(static_cast<std::size_t>(available), '\0');
    const std::int64_t got = file->readAt(static_cast<std::uint64_t>(offset), bytes.data(), bytes.size());
    // A negative count from readAt is treated as nothing read.
    bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
    if (static_cast<std::int64_t>(bytes.size()) < length)
        error = photoError(kPhotoErrorUnreadable, "photo shorter than expected: " + fileName());
    return bytes;
}

std::shared_ptr<ui::Image> PhotoAsset::thumbnail() const
{
    const double scale = ui::Screen::mainScale();
    // At scale 2 the side is 150 pixels; max keeps it at least 1 for a zero or tiny scale.
    const int side = std::max(1, static_cast<int>(std::lround(kThumbnailPoints * scale)));
    // Decoded no larger than the square needs: a large photo is never held whole.
    std::string failure;
    auto file = open(&failure);
    auto square = file ? pictures::DecodeTarget { side, side }.decodeCropped(*file, &failure) : nullptr;
    if (!square) {
        SK_LOG_WARN("photo %s has no thumbnail: %s", fileName().c_str(), failure.c_str());
        return nullptr;
    }
    // The scale makes the 150-pixel square show as 75 points.
    return square->withScale(scale);
}

} // namespace services
