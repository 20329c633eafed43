#pragma once

#include "platform/ui/SwipeableTableViewCellDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class ScrollView;

// A table row that a leftward swipe slides aside to show buttons at its
// right ("utility buttons", each a title on a colour). Let go past half the
// buttons' width (or with a quick swipe) the row stays open, else it closes.
// A button's tap goes to the delegate with its index. Opening one row closes
// the open rows of the same table; a tap on an open row closes it (and does
// not select it); a vertical drag on a row still scrolls the table.
//
// The row's content (contentView) lies on a sideways scroll view inside the
// cell; subclasses put their views into contentView. Reuse closes the row.
class SwipeableTableViewCell : public TableViewCell {
public:
    static constexpr double kMinimumButtonWidth = 70;

    static std::shared_ptr<SwipeableTableViewCell> create(const std::string& reuseIdentifier = {});
    ~SwipeableTableViewCell() override;

    // A button for setRightUtilityButtons: white title on the colour.
    static std::shared_ptr<Button> utilityButton(const Color& color, const std::string& title);
    const std::vector<std::shared_ptr<Button>>& rightUtilityButtons() const { return m_rightButtons; }
    void setRightUtilityButtons(std::vector<std::shared_ptr<Button>> buttons);

    std::shared_ptr<SwipeableTableViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<SwipeableTableViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    SwipeCellState cellState() const { return m_state; }
    bool isUtilityButtonsHidden() const { return m_state == SwipeCellState::Center; }
    void showRightUtilityButtons(bool animated);
    void hideUtilityButtons(bool animated);

    // The sideways scroll view that carries the content and the buttons.
    const std::shared_ptr<ScrollView>& cellScrollView() const { return m_scroll; }
    double rightButtonsWidth() const;

    void prepareForReuse() override;
    void layoutSubviews() override;
    void touchesBegan(const Touches& touches, const Event& event) override;
    void touchesMoved(const Touches& touches, const Event& event) override;
    void touchesEnded(const Touches& touches, const Event& event) override;
    void touchesCancelled(const Touches& touches, const Event& event) override;

protected:
    explicit SwipeableTableViewCell(const std::string& reuseIdentifier = {});

private:
    class ScrollHandler;
    friend class ScrollHandler;

    void buttonTapped(const Button* button);
    void willBeginSwipe();
    void settle(Point offset);
    bool allows(SwipeCellState state);
    void moveTo(SwipeCellState state, bool animated);

    std::shared_ptr<ScrollView> m_scroll;
    std::shared_ptr<View> m_buttonsView;
    std::shared_ptr<ScrollHandler> m_handler;
    std::vector<std::shared_ptr<Button>> m_rightButtons;
    std::weak_ptr<SwipeableTableViewCellDelegate> m_delegate;
    SwipeCellState m_state { SwipeCellState::Center };
    bool m_swallowingTouch { false };
};

} // namespace ui
