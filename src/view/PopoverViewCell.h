#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}

// One 28-point row of the pop-up list: an optional small image, the title and
// a thin white line under it.
class PopoverViewCell : public ui::TableViewCell {
public:
    static constexpr double kRowHeight = 28;

    static std::shared_ptr<PopoverViewCell> create(double width);

    const std::shared_ptr<ui::ImageView>& imgView() const { return m_imgView; }
    const std::shared_ptr<ui::Label>& labelText() const { return m_labelText; }
    const std::shared_ptr<ui::View>& lineV() const { return m_lineV; }

protected:
    explicit PopoverViewCell(double width);
    void didCreate() override;

private:

    std::shared_ptr<ui::ImageView> m_imgView;
    std::shared_ptr<ui::Label> m_labelText;
    std::shared_ptr<ui::View> m_lineV;
};
