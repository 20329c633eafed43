#include "platform/services/photos/PhotoLibrary.h"

#include "platform/core/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/pictures/decode/Decoder.h"
#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/services/photos/PhotoList.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace services {

namespace {

// What the library keeps of a picture file.
struct Probe {
    std::string kind;
    std::int64_t size { 0 };
    double modificationDate { 0 };
};

// The entry `name` of the open folder `folder` (AT_FDCWD: a path), when it
// is a regular file whose first bytes announce a picture kind the images
// decode. Reads those bytes only. A link is followed only with `follow`
// (the caller has made sure it leads inside the library); without it a link
// put in the entry's place meanwhile is not opened.
std::optional<Probe> probePicture(int folder, const char* name, bool follow)
{
    if (follow) {
        // Nothing but a regular file is opened: a device or a pipe could block or act.
        struct stat target {};
        if (::fstatat(folder, name, &target, 0) != 0 || !S_ISREG(target.st_mode))
            return std::nullopt;
    }
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (follow ? 0 : O_NOFOLLOW);
    const int fd = ::openat(folder, name, flags);
    if (fd < 0)
        return std::nullopt;
    std::optional<Probe> found;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::array<char, 12> head {};
        std::size_t got = 0;
        while (got < head.size()) {
            const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
        if (auto kind = pictures::Decoder::kindOf(std::string_view(head.data(), got))) {
            found = Probe { *kind, static_cast<std::int64_t>(st.st_size),
                static_cast<double>(st.st_mtim.tv_sec) + static_cast<double>(st.st_mtim.tv_nsec) / 1e9 };
        }
    }
    ::close(fd);
    return found;
}

bool isInside(const fs::path& root, const fs::path& path)
{
    std::error_code ec;
    fs::path real = fs::canonical(path, ec);
    if (ec)
        return false;
    fs::path relative = real.lexically_relative(root);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// A name the library shows: not hidden, not a special entry.
bool isListedName(std::string_view name)
{
    return !name.empty() && name.front() != '.';
}

// The pictures right inside `folder` (a folder of the library, whose real
// path is `root`), and its sub-folders' names when `subfolders` is given.
// One pass over the folder: a regular file costs an open, a stat and a read
// of its first bytes; only a link has its target resolved. False when the
// folder cannot be read.
bool scanFolder(const fs::path& folder, const fs::path& root, PhotoList& photos,
    std::vector<std::string>* subfolders, std::error_code& error)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        error = std::error_code(errno, std::generic_category());
        return false;
    }
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (!isListedName(name))
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // What a link leads to counts only inside the library.
            struct stat target {};
            if (::fstatat(fd, name, &target, 0) != 0 || !isInside(root, folder / name))
                continue;
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
            if (type == DT_REG) {
                if (auto probe = probePicture(fd, name, true))
                    photos.add(name, probe->kind, probe->size, probe->modificationDate);
                continue;
            }
        } else if (type == DT_REG) {
            if (auto probe = probePicture(fd, name, false))
                photos.add(name, probe->kind, probe->size, probe->modificationDate);
            continue;
        }
        if (type == DT_DIR && subfolders)
            subfolders->emplace_back(name);
    }
    ::closedir(dir);
    photos.sortNewestFirst();
    return true;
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
    if (error)
        error->reset();
    std::vector<std::shared_ptr<PhotoAlbum>> result;
    std::error_code ec;
    if (!fs::exists(m_directory, ec)) {
        result.push_back(PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, m_directory, {}, {}));
        return result;
    }
    const fs::path root = fs::canonical(m_directory, ec);
    PhotoList saved;
    std::vector<std::string> folders;
    if (ec || !scanFolder(m_directory, root, saved, &folders, ec)) {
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
    std::sort(folders.begin(), folders.end());
    for (auto& folder : folders) {
        PhotoList photos;
        std::error_code folderError;
        scanFolder(fs::path(m_directory) / folder, root, photos, nullptr, folderError);
        result.push_back(PhotoAlbum::create(PhotoAlbumTypeAlbum, folder, m_directory, folder, std::move(photos)));
    }
    result.push_back(PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, m_directory, {}, std::move(saved)));
    return result;
}

std::shared_ptr<PhotoAlbum> PhotoLibrary::savedPhotos() const
{
    PhotoList photos;
    std::error_code ec;
    const fs::path root = fs::canonical(m_directory, ec);
    if (!ec)
        scanFolder(m_directory, root, photos, nullptr, ec);
    return PhotoAlbum::create(PhotoAlbumTypeSavedPhotos, kSavedPhotosName, m_directory, {}, std::move(photos));
}

std::shared_ptr<PhotoAsset> PhotoLibrary::assetForURL(const std::string& url) const
{
    auto relative = PhotoAsset::relativePathOf(url);
    return relative ? assetAt(*relative) : nullptr;
}

std::shared_ptr<PhotoAsset> PhotoLibrary::assetAt(const std::string& relativePath) const
{
    // A picture at the top level or in one album folder, by plain names only.
    if (relativePath.find('\0') != std::string::npos)
        return nullptr;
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
    fs::path path = fs::path(m_directory) / relativePath;
    if (!isInside(root, path))
        return nullptr;
    auto probe = probePicture(AT_FDCWD, path.c_str(), true);
    if (!probe)
        return nullptr;

    PhotoAsset::Info info;
    info.path = path.string();
    info.relativePath = relativePath;
    info.libraryDirectory = m_directory;
    info.ext = probe->kind;
    info.size = probe->size;
    info.modificationDate = probe->modificationDate;
    return PhotoAsset::create(std::move(info));
}

} // namespace services
