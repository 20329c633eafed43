#pragma once

#include <optional>

namespace ui {

class SwipeableTableViewCell;

// Where a swiped row's buttons are shown (Right: its right utility buttons).
enum class SwipeCellState { Center, Right };

// The receiver of a swipeable row's buttons. didTriggerRightUtilityButton is
// required; the other two are optional (none, the default, means yes).
class SwipeableTableViewCellDelegate {
public:
    virtual ~SwipeableTableViewCellDelegate() = default;

    // `index` counts the right buttons from 0, left to right.
    virtual void didTriggerRightUtilityButton(SwipeableTableViewCell& cell, long index) = 0;
    // Whether the other rows of the table close their buttons when this one is swiped.
    virtual std::optional<bool> shouldHideUtilityButtonsOnSwipe(SwipeableTableViewCell& cell)
    {
        (void)cell;
        return std::nullopt;
    }
    virtual std::optional<bool> canSwipeToState(SwipeableTableViewCell& cell, SwipeCellState state)
    {
        (void)cell;
        (void)state;
        return std::nullopt;
    }
};

} // namespace ui
