#include "viewcontroller/album/LMQAsset.h"

#include "platform/services/PhotoAsset.h"
#include "platform/ui/Image.h"
#include "viewcontroller/album/LMQAssetDelegate.h"

LMQAsset::LMQAsset(std::shared_ptr<const services::PhotoAsset> asset)
    : m_asset(std::move(asset))
{
}

const std::string& LMQAsset::url() const
{
    static const std::string none;
    return m_asset ? m_asset->url() : none;
}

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

std::shared_ptr<ui::Image> LMQAsset::thumbnail()
{
    if (!m_thumbnail && !m_thumbnailTried && m_asset) {
        m_thumbnailTried = true;
        m_thumbnail = m_asset->thumbnail();
    }
    return m_thumbnail;
}
