#include "viewcontroller/player/LMQRatesPlayerViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "viewcontroller/player/LMQRatesPlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

std::shared_ptr<LMQRatesPlayerViewCell> LMQRatesPlayerViewCell::create(const std::string& reuseIdentifier)
{
    return adopt(new LMQRatesPlayerViewCell(reuseIdentifier));
}

LMQRatesPlayerViewCell::LMQRatesPlayerViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(reuseIdentifier)
{
    setFrame({ 0, 0, kWidth, kHeight });
}

void LMQRatesPlayerViewCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    m_selectBG = ui::Button::create(ui::ButtonType::Custom, { 0, 0, kWidth, kHeight });
    m_selectBG->setBackgroundColor(ui::Color::clear());
    auto weak = weakSelf(this);
    m_selectBG->onTouchUpInside([weak](ui::Control&) {
        if (auto self = weak.lock())
            self->selectBGAction();
    });
    contentView()->addSubview(m_selectBG);

    m_labelS = ui::Label::create({ 0, 0, kWidth, kHeight });
    m_labelS->setBackgroundColor(ui::Color::clear());
    m_labelS->setTextAlignment(ui::TextAlignment::Center);
    m_labelS->setTextColor(ui::Color::white());
    m_labelS->setFont(ui::Font::systemFont(PlayerPanelStyle::kFontSize));
    m_selectBG->addSubview(m_labelS);

    m_lineImgV = ui::View::create({ 0, 39, kWidth, 0.5 });
    m_lineImgV->setBackgroundColor(ui::Color(1, 1, 1, 0.5));
    m_lineImgV->setUserInteractionEnabled(false);
    m_selectBG->addSubview(m_lineImgV);
}

void LMQRatesPlayerViewCell::selectBGAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->selectCell(tag());
}
