#pragma once

#include <memory>
#include <string>

namespace services {
class PhotoAsset;
}
namespace ui {
class Image;
}

class LMQAssetDelegate;

// One photo of the phone's library as the picker selects it. Main thread
// only (the thumbnail may be made beforehand on a worker).
class LMQAsset {
public:
    explicit LMQAsset(std::shared_ptr<const services::PhotoAsset> asset);

    const std::shared_ptr<const services::PhotoAsset>& asset() const { return m_asset; }
    // The photo's asset URL: what names it in the upload queue.
    const std::string& url() const;

    std::shared_ptr<LMQAssetDelegate> parent() const { return m_parent.lock(); }
    void setParent(const std::weak_ptr<LMQAssetDelegate>& parent) { m_parent = parent; }

    bool selected() const { return m_selected; }
    // Asks the parent first; tells it afterwards, even when nothing changed.
    void setSelected(bool selected);

    // The library's square thumbnail, made once.
    std::shared_ptr<ui::Image> thumbnail();
    void setThumbnail(std::shared_ptr<ui::Image> thumbnail) { m_thumbnail = std::move(thumbnail); }

private:
    std::shared_ptr<const services::PhotoAsset> m_asset;
    std::weak_ptr<LMQAssetDelegate> m_parent;
    bool m_selected { false };
    std::shared_ptr<ui::Image> m_thumbnail;
    bool m_thumbnailTried { false };
};
