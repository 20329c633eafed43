/*
 * Builds a city row as one custom button spanning the left half of the screen, holding the name
 * label and a divider along its bottom edge. A touch anywhere on the row therefore arrives at
 * BGAction, which passes the cell to the weakly held delegate. Because the built-in selection
 * style is off, setSelected gives the selected look itself: a blue name on white instead of grey.
 */
#include "viewcontroller/settings/LMQSCityItemOneCell.h"

#include "additions/UIColorAdditions.h"
#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/settings/LMQSCityItemOneCellDelegate.h"

std::shared_ptr<LMQSCityItemOneCell> LMQSCityItemOneCell::create(std::weak_ptr<LMQSCityItemOneCellDelegate> delegate)
{
    return adopt(new LMQSCityItemOneCell(std::move(delegate)));
}

LMQSCityItemOneCell::LMQSCityItemOneCell(std::weak_ptr<LMQSCityItemOneCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSCityItemOneCell::didCreate()
{
    ui::TableViewCell::didCreate();
    const double sw = screenWidth();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(backgroundGreyColor());

    m_button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, sw / 2, kHeight });
    m_button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQSCityItemOneCell& self, ui::Control& sender) {
        self.BGAction(static_cast<ui::Button&>(sender));
    }));
    contentView()->addSubview(m_button);

    m_labelName = makeLabel({ 20, 15, 120, 20 }, "", { .fontSize = 18 });
    m_button->addSubview(m_labelName);

    m_divider = ui::ImageView::create(ui::Image::named("search/image_longline.png"));
    // The divider lies on the last point of the 50-point row, inset 15 points on each side. On a
    // 375-point screen it runs from x 15 to 172.5.
    m_divider->setFrame({ 15, kHeight - 1, sw / 2 - 30, 1 });
    m_button->addSubview(m_divider);
}

void LMQSCityItemOneCell::BGAction(ui::Button& sender)
{
    (void)sender;
    if (auto delegate = m_delegate.lock())
        delegate->selectOneItemAction(*this);
}

void LMQSCityItemOneCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    // setSelected can arrive before didCreate has built the label. In that case the base selection
    // still applies and only the restyle is skipped.
    if (!m_labelName)
        return;
    m_labelName->setTextColor(selected ? selectedBlueColor() : bodyTextColor());
    setBackgroundColor(selected ? ui::Color::white() : backgroundGreyColor());
}
