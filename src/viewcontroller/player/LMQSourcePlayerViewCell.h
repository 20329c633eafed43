#pragma once

#include "viewcontroller/player/PlayerPanelRowCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

class LMQSourcePlayerViewCellDelegate;

// One 40-point row of the source panel: a clear button over the row takes
// the tap; inside it the source's picture, its name and a separator line.
// The row number travels as the cell's tag.
class LMQSourcePlayerViewCell : public PlayerPanelRowCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQSourcePlayerViewCell";
    static constexpr double kWidth = 120;

    static std::shared_ptr<LMQSourcePlayerViewCell> create(std::weak_ptr<LMQSourcePlayerViewCellDelegate> delegate,
        const std::string& reuseIdentifier = kReuseIdentifier);


    const std::shared_ptr<ui::ImageView>& imgV() const { return m_imgV; }

    // The label in the highlight colour while selected, white otherwise.
    void setSelected(bool selected, bool animated) override;
    void hideLine(bool hide);

protected:
    LMQSourcePlayerViewCell(std::weak_ptr<LMQSourcePlayerViewCellDelegate> delegate, const std::string& reuseIdentifier);
    void didCreate() override;
    // selectBGAction: the panel hears of the row.
    void rowTapped() override;

private:
    std::weak_ptr<LMQSourcePlayerViewCellDelegate> m_delegate;
    std::shared_ptr<ui::ImageView> m_imgV;
};
