/*
 * Builds a swipeable row from a horizontal scroll view that carries the cell's contentView and,
 * just past its right edge, a view holding the buttons. Scrolling by rightButtonsWidth uncovers
 * the buttons. ScrollHandler relays the scroll view's events: a drag's start closes other rows,
 * its end snaps the target to open or closed, and settle records the result in m_state.
 * layoutSubviews sizes the content to the width plus the buttons and, while the scroll view is
 * idle, puts the offset where m_state says. The touch overrides make a tap on an open row close it
 * instead of reaching TableViewCell.
 */
#include "platform/ui/SwipeableTableViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace ui {

// Follows the sideways scroll view for its cell (which owns both).
class SwipeableTableViewCell::ScrollHandler : public ScrollViewDelegate {
public:
    // m_cell is a raw pointer back to the cell that creates this handler.
    explicit ScrollHandler(SwipeableTableViewCell* cell) : m_cell(cell) {}

    void scrollViewWillBeginDragging(ScrollView&) override { m_cell->willBeginSwipe(); }
    void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override
    {
        // Rest open or closed, by where the throw would end.
        const double width = m_cell->rightButtonsWidth();
        // Open only with buttons, a target past half their width and the delegate's consent. With
        // 140 points of buttons, a throw ending at 80 rests at 140, and one ending at 60 rests at
        // 0; the velocity is not used.
        const bool open = width > 0 && target.x >= width / 2 && m_cell->allows(SwipeCellState::Right);
        target.x = open ? width : 0;
    }
    void scrollViewDidEndDragging(ScrollView& scroll, bool willDecelerate) override
    {
        // With no deceleration the drag's end is the final position; otherwise settle waits for
        // scrollViewDidEndDecelerating.
        if (!willDecelerate)
            m_cell->settle(scroll.contentOffset());
    }
    void scrollViewDidEndDecelerating(ScrollView& scroll) override { m_cell->settle(scroll.contentOffset()); }
    void scrollViewDidEndScrollingAnimation(ScrollView& scroll) override { m_cell->settle(scroll.contentOffset()); }

private:
    SwipeableTableViewCell* m_cell;
};

std::shared_ptr<SwipeableTableViewCell> SwipeableTableViewCell::create(const std::string& reuseIdentifier)
{
    return adopt(new SwipeableTableViewCell(reuseIdentifier));
}

SwipeableTableViewCell::SwipeableTableViewCell(const std::string& reuseIdentifier)
    : TableViewCell(reuseIdentifier)
    , m_scroll(ScrollView::create(bounds()))
    , m_buttonsView(View::create())
    , m_handler(std::make_shared<ScrollHandler>(this))
{
    m_scroll->setBackgroundColor(Color::clear());
    m_scroll->setShowsHorizontalScrollIndicator(false);
    m_scroll->setShowsVerticalScrollIndicator(false);
    m_scroll->setBounces(false);
    m_scroll->setDelegate(m_handler);
    m_buttonsView->setBackgroundColor(Color::clear());
    // The scroll view goes beneath the cell's other subviews, and contentView moves into it so
    // that the content follows the offset.
    insertSubview(m_scroll, 0);
    m_scroll->addSubview(contentView());
    m_scroll->addSubview(m_buttonsView);
}

SwipeableTableViewCell::~SwipeableTableViewCell() = default;

std::shared_ptr<Button> SwipeableTableViewCell::utilityButton(const Color& color, const std::string& title)
{
    auto button = Button::create(ButtonType::Custom);
    button->setBackgroundColor(color);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->titleLabel()->setFont(Font::systemFont(15));
    return button;
}

void SwipeableTableViewCell::setRightUtilityButtons(std::vector<std::shared_ptr<Button>> buttons)
{
    for (const auto& old : m_rightButtons)
        old->removeFromSuperview();
    // Null entries are dropped, so the delegate's indices count only real buttons.
    std::erase(buttons, nullptr);
    m_rightButtons = std::move(buttons);
    for (const auto& button : m_rightButtons) {
        const Button* raw = button.get();
        // The cell is found again at tap time: buttons set in a constructor
        // cannot hold a weak reference to it yet.
        button->onTouchUpInside([raw](Control& control) {
            // This finds the nearest enclosing SwipeableTableViewCell; buttonTapped ignores a
            // button no longer in its list.
            for (View* v = control.superviewPointer(); v; v = v->superviewPointer()) {
                if (auto* cell = dynamic_cast<SwipeableTableViewCell*>(v)) {
                    cell->buttonTapped(raw);
                    return;
                }
            }
        });
        m_buttonsView->addSubview(button);
    }
    // Removing all buttons snaps an open row closed without animation.
    if (m_rightButtons.empty() && m_state != SwipeCellState::Center)
        moveTo(SwipeCellState::Center, false);
    setNeedsLayout();
}

double SwipeableTableViewCell::rightButtonsWidth() const
{
    double width = 0;
    for (const auto& button : m_rightButtons)
        width += std::max(kMinimumButtonWidth, button->sizeThatFits({}).width + 20);
    return width;
}

