/*
 * A fixed-size cell holding one title button, which is selected when the cell's item is chosen.
 * `showTitle` widens the button to fit its text, and a tap is passed to the weakly held delegate
 * along with the button.
 */
#include "viewcontroller/live/LMQLiveDetailBarCell.h"

#include "additions/UIColorAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextMeasure.h"
#include "viewcontroller/live/LMQLiveDetailBarCellDelegate.h"

#include <algorithm>

std::shared_ptr<LMQLiveDetailBarCell> LMQLiveDetailBarCell::create(std::weak_ptr<LMQLiveDetailBarCellDelegate> delegate)
{
    return adopt(new LMQLiveDetailBarCell(std::move(delegate)));
}

LMQLiveDetailBarCell::LMQLiveDetailBarCell(std::weak_ptr<LMQLiveDetailBarCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQLiveDetailBarCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setFrame(ui::Rect { 0, 0, kWidth, kHeight });
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    m_titleBtn = ui::Button::create(ui::ButtonType::Custom, ui::Rect { 0, 0, kWidth, kHeight });
    m_titleBtn->setBackgroundColor(ui::Color::clear());
    m_titleBtn->titleLabel()->setFont(ui::Font::systemFont(kFontSize));
    m_titleBtn->setTitleColor(bodyTextColor());
    m_titleBtn->setTitleColor(selectedBlueColor(), ui::ControlState::Selected);
    // Setting the combined state keeps a selected title blue while it is held down, instead of
    // falling back to the normal colour.
    m_titleBtn->setTitleColor(selectedBlueColor(), ui::ControlState::Selected | ui::ControlState::Highlighted);
    m_titleBtn->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQLiveDetailBarCell& self, ui::Control& control) {
        self.clickItemAction(static_cast<ui::Button&>(control));
    }));
    contentView()->addSubview(m_titleBtn);
}

void LMQLiveDetailBarCell::showTitle(const std::string& title, bool selected)
{
    // The text is measured with the button's own font, so the width matches what is drawn. The
    // button is never narrower than `kWidth`.
    const double width = ui::TextMeasure::singleLineWidth(title, ui::Font::systemFont(kFontSize));
    m_titleBtn->setFrame(ui::Rect { 0, 0, std::max(width, kWidth), kHeight });
    m_titleBtn->setTitle(title);
    m_titleBtn->setSelected(selected);
}

void LMQLiveDetailBarCell::clickItemAction(ui::Button& sender)
{
    // Nothing happens if the delegate is gone.
    if (auto delegate = m_delegate.lock())
        delegate->selectItemAction(sender);
}
