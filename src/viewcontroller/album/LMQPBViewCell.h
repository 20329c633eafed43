#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Image;
class ImageView;
} // namespace ui

class LMQPhotoItemModel;

// One page of the photo browser: the photo at twice the screen's size in
// points, redrawn so that it just fits the screen, centred.
class LMQPBViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQPBViewCell";

    static std::shared_ptr<LMQPBViewCell> create();

    const std::shared_ptr<LMQPhotoItemModel>& itemModel() const { return m_itemModel; }
    // Shows the entry: loads its full-screen picture.
    void setItemModel(std::shared_ptr<LMQPhotoItemModel> item);
    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }

    // The address of an entry's full-screen picture.
    static std::string pictureURL(const std::string& path);
    // `image` redrawn at the largest size that fits `box` (aspect kept).
    static std::shared_ptr<ui::Image> fitted(const std::shared_ptr<ui::Image>& image, ui::Size box);

    void layoutSubviews() override;

protected:
    LMQPBViewCell();
    void didCreate() override;

private:
    void showLoaded(const std::shared_ptr<ui::Image>& image);

    std::shared_ptr<LMQPhotoItemModel> m_itemModel;
    std::shared_ptr<ui::ImageView> m_imgView;
};
