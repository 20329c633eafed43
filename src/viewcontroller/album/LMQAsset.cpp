/*
 * Names one library photo by its group and index, and reads the photo and its URL from the group
 * each time they are asked for. Selection changes go through the parent grid, which may refuse
 * them and is told of each change it accepts.
 */
#include "viewcontroller/album/LMQAsset.h"

#include "platform/services/photos/PhotoAlbum.h"
#include "platform/services/photos/PhotoAsset.h"
#include "viewcontroller/album/LMQAssetDelegate.h"

LMQAsset::LMQAsset(std::shared_ptr<const services::PhotoAlbum> album, std::size_t index)
    : m_album(std::move(album))
    , m_index(index)
{
}

std::shared_ptr<const services::PhotoAsset> LMQAsset::asset() const
{
    return m_album ? m_album->photoAt(m_index) : nullptr;
}

std::string LMQAsset::url() const
{
    return m_album ? m_album->urlAt(m_index) : std::string();
}

// Without a parent the flag changes freely; when the parent refuses, the flag stays as it was.
void LMQAsset::setSelected(bool selected)
{
    auto owner = parent();
    if (selected) {
        if (owner && !owner->shouldSelectAsset(*this))
            return;
        m_selected = true;
        if (owner)
            owner->assetSelected(*this);
        return;
    }
    if (owner && !owner->shouldDeselectAsset(*this))
        return;
    m_selected = false;
    if (owner)
        owner->assetDeselected(*this);
}
