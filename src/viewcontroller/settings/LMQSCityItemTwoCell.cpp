/*
 * Builds a district row as a half-screen-wide custom button with a centred name label, so a tap
 * anywhere on the row reaches BGAction and then the weakly held delegate. Unlike the city row,
 * this cell keeps no selected look of its own; the controller colours its label.
 */
#include "viewcontroller/settings/LMQSCityItemTwoCell.h"

#include "additions/UILabelAdditions.h"
#include "additions/UIScreenAdditions.h"
#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "viewcontroller/settings/LMQSCityItemTwoCellDelegate.h"

std::shared_ptr<LMQSCityItemTwoCell> LMQSCityItemTwoCell::create(std::weak_ptr<LMQSCityItemTwoCellDelegate> delegate)
{
    return adopt(new LMQSCityItemTwoCell(std::move(delegate)));
}

LMQSCityItemTwoCell::LMQSCityItemTwoCell(std::weak_ptr<LMQSCityItemTwoCellDelegate> delegate)
    : ui::TableViewCell(kReuseIdentifier)
    , m_delegate(std::move(delegate))
{
}

void LMQSCityItemTwoCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_button = ui::Button::create(ui::ButtonType::Custom, { 0, 0, screenWidth() / 2, kHeight });
    m_button->onTouchUpInside(core::weakCall(weakSelf(this), [](LMQSCityItemTwoCell& self, ui::Control& sender) {
        self.BGAction(static_cast<ui::Button&>(sender));
    }));
    contentView()->addSubview(m_button);

    m_labelName = makeLabel({ 20, 20, 120, 20 }, "", { .fontSize = 15, .alignment = ui::TextAlignment::Center });
    m_button->addSubview(m_labelName);
}

void LMQSCityItemTwoCell::BGAction(ui::Button& sender)
{
    (void)sender;
    // If the delegate is already gone, the tap is dropped without effect.
    if (auto delegate = m_delegate.lock())
        delegate->selectTwoItemAction(*this);
}
