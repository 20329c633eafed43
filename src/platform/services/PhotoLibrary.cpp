/*
 * Turns a directory into albums and photo assets. Each visible subfolder becomes an album, and the
 * directory's top level becomes the saved-photos album. Every picture, including one named by URL,
 * goes through assetAt. assetAt accepts at most one folder level of plain names, rejects paths
 * that resolve outside the library, and keeps only files whose first bytes ui::Image::kindOf
 * recognises. Nothing is cached: each call reads the disk again.
 */
#include "platform/services/PhotoLibrary.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/services/PhotoAlbum.h"
#include "platform/services/PhotoAsset.h"
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace services {

namespace {

// The picture kinds the images decode, told by their first bytes.
std::optional<std::string> pictureKind(const fs::path& path)
{
    // gcount passes only the bytes actually read, so a file shorter than 12 bytes gives kindOf a
    // shorter view instead of trailing zeros.
    std::array<char, 12> head {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.read(head.data(), head.size());
    return ui::Image::kindOf(std::string_view(head.data(), static_cast<std::size_t>(in.gcount())));
}

bool isInside(const fs::path& root, const fs::path& path)
{
    // canonical resolves links and fails for a missing path, which counts as outside. A first
    // relative component of ".." means outside root, and "." means root itself; both are refused.
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec)
        return false;
    fs::path relative = real.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A name the library shows: not hidden, not a special entry.
bool isListedName(const std::string& name)
{
    // Starting with a dot rules out hidden names and also "." and "..".
    return !name.empty() && name.front() != '.';
}

} // namespace

std::shared_ptr<PhotoLibrary> PhotoLibrary::create()
{
    return create(defaultDirectory());
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::create(std::string directory)
{
    return std::shared_ptr<PhotoLibrary>(new PhotoLibrary(std::move(directory)));
}

PhotoLibrary::PhotoLibrary(std::string directory)
    : m_directory(std::move(directory))
{
}

std::string PhotoLibrary::defaultDirectory()
{
    const auto& folder = core::Config::current().photosFolder;
    return folder.empty() ? core::Paths::join(core::Paths::dataDir(), "photos") : folder;
}

std::vector<std::shared_ptr<PhotoAlbum>> PhotoLibrary::albums(std::optional<core::Error>* error) const
{
    // The error is cleared first, so any error the caller sees comes from this call.
    if (error)
        error->reset();
    std::vector<std::shared_ptr<PhotoAlbum>> result;
    std::error_code ec;
    // A missing library is not an error: it still offers one empty saved-photos album.
    if (!fs::exists(m_directory, ec)) {
        result.push_back(PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, {}));
        return result;
    }

    std::vector<std::string> folders;
    fs::directory_iterator it(m_directory, ec);
    // An unreadable directory yields an empty list, without even the saved-photos album, plus the
    // error when the caller asked for one.
    if (ec) {
        SK_LOG_WARN("photo library cannot be read: %s", ec.message().c_str());
        if (error) {
            core::Error failure;
            failure.domain = kPhotoLibraryErrorDomain;
            failure.code = kPhotoErrorUnreadable;
            failure.description = ec.message();
            *error = failure;
        }
        return result;
    }
    fs::path root = fs::canonical(m_directory, ec);
    // An error while advancing quietly ends the walk with the folders found so far. A link to a
    // folder outside the root is not an album.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        if (isListedName(name) && it->is_directory(typeError) && isInside(root, it->path()))
            folders.push_back(std::move(name));
    }
    // Albums come in byte order of their names, and saved photos come last.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders)
        result.push_back(PhotoAlbum::create(PhotoAlbumTypeAlbum, folder, photosIn(folder)));
    result.push_back(PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, photosIn({})));
    return result;
}

std::shared_ptr<PhotoAlbum> PhotoLibrary::savedPhotos() const
{
    return PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, photosIn({}));
}

std::vector<std::shared_ptr<PhotoAsset>> PhotoLibrary::photosIn(const std::string& relativeFolder) const
{
    std::vector<std::shared_ptr<PhotoAsset>> photos;
    std::error_code ec;
    fs::path folder = relativeFolder.empty() ? fs::path(m_directory) : fs::path(m_directory) / relativeFolder;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!isListedName(name))
            continue;
        // assetAt drops subfolders and non-pictures, so at the top level the album folders
        // themselves are skipped.
        if (auto photo = assetAt(relativeFolder.empty() ? name : relativeFolder + "/" + name))
            photos.push_back(std::move(photo));
    }
    // Newest first; pictures of the same second by name, the later name first.
    std::sort(photos.begin(), photos.end(), [](const auto& a, const auto& b) {
        // Example: a.jpg and b.jpg saved in the same second come out as b.jpg, then a.jpg.
        if (a->modificationDate() != b->modificationDate())
            return a->modificationDate() > b->modificationDate();
        return a->fileName() > b->fileName();
    });
    return photos;
}

std::shared_ptr<PhotoAsset> PhotoLibrary::assetForURL(const std::string& url) const
{
    auto relative = PhotoAsset::relativePathOf(url);
    // A URL that relativePathOf cannot map gives null.
    return relative ? assetAt(*relative) : nullptr;
}

std::shared_ptr<PhotoAsset> PhotoLibrary::assetAt(const std::string& relativePath) const
{
    // A picture at the top level or in one album folder, by plain names only.
    if (relativePath.find('\0') != std::string::npos)
        return nullptr;
    // Splits at the first slash, so "Trips/a.jpg" gives "Trips" and "a.jpg". A second segment that
    // still holds a slash ("a/b/c.jpg", "a//b.jpg") is refused. So is an empty, hidden, "." or
    // ".." segment ("a/", "../x").
    auto slash = relativePath.find('/');
    std::vector<std::string> segments { relativePath.substr(0, slash) };
    if (slash != std::string::npos)
        segments.push_back(relativePath.substr(slash + 1));
    for (const auto& segment : segments) {
        if (!isListedName(segment) || segment.find('/') != std::string::npos)
            return nullptr;
    }

    std::error_code ec;
    fs::path root = fs::canonical(m_directory, ec);
    if (ec)
        return nullptr;
    // The name checks do not stop a link inside the library from pointing outside it, so isInside
    // compares the resolved path with the resolved root.
    fs::path path = fs::path(m_directory) / relativePath;
    if (!isInside(root, path) || !fs::is_regular_file(path, ec))
        return nullptr;
    auto kind = pictureKind(path);
    if (!kind)
        return nullptr;
    auto size = core::Paths::fileSize(path.string());
    auto modified = core::Paths::modificationTime(path.string());
    if (!size || !modified)
        return nullptr;

    PhotoAsset::Info info;
    info.path = path.string();
    info.relativePath = relativePath;
    // The extension recorded is the kind read from the file's bytes, not the one in its name.
    info.ext = *kind;
    info.size = static_cast<std::int64_t>(*size);
    info.modificationDate = *modified;
    return PhotoAsset::create(std::move(info));
}

} // namespace services
