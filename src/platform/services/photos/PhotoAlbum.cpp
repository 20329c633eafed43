/*
 * Holds one album's listed photos and turns an index into a PhotoAsset, an asset URL or a poster
 * thumbnail. Paths are rebuilt from the album's folder and the listed name, while kind, size and
 * date come from the listing rather than from the disk.
 */
#include "platform/services/photos/PhotoAlbum.h"

#include "platform/core/Paths.h"
#include "platform/services/photos/PhotoAsset.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace services {

std::shared_ptr<PhotoAlbum> PhotoAlbum::create(PhotoAlbumType type, std::string name, std::string libraryDirectory,
    std::string folder, PhotoList photos)
{
    return std::shared_ptr<PhotoAlbum>(
        new PhotoAlbum(type, std::move(name), std::move(libraryDirectory), std::move(folder), std::move(photos)));
}

PhotoAlbum::PhotoAlbum(PhotoAlbumType type, std::string name, std::string libraryDirectory, std::string folder,
    PhotoList photos)
    : m_type(type)
    , m_name(std::move(name))
    , m_libraryDirectory(std::move(libraryDirectory))
    , m_folder(std::move(folder))
    , m_photos(std::move(photos))
{
}

std::string PhotoAlbum::relativePathAt(std::size_t index) const
{
    // The caller has checked the index; the saved photos, having no folder, use the bare name.
    const std::string_view name = m_photos.name(index);
    return m_folder.empty() ? std::string(name) : m_folder + "/" + std::string(name);
}

std::shared_ptr<PhotoAsset> PhotoAlbum::photoAt(std::size_t index) const
{
    if (index >= m_photos.size())
        return nullptr;
    PhotoAsset::Info info;
    info.relativePath = relativePathAt(index);
    info.path = core::Paths::join(m_libraryDirectory, info.relativePath);
    info.libraryDirectory = m_libraryDirectory;
    info.ext = m_photos.kind(index);
    info.size = m_photos.fileSize(index);
    info.modificationDate = m_photos.modificationDate(index);
    return PhotoAsset::create(std::move(info));
}

std::string PhotoAlbum::urlAt(std::size_t index) const
{
    return index < m_photos.size() ? PhotoAsset::urlFor(relativePathAt(index), m_photos.kind(index)) : std::string();
}

std::shared_ptr<ui::Image> PhotoAlbum::posterImage() const
{
    const std::size_t tries = std::min(m_photos.size(), kPosterTries);
    for (std::size_t index = 0; index < tries; ++index) {
        // photoAt cannot return null here because the index stays below the size; with 40 photos
        // whose first 16 fail to decode, the result is none.
        if (auto image = photoAt(index)->thumbnail())
            return image;
    }
    return nullptr;
}

} // namespace services
