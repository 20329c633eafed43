#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <cstdint>
#include <memory>

namespace ui {
class Button;
class ImageView;
class Label;
class RadialProgressView;
} // namespace ui

class LMQPhotoItemModel;
class LMQUPhotoViewCellDelegate;

// A tile of the upload list: the photo under a dark veil, a ring with the
// share of its bytes the server holds, a cancel button inside the ring and a
// red "上传失败" strip for a refused or failed upload.
class LMQUPhotoViewCell : public ui::CollectionViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQUPhotoViewCell";

    static std::shared_ptr<LMQUPhotoViewCell> create(std::weak_ptr<LMQUPhotoViewCellDelegate> delegate, const ui::Rect& frame = {});

    // The whole percent of `curLen` over `length`, held to 0-100; 0 for a
    // photo without bytes.
    static int progressPercent(std::int64_t curLen, std::int64_t length);

    const std::shared_ptr<LMQPhotoItemModel>& photoItemModel() const { return m_photoItemModel; }
    // Shows the item (redraws at once).
    void setPhotoItemModel(std::shared_ptr<LMQPhotoItemModel> item);
    // Redraws the ring and the strip from the item's state and byte count.
    void updateState();
    void cancelAction();

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::RadialProgressView>& circularProgressV() const { return m_circularProgressV; }
    const std::shared_ptr<ui::View>& tailView() const { return m_tailView; }
    const std::shared_ptr<ui::Button>& button() const { return m_button; }

    void layoutSubviews() override;
    void prepareForReuse() override;

protected:
    LMQUPhotoViewCell(std::weak_ptr<LMQUPhotoViewCellDelegate> delegate, const ui::Rect& frame);
    void didCreate() override;

private:
    void showFullWhiteRing();

    std::weak_ptr<LMQUPhotoViewCellDelegate> m_delegate;
    std::shared_ptr<LMQPhotoItemModel> m_photoItemModel;
    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::View> m_overlayView;
    std::shared_ptr<ui::RadialProgressView> m_circularProgressV;
    std::shared_ptr<ui::Button> m_button;
    std::shared_ptr<ui::View> m_tailView;
    std::shared_ptr<ui::Label> m_errorL;
};
