#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
}

class LMQSourcePlayerViewCellDelegate;

// One 40-point row of the source panel: a clear button over the row takes
// the tap; inside it the source's picture, its name and a separator line.
// The row number travels as the cell's tag.
class LMQSourcePlayerViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQSourcePlayerViewCell";
    static constexpr double kWidth = 120;
    static constexpr double kHeight = 40;

    static std::shared_ptr<LMQSourcePlayerViewCell> create(const std::string& reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<LMQSourcePlayerViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LMQSourcePlayerViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<ui::ImageView>& imgV() const { return m_imgV; }
    const std::shared_ptr<ui::Label>& labelS() const { return m_labelS; }
    const std::shared_ptr<ui::View>& lineImgV() const { return m_lineImgV; }
    const std::shared_ptr<ui::Button>& selectBG() const { return m_selectBG; }

    // The label in the highlight colour while selected, white otherwise.
    void setSelected(bool selected, bool animated) override;
    void hideLine(bool hide);

protected:
    explicit LMQSourcePlayerViewCell(const std::string& reuseIdentifier);
    void didCreate() override;

private:
    void selectBGAction();

    std::weak_ptr<LMQSourcePlayerViewCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_selectBG;
    std::shared_ptr<ui::ImageView> m_imgV;
    std::shared_ptr<ui::Label> m_labelS;
    std::shared_ptr<ui::View> m_lineImgV;
};
