#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
} // namespace ui

class LMQAsset;

// A tile of the picker's grid. A selected photo lies under a white veil with
// a check mark; a photo already waiting in the upload queue lies under the
// veil without one and cannot be chosen. The tile's own selected flag is
// its tag (0 or 1).
class LMQLPhotoViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQLPhotoViewCell";

    static std::shared_ptr<LMQLPhotoViewCell> create(const ui::Rect& frame = {});

    const std::shared_ptr<LMQAsset>& asset() const { return m_asset; }
    void setAsset(std::shared_ptr<LMQAsset> asset) { m_asset = std::move(asset); }
    bool enable() const { return m_enable; }
    // false: the photo is queued, its selection goes and the veil shows
    // without the check mark.
    void setEnable(bool enable);
    void selectCell(bool selected);
    void BGClickAction();

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::View>& overlayView() const { return m_overlayView; }
    const std::shared_ptr<ui::ImageView>& selectImgV() const { return m_selectImgV; }

    void layoutSubviews() override;
    void prepareForReuse() override;

protected:
    explicit LMQLPhotoViewCell(const ui::Rect& frame);
    void didCreate() override;

private:
    std::shared_ptr<LMQAsset> m_asset;
    bool m_enable { true };
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::View> m_overlayView;
    std::shared_ptr<ui::ImageView> m_selectImgV;
};
