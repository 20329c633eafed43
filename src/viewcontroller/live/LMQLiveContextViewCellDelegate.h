#pragma once

namespace ui {
class Button;
}

// Told of a tap on a play button of a channel page: the button (tag 0 TV,
// 1 phone) and the page's channel index.
class LMQLiveContextViewCellDelegate {
public:
    virtual ~LMQLiveContextViewCellDelegate() = default;
    virtual void openPlayAction(ui::Button& sender, long index) = 0;
};
