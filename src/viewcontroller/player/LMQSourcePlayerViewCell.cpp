#include "viewcontroller/player/LMQSourcePlayerViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/player/LMQSourcePlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

std::shared_ptr<LMQSourcePlayerViewCell> LMQSourcePlayerViewCell::create(const std::string& reuseIdentifier)
{
    return adopt(new LMQSourcePlayerViewCell(reuseIdentifier));
}

LMQSourcePlayerViewCell::LMQSourcePlayerViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(reuseIdentifier)
{
    setFrame({ 0, 0, kWidth, kHeight });
}

void LMQSourcePlayerViewCell::didCreate()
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

    m_imgV = ui::ImageView::create(ui::Rect { 0, 10, 31, 20 });
    m_imgV->setContentMode(ui::ContentMode::Center);
    m_imgV->setBackgroundColor(ui::Color::clear());
    m_selectBG->addSubview(m_imgV);

    m_labelS = ui::Label::create({ 0, 10, 0, 20 });
    m_labelS->setBackgroundColor(ui::Color::clear());
    m_labelS->setTextAlignment(ui::TextAlignment::Center);
    m_labelS->setTextColor(ui::Color::white());
    m_labelS->setFont(ui::Font::systemFont(PlayerPanelStyle::kFontSize));
    m_selectBG->addSubview(m_labelS);

    m_lineImgV = ui::View::create({ 10, 39, 100, 0.5 });
    m_lineImgV->setBackgroundColor(ui::Color(1, 1, 1, 0.5));
    m_lineImgV->setUserInteractionEnabled(false);
    m_selectBG->addSubview(m_lineImgV);
}

void LMQSourcePlayerViewCell::setSelected(bool selected, bool animated)
{
    ui::TableViewCell::setSelected(selected, animated);
    m_labelS->setTextColor(selected ? PlayerPanelStyle::kHighlight : ui::Color::white());
}

void LMQSourcePlayerViewCell::hideLine(bool hide)
{
    m_lineImgV->setHidden(hide);
}

void LMQSourcePlayerViewCell::selectBGAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->selectCell(tag());
}
