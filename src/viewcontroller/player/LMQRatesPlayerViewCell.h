#pragma once

#include "viewcontroller/player/PlayerPanelRowCell.h"

#include <memory>
#include <string>

class LMQRatesPlayerViewCellDelegate;

// One 40-point row of the quality panel: a clear button over the row takes
// the tap; inside it the quality's name and a separator line. The row
// number travels as the cell's tag.
class LMQRatesPlayerViewCell : public PlayerPanelRowCell {
public:
    static constexpr const char* kReuseIdentifier = "LMQRatesPlayerViewCell";
    static constexpr double kWidth = 80;

    static std::shared_ptr<LMQRatesPlayerViewCell> create(std::weak_ptr<LMQRatesPlayerViewCellDelegate> delegate,
        const std::string& reuseIdentifier = kReuseIdentifier);


protected:
    LMQRatesPlayerViewCell(std::weak_ptr<LMQRatesPlayerViewCellDelegate> delegate, const std::string& reuseIdentifier);
    // selectBGAction: the panel hears of the row.
    void rowTapped() override;

private:
    std::weak_ptr<LMQRatesPlayerViewCellDelegate> m_delegate;
};