void SwipeableTableViewCell::buttonTapped(const Button* button)
{
    const auto it = std::find_if(m_rightButtons.begin(), m_rightButtons.end(),
                                 [&](const auto& b) { return b.get() == button; });
    if (it == m_rightButtons.end())
        return;
    // Holds the cell while the delegate runs, in case the delegate drops its other references to
    // the cell.
    const std::shared_ptr<View> keep = sharedView();
    if (auto d = delegate())
        d->didTriggerRightUtilityButton(*this, static_cast<long>(it - m_rightButtons.begin()));
}

bool SwipeableTableViewCell::allows(SwipeCellState state)
{
    auto d = delegate();
    // Without a delegate, or when it gives no answer, every state is allowed.
    return !d || d->canSwipeToState(*this, state).value_or(true);
}

void SwipeableTableViewCell::willBeginSwipe()
{
    auto d = delegate();
    // Only an explicit false keeps the other rows open.
    if (d && !d->shouldHideUtilityButtonsOnSwipe(*this).value_or(true))
        return;
    TableView* table = nullptr;
    for (View* v = superviewPointer(); v && !table; v = v->superviewPointer())
        table = dynamic_cast<TableView*>(v);
    if (!table)
        return;
    // The table's other visible swipeable rows that are open close with animation.
    for (const auto& cell : table->visibleCells()) {
        auto* other = dynamic_cast<SwipeableTableViewCell*>(cell.get());
        if (other && other != this && !other->isUtilityButtonsHidden())
            other->hideUtilityButtons(true);
    }
}

void SwipeableTableViewCell::settle(Point offset)
{
    const double width = rightButtonsWidth();
    // Uses the same half-width rule as scrollViewWillEndDragging, so the recorded state matches
    // where the row rests.
    m_state = width > 0 && offset.x >= width / 2 ? SwipeCellState::Right : SwipeCellState::Center;
}

void SwipeableTableViewCell::moveTo(SwipeCellState state, bool animated)
{
    m_state = state;
    const double x = state == SwipeCellState::Right ? rightButtonsWidth() : 0;
    m_scroll->setContentOffset({ x, 0 }, animated);
}

void SwipeableTableViewCell::showRightUtilityButtons(bool animated)
{
    if (m_rightButtons.empty() || !allows(SwipeCellState::Right))
        return;
    willBeginSwipe();
    // Layout runs first, so the content size already includes the buttons when the offset moves to
    // their width.
    layoutIfNeeded();
    moveTo(SwipeCellState::Right, animated);
}

void SwipeableTableViewCell::hideUtilityButtons(bool animated)
{
    moveTo(SwipeCellState::Center, animated);
}

void SwipeableTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    m_swallowingTouch = false;
    // A reused cell starts closed at once and forgets a swallowed touch.
    moveTo(SwipeCellState::Center, false);
}

void SwipeableTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const Rect b = bounds();
    const double buttons = rightButtonsWidth();
    m_scroll->setFrame(b);
    m_scroll->setContentSize({ b.width() + buttons, b.height() });
    // The buttons view starts at the cell's width, so it is out of sight at offset 0.
    m_buttonsView->setFrame({ b.width(), 0, buttons, b.height() });
    double x = 0;
    for (const auto& button : m_rightButtons) {
        const double w = std::max(kMinimumButtonWidth, button->sizeThatFits({}).width + 20);
        button->setFrame({ x, 0, w, b.height() });
        x += w;
    }
    // The offset is corrected only when the scroll view is idle, so layout never fights a drag, a
    // deceleration or an animation.
    if (!m_scroll->isDragging() && !m_scroll->isDecelerating() && !m_scroll->isScrollAnimating()) {
        const double wanted = m_state == SwipeCellState::Right ? buttons : 0;
        if (m_scroll->contentOffset().x != wanted)
            m_scroll->setContentOffset({ wanted, 0 });
    }
}

// An open row takes a tap on its content for itself: it closes.
void SwipeableTableViewCell::touchesBegan(const Touches& touches, const Event& event)
{
    // Whether to swallow is decided once, at touch-down: an open row keeps the whole touch from
    // TableViewCell.
    m_swallowingTouch = m_state != SwipeCellState::Center;
    if (!m_swallowingTouch)
        TableViewCell::touchesBegan(touches, event);
}

void SwipeableTableViewCell::touchesMoved(const Touches& touches, const Event& event)
{
    if (!m_swallowingTouch)
        TableViewCell::touchesMoved(touches, event);
}

void SwipeableTableViewCell::touchesEnded(const Touches& touches, const Event& event)
{
    if (!m_swallowingTouch) {
        TableViewCell::touchesEnded(touches, event);
        return;
    }
    m_swallowingTouch = false;
    // The swallowed tap closes the row instead of selecting it.
    hideUtilityButtons(true);
}

void SwipeableTableViewCell::touchesCancelled(const Touches& touches, const Event& event)
{
    if (!m_swallowingTouch) {
        TableViewCell::touchesCancelled(touches, event);
        return;
    }
    // A cancelled swallowed touch leaves the row open.
    m_swallowingTouch = false;
}

} // namespace ui
