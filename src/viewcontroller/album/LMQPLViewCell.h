#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <memory>

namespace ui {
class Button;
class ImageView;
} // namespace ui

class LMQPhotoItemModel;
class LMQPLViewCellDelegate;

// A tile of the album grid: the photo, and in manage mode a white veil with
// a check mark over a selected photo. The selection lives in the entry.
class LMQPLViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQPLViewCell";

    static std::shared_ptr<LMQPLViewCell> create(std::weak_ptr<LMQPLViewCellDelegate> delegate, const ui::Rect& frame = {});

    const std::shared_ptr<LMQPhotoItemModel>& photoItemModel() const { return m_photoItemModel; }
    void setPhotoItemModel(std::shared_ptr<LMQPhotoItemModel> item) { m_photoItemModel = std::move(item); }

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::View>& overlayView() const { return m_overlayView; }

    // The tap: flips the entry's selection in manage mode, else opens it.
    void BGClickAction();
    // Redraws the veil from the entry (the value itself is not used).
    void selectCell(bool selected);

    void layoutSubviews() override;
    void prepareForReuse() override;

protected:
    LMQPLViewCell(std::weak_ptr<LMQPLViewCellDelegate> delegate, const ui::Rect& frame);
    void didCreate() override;

private:
    void showOverlayForEntry();

    std::weak_ptr<LMQPLViewCellDelegate> m_delegate;
    std::shared_ptr<LMQPhotoItemModel> m_photoItemModel;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::View> m_overlayView;
    std::shared_ptr<ui::ImageView> m_selectImgV;
};
