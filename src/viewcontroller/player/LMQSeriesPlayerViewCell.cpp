/*
 * Builds one row of the episode panel as buttons in a clear container view and turns a tap back
 * into an episode index. The panel first sets the cell's tag (the row), highlight and type, then
 * calls setSeriesDataArray for a grid row or setSeriesData for a list row; each empties the
 * container and rebuilds it through makeButton, which fits the title font and wires the tap. A tap
 * reaches SeriesBtnAction with the button's tag as the column, and episodeIndex combines type, row
 * and column into the index sent to the delegate.
 */
#include "viewcontroller/player/LMQSeriesPlayerViewCell.h"

#include "model/LMQSeriesModel.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "viewcontroller/player/LMQSeriesPlayerViewCellDelegate.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/player/PlayerChoicePanel.h"
#include "viewcontroller/player/PlayerPanelStyle.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"

namespace {

// The panel's font, made smaller (down to a floor) for a name that would not
// fit its button whole: a grid button is 40 points wide, and "第12集" is not
// a number.
ui::Font fittingFont(const std::string& title, double width)
{
    // The size drops one point at a time and stops at 9 even if the title is still too wide.
    constexpr double kMinimumSize = 9;
    // Room kept beside the title: a 40-point button leaves 38 points for it.
    constexpr double kMargin = 2;
    double size = PlayerPanelStyle::kFontSize;
    while (size > kMinimumSize && ui::TextMeasure::singleLineWidth(title, ui::Font::systemFont(size)) > width - kMargin)
        size -= 1;
    return ui::Font::systemFont(size);
}

} // namespace

std::shared_ptr<LMQSeriesPlayerViewCell> LMQSeriesPlayerViewCell::create(std::weak_ptr<LMQSeriesPlayerViewCellDelegate> delegate, const std::string& reuseIdentifier)
{
    return adopt(new LMQSeriesPlayerViewCell(std::move(delegate), reuseIdentifier));
}

LMQSeriesPlayerViewCell::LMQSeriesPlayerViewCell(std::weak_ptr<LMQSeriesPlayerViewCellDelegate> delegate,
    const std::string& reuseIdentifier)
    : ui::TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
    , m_type(LMQPlayDataViewController::LMQDisplayGrid)
{
    // As wide as the 200-point panel, one style row high.
    setFrame({ 0, 0, 200, PlayerPanelStyle::kRowHeight });
}

void LMQSeriesPlayerViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // A separate container, so clearing its subviews removes only the episode buttons.
    m_cView = ui::View::create({ 0, 0, 200, PlayerPanelStyle::kRowHeight });
    m_cView->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(m_cView);
}

std::shared_ptr<ui::Button> LMQSeriesPlayerViewCell::makeButton(const ui::Rect& frame,
    const std::shared_ptr<LMQSeriesModel>& episode, long tag, bool highlighted)
{
    auto button = ui::Button::create(ui::ButtonType::Custom, frame);
    button->setBackgroundColor(ui::Color::clear());
    // The column in a grid row, the row in a list row; the tap handler reads it back.
    button->setTag(tag);
    // A missing episode gives an empty title, not a failure.
    button->setTitle(episode ? episode->name() : std::string());
    button->titleLabel()->setFont(fittingFont(button->currentTitle(), frame.width()));
    button->setTitleColor(highlighted ? PlayerPanelStyle::kHighlight : ui::Color::white());
    // While pressed, the title always shows the highlight colour.
    button->setTitleColor(PlayerPanelStyle::kHighlight, ui::ControlState::Highlighted);
    // The cell is held weakly; a tap after the cell is gone does nothing.
    button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQSeriesPlayerViewCell& self, ui::Control& control) {
        self.SeriesBtnAction(control.tag());
    }));
    m_cView->addSubview(button);
    return button;
}

void LMQSeriesPlayerViewCell::setSelectIndex(long index)
{
    // Must be set before the data setters, which read it while building buttons.
    m_selectIndex = PlayerChoicePanel::rowOf(index);
}

void LMQSeriesPlayerViewCell::setSeriesDataArray(const std::vector<std::shared_ptr<LMQSeriesModel>>& episodes)
{
    m_cView->removeAllSubviews();
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        const long column = static_cast<long>(i);
        // Columns are 40 points apart, so five fill the 200-point row; column 4 sits at x = 160.
        makeButton({ 40.0 * static_cast<double>(i), 0, 40, 40 }, episodes[i], column, column == m_selectIndex);
    }
}

void LMQSeriesPlayerViewCell::setSeriesData(const std::shared_ptr<LMQSeriesModel>& episode)
{
    m_cView->removeAllSubviews();
    // In a list row the highlight holds a row number, so it is compared with the cell's tag.
    makeButton({ 10, 0, 180, 40 }, episode, tag(), tag() == m_selectIndex);
}

void LMQSeriesPlayerViewCell::SeriesBtnAction(long buttonTag)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // No host, no report.
    delegate->selectSIndex(LMQPlayDataViewController::episodeIndex(m_type, tag(), buttonTag));
}
