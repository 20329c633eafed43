/*
 * A source row built on PlayerPanelRowCell: it adds a picture view inside the selection
 * background, colours the label by selection state and reports a tap using its tag as the row.
 */
#include "viewcontroller/player/LMQSourcePlayerViewCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "viewcontroller/player/LMQSourcePlayerViewCellDelegate.h"
#include "viewcontroller/player/PlayerPanelStyle.h"

std::shared_ptr<LMQSourcePlayerViewCell> LMQSourcePlayerViewCell::create(std::weak_ptr<LMQSourcePlayerViewCellDelegate> delegate, const std::string& reuseIdentifier)
{
    return adopt(new LMQSourcePlayerViewCell(std::move(delegate), reuseIdentifier));
}

LMQSourcePlayerViewCell::LMQSourcePlayerViewCell(std::weak_ptr<LMQSourcePlayerViewCellDelegate> delegate, const std::string& reuseIdentifier)
    : PlayerPanelRowCell(reuseIdentifier, kWidth, { 0, 10, 0, 20 }, { 10, 39, 100, 0.5 })
    , m_delegate(std::move(delegate))
{
}

void LMQSourcePlayerViewCell::didCreate()
{
    PlayerPanelRowCell::didCreate();
    // A starting frame; the panel moves it for each row.
    m_imgV = ui::ImageView::create(ui::Rect { 0, 10, 31, 20 });
    // The picture is centred, not scaled.
    m_imgV->setContentMode(ui::ContentMode::Center);
    m_imgV->setBackgroundColor(ui::Color::clear());
    // Inside the selection background, alongside the label.
    selectBG()->addSubview(m_imgV);
}

void LMQSourcePlayerViewCell::setSelected(bool selected, bool animated)
{
    PlayerPanelRowCell::setSelected(selected, animated);
    labelS()->setTextColor(selected ? PlayerPanelStyle::kHighlight : ui::Color::white());
}

void LMQSourcePlayerViewCell::hideLine(bool hide)
{
    lineImgV()->setHidden(hide);
}

void LMQSourcePlayerViewCell::rowTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->selectCell(tag());
}
