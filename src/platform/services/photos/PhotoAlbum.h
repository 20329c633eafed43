#pragma once

#include "platform/services/photos/PhotoList.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ui {
class Image;
}

namespace services {

class PhotoAsset;

// Group types as the album picker compares them.
enum PhotoAlbumType : int {
    PhotoAlbumTypeAlbum = 2,        // a folder of the library
    PhotoAlbumTypeSavedPhotos = 16, // the pictures at the library's top level
};

// One group of the library with its photos, newest first, as they were when
// the library listed it. The photos are kept as compact records; a
// PhotoAsset is made when one is asked for. Immutable; safe to share between
// threads.
class PhotoAlbum {
public:
    // The tries of posterImage: past them a group of photos that no longer
    // decode has no poster.
    static constexpr std::size_t kPosterTries = 16;

    // `libraryDirectory` is the library's folder, `folder` the album's inside
    // it (empty for the saved photos).
    static std::shared_ptr<PhotoAlbum> create(PhotoAlbumType type, std::string name, std::string libraryDirectory,
        std::string folder, PhotoList photos);

    PhotoAlbumType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    std::size_t photoCount() const { return m_photos.size(); }
    const PhotoList& photoList() const { return m_photos; }
    // The photo at `index` (0 the newest); none past the end.
    std::shared_ptr<PhotoAsset> photoAt(std::size_t index) const;
    // Its asset URL, without making the photo; empty past the end.
    std::string urlAt(std::size_t index) const;

    // The newest photo's thumbnail (one that no longer decodes gives way to
    // the next, kPosterTries at most); none for an empty album. It decodes:
    // a worker's job.
    std::shared_ptr<ui::Image> posterImage() const;

private:
    PhotoAlbum(PhotoAlbumType type, std::string name, std::string libraryDirectory, std::string folder,
        PhotoList photos);
    std::string relativePathAt(std::size_t index) const;

    PhotoAlbumType m_type { PhotoAlbumTypeAlbum };
    std::string m_name;
    std::string m_libraryDirectory;
    std::string m_folder;
    PhotoList m_photos;
};

} // namespace services
