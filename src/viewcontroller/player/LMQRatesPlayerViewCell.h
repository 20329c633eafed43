#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

class LMQRatesPlayerViewCellDelegate;

// One 40-point row of the quality panel: a clear button over the row takes
// the tap; inside it the quality's name and a separator line. The row
// number travels as the cell's tag.
class LMQRatesPlayerViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQRatesPlayerViewCell";
    static constexpr double kWidth = 80;
    static constexpr double kHeight = 40;

    static std::shared_ptr<LMQRatesPlayerViewCell> create(const std::string& reuseIdentifier = kReuseIdentifier);

    std::shared_ptr<LMQRatesPlayerViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<LMQRatesPlayerViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const std::shared_ptr<ui::Label>& labelS() const { return m_labelS; }
    const std::shared_ptr<ui::View>& lineImgV() const { return m_lineImgV; }
    const std::shared_ptr<ui::Button>& selectBG() const { return m_selectBG; }

protected:
    explicit LMQRatesPlayerViewCell(const std::string& reuseIdentifier);
    void didCreate() override;

private:
    void selectBGAction();

    std::weak_ptr<LMQRatesPlayerViewCellDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_selectBG;
    std::shared_ptr<ui::Label> m_labelS;
    std::shared_ptr<ui::View> m_lineImgV;
};
