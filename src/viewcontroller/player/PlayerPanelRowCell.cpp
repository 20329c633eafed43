/*
 * Builds the part that every row of the source and quality panels shares. The constructor fixes
 * the row at the given width and 40 points high. didCreate() adds a clear, full-row button holding
 * a centred white name and a half-white separator, both at frames the subclass supplies. A tap on
 * that button goes through a weak handle to the subclass's rowTapped(). The stored width and
 * frames are read only in didCreate().
 */
#include "viewcontroller/player/PlayerPanelRowCell.h"

#include "platform/core/WeakCall.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

PlayerPanelRowCell::PlayerPanelRowCell(const std::string& reuseIdentifier, double width, const ui::Rect& labelFrame,
    const ui::Rect& lineFrame)
    : ui::TableViewCell(reuseIdentifier)
    , m_width(width)
    , m_labelFrame(labelFrame)
    , m_lineFrame(lineFrame)
{
    setFrame({ 0, 0, width, kHeight });
}

void PlayerPanelRowCell::didCreate()
{
    ui::TableViewCell::didCreate();
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);

    // The button covers the whole row, so a tap anywhere on it reaches rowTapped(). Selection
    // style None means the cell shows no selection highlight of its own.
    m_selectBG = ui::Button::create(ui::ButtonType::Custom, { 0, 0, m_width, kHeight });
    m_selectBG->setBackgroundColor(ui::Color::clear());
    m_selectBG->onTouchUpInside(core::weakTarget(weakSelf(this), &PlayerPanelRowCell::rowTapped));
    contentView()->addSubview(m_selectBG);

    m_labelS = ui::Label::create(m_labelFrame);
    m_labelS->setBackgroundColor(ui::Color::clear());
    m_labelS->setTextAlignment(ui::TextAlignment::Center);
    m_labelS->setTextColor(ui::Color::white());
    m_labelS->setFont(ui::Font::systemFont(PlayerPanelStyle::kFontSize));
    m_selectBG->addSubview(m_labelS);

    m_lineImgV = ui::View::create(m_lineFrame);
    m_lineImgV->setBackgroundColor(ui::Color(1, 1, 1, 0.5));
    // The line takes no touches, so a tap on it still reaches the button beneath.
    m_lineImgV->setUserInteractionEnabled(false);
    m_selectBG->addSubview(m_lineImgV);
}
