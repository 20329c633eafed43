#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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
// the library listed it. Immutable; safe to share between threads.
class PhotoAlbum {
public:
    static std::shared_ptr<PhotoAlbum> create(PhotoAlbumType type, std::string name,
        std::vector<std::shared_ptr<PhotoAsset>> photos);

    PhotoAlbumType type() const { return m_type; }
    const std::string& name() const { return m_name; }
    std::size_t photoCount() const { return m_photos.size(); }
    const std::vector<std::shared_ptr<PhotoAsset>>& photos() const { return m_photos; }
    // The newest photo's thumbnail; none for an empty album.
    std::shared_ptr<ui::Image> posterImage() const;

private:
    PhotoAlbum(PhotoAlbumType type, std::string name, std::vector<std::shared_ptr<PhotoAsset>> photos);

    PhotoAlbumType m_type { PhotoAlbumTypeAlbum };
    std::string m_name;
    std::vector<std::shared_ptr<PhotoAsset>> m_photos;
};

} // namespace services
