/*
 * Builds fixed album values and picks a poster from their photos. create is the only way to build
 * one. posterImage walks the photos in their stored order, so the library's newest-first sort
 * decides which thumbnail wins.
 */
#include "platform/services/PhotoAlbum.h"

#include "platform/services/PhotoAsset.h"
#include "platform/ui/Image.h"

namespace services {

std::shared_ptr<PhotoAlbum> PhotoAlbum::create(PhotoAlbumType type, std::string name,
    std::vector<std::shared_ptr<PhotoAsset>> photos)
{
    // This uses plain new because the constructor is private, and std::make_shared cannot reach
    // it.
    return std::shared_ptr<PhotoAlbum>(new PhotoAlbum(type, std::move(name), std::move(photos)));
}

PhotoAlbum::PhotoAlbum(PhotoAlbumType type, std::string name, std::vector<std::shared_ptr<PhotoAsset>> photos)
    : m_type(type)
    , m_name(std::move(name))
    , m_photos(std::move(photos))
{
}

std::shared_ptr<ui::Image> PhotoAlbum::posterImage() const
{
    // A photo that no longer decodes gives way to the next one.
    for (const auto& photo : m_photos) {
        if (auto image = photo->thumbnail())
            return image;
    }
    return nullptr;
}

} // namespace services
