#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace services {
class PhotoAlbum;
class PhotoAsset;
} // namespace services

class LMQAssetDelegate;

// One photo of the phone's library as the picker selects it: the photo's
// place in its group, so that a group of 100,000 photos costs little more
// than its list. Main thread only once handed to the screen.
class LMQAsset {
public:
    LMQAsset(std::shared_ptr<const services::PhotoAlbum> album, std::size_t index);

    // The library photo (made on each call); none when the place is not in the group.
    std::shared_ptr<const services::PhotoAsset> asset() const;
    // The photo's asset URL: what names it in the upload queue and in the
    // picker's thumbnails.
    std::string url() const;

    // The grid that shows the photo, set when its tile shows and cleared
    // with the selection: the photos are read before there is a grid.
    std::shared_ptr<LMQAssetDelegate> parent() const { return m_parent.lock(); }
    void setParent(const std::weak_ptr<LMQAssetDelegate>& parent) { m_parent = parent; }

    bool selected() const { return m_selected; }
    // Asks the parent first; tells it afterwards, even when nothing changed.
    void setSelected(bool selected);

private:
    std::shared_ptr<const services::PhotoAlbum> m_album;
    std::size_t m_index { 0 };
    std::weak_ptr<LMQAssetDelegate> m_parent;
    bool m_selected { false };
};

// The photos of the group the picker shows, shared by the screen and its grid.
using LMQAssetList = std::vector<std::shared_ptr<LMQAsset>>;
