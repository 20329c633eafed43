/*
 * Lays out one row of search history with two entry buttons side by side, tagged with their
 * columns 0 and 1. A tap reports the cell's own tag and the button's column to a delegate, which
 * is held weakly. That pair is all the delegate learns about the tap, so the screen must map it
 * back to an entry itself.
 */
#include "viewcontroller/search/LMQSearchHistoryCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "viewcontroller/search/LMQSearchHistoryCellDelegate.h"

std::shared_ptr<LMQSearchHistoryCell> LMQSearchHistoryCell::create(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchHistoryCellDelegate> delegate)
{
    return adopt(new LMQSearchHistoryCell(reuseIdentifier, std::move(delegate)));
}

LMQSearchHistoryCell::LMQSearchHistoryCell(const std::string& reuseIdentifier, std::weak_ptr<LMQSearchHistoryCellDelegate> delegate)
    : ui::TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSearchHistoryCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double s = designScale();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    // The left button sits at 10 * s and the right one at 160 * s, each 130 * s wide, leaving a 20
    // * s gap between them.
    m_labelBtnOne = entryButton(10 * s, 0);
    m_labelBtnTwo = entryButton(160 * s, 1);
}

std::shared_ptr<ui::Button> LMQSearchHistoryCell::entryButton(double x, long column)
{
    const double s = designScale();
    auto button = ui::Button::create(ui::ButtonType::Custom, { x, 0, 130 * s, 50 });
    button->titleLabel()->setFont(ui::Font::systemFont(14 * s));
    button->setTitleColor(secondaryTextColor());
    button->setTitleColor(selectedBlueColor(), ui::ControlState::Highlighted);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
    // The tag is the column that clickItemAction reports.
    button->setTag(column);
    auto weak = weakSelf(this);
    button->onTouchUpInside(core::weakCall(weak, [](LMQSearchHistoryCell& self, ui::Control& sender) {
        self.clickItemAction(static_cast<ui::Button&>(sender));
    }));
    addSubview(button);
    return button;
}

void LMQSearchHistoryCell::clickItemAction(ui::Button& sender)
{
    // Nothing happens once the delegate is gone. The cell's tag() is passed unchanged, so it means
    // whatever the owner set on the cell.
    if (auto delegate = m_delegate.lock())
        delegate->clickHistoryCell(tag(), sender.tag());
}
