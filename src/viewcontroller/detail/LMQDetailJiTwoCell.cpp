/*
 * Builds a list row with one wide episode button over a divider line; the owner sets the button's
 * title and selected state, and a tap is passed to the delegate along with the cell itself.
 */
#include "viewcontroller/detail/LMQDetailJiTwoCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "viewcontroller/detail/LMQDetailJiOneCell.h"
#include "viewcontroller/detail/LMQDetailJiTwoCellDelegate.h"

std::shared_ptr<LMQDetailJiTwoCell> LMQDetailJiTwoCell::create(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiTwoCellDelegate> delegate)
{
    return adopt(new LMQDetailJiTwoCell(reuseIdentifier, std::move(delegate)));
}

LMQDetailJiTwoCell::LMQDetailJiTwoCell(const std::string& reuseIdentifier, std::weak_ptr<LMQDetailJiTwoCellDelegate> delegate)
    : TableViewCell(reuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQDetailJiTwoCell::didCreate()
{
    TableViewCell::didCreate();
    const double s = designScale();
    // The button is 7.5 design points down and 30 high, so at scale 1 it is centred in the
    // 45-point row; its title is body-coloured when normal and blue when selected.
    m_rowButton = ui::Button::create(ui::ButtonType::Custom, { 30 * s, 7.5 * s, 260 * s, 30 * s });
    m_rowButton->setTitleColor(bodyTextColor(), ui::ControlState::Normal);
    m_rowButton->setTitleColor(selectedBlueColor(), ui::ControlState::Selected);
    m_rowButton->titleLabel()->setFont(ui::Font::systemFont(15 * s));
    // The target is weak, so a tap after the cell is gone does nothing.
    m_rowButton->onTouchUpInside(core::weakTarget(weakSelf(this), &LMQDetailJiTwoCell::clickRowBtnAction));
    addSubview(m_rowButton);
    // On the row's last point: the row keeps its 45 points on wider screens,
    // where a scaled offset would put the line inside the next row.
    m_divider = ui::ImageView::create({ 30 * s, LMQDetailJiOneCell::kRowHeight - 1, 260 * s, 1 });
    m_divider->setImage(ui::Image::named("search/image_longline"));
    addSubview(m_divider);
}

void LMQDetailJiTwoCell::clickRowBtnAction()
{
    // The cell passes itself, and the delegate reads the row from the cell's tag.
    if (auto delegate = m_delegate.lock())
        delegate->clickItemRowAction(*this);
}
