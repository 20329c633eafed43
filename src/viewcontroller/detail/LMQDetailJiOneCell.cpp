/*
 * Builds a table row of five fixed-position episode buttons and binds them to a slice of episodes.
 * didCreate makes the buttons once, hidden and tagged with their column. setEpisodeArray titles
 * and shows as many buttons as there are episodes. selectItem and clearAllSelect change the
 * selected look, and a tap reports the column's episode to the delegate.
 */
#include "viewcontroller/detail/LMQDetailJiOneCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "model/LMQSeriesModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "viewcontroller/detail/LMQDetailJiOneCellDelegate.h"

namespace {

// The design x positions are 62 points apart: each button is 52 wide with a 10-point gap, starting
// 10 from the left.
constexpr double kButtonX[LMQDetailJiOneCell::kColumns] = { 10, 72, 134, 196, 258 };
constexpr ui::Color kMarkedBackground = selectedBlueColor();

} // namespace

std::shared_ptr<LMQDetailJiOneCell> LMQDetailJiOneCell::create(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiOneCellDelegate> delegate)
{
    return adopt(new LMQDetailJiOneCell(reuseIdentifier, std::move(delegate)));
}

LMQDetailJiOneCell::LMQDetailJiOneCell(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiOneCellDelegate> delegate)
    : TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQDetailJiOneCell::didCreate()
{
    TableViewCell::didCreate();
    const double s = designScale();
    const auto weak = weakSelf(this);
    // The buttons are made once per cell; reuse only retitles them and shows or hides them.
    for (long column = 0; column < kColumns; ++column) {
        auto button = ui::Button::create(ui::ButtonType::Custom, { kButtonX[column] * s, 8 * s, 52 * s, 35 * s });
        button->setBorderWidth(0.5);
        button->setBorderColor(borderGreyColor());
        button->setTitleColor(ui::Color::rgb(125, 125, 125), ui::ControlState::Normal);
        button->setTitleColor(ui::Color::white(), ui::ControlState::Selected);
        button->titleLabel()->setFont(ui::Font::systemFont(15 * s));
        button->setTag(column);
        button->setHidden(true);
        // Each lambda keeps its own column, so a tap needs no lookup of which button was hit; the
        // weak target makes a tap after the cell is gone do nothing.
        button->onTouchUpInside(
            core::weakTarget(weak, [column](LMQDetailJiOneCell& self) { self.clickBtnAction(column); }));
        addSubview(button);
        m_buttons[static_cast<std::size_t>(column)] = button;
    }
}

void LMQDetailJiOneCell::setEpisodeArray(std::vector<std::shared_ptr<LMQSeriesModel>> episodes)
{
    m_episodeDataA = std::move(episodes);
    // Every button is hidden first, so a shorter list on a reused cell leaves no stale titles
    // showing; a null episode still shows its button, with no title.
    for (const auto& button : m_buttons)
        button->setHidden(true);
    for (std::size_t i = 0; i < m_episodeDataA.size() && i < m_buttons.size(); ++i) {
        m_buttons[i]->setTitle(m_episodeDataA[i] ? m_episodeDataA[i]->name() : std::string(), ui::ControlState::Normal);
        m_buttons[i]->setHidden(false);
    }
}

// Only the chosen column gets the marked background here; the backgrounds of the other columns are
// left as they are, and only clearAllSelect clears them.
void LMQDetailJiOneCell::selectItem(long column, bool flag)
{
    if (column < 0 || column >= kColumns || column >= static_cast<long>(m_episodeDataA.size()))
        return;
    for (long i = 0; i < kColumns; ++i) {
        auto& button = m_buttons[static_cast<std::size_t>(i)];
        if (i == column) {
            button->setSelected(flag);
            button->setBackgroundColor(kMarkedBackground);
        } else {
            button->setSelected(false);
        }
    }
}

void LMQDetailJiOneCell::clearAllSelect()
{
    for (const auto& button : m_buttons) {
        button->setBackgroundColor(ui::Color::clear());
        button->setSelected(false);
    }
}

void LMQDetailJiOneCell::clickBtnAction(long column)
{
    // The column is checked against the episodes held now, so a tap never reads past the current
    // list.
    if (column < 0 || column >= static_cast<long>(m_episodeDataA.size()))
        return;
    if (auto delegate = m_delegate.lock())
        delegate->clickItemAction(*this, m_episodeDataA[static_cast<std::size_t>(column)], column);
}
