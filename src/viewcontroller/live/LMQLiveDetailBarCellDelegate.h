#pragma once

namespace ui {
class Button;
}

// Told of a tap on a channel tab's button.
class LMQLiveDetailBarCellDelegate {
public:
    virtual ~LMQLiveDetailBarCellDelegate() = default;
    virtual void selectItemAction(ui::Button& sender) = 0;
};
