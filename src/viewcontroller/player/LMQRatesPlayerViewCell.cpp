/*
 * Makes the quality panel's row cell, which forwards a tap on its row to its weakly held delegate,
 * using the cell's tag as the row.
 */
#include "viewcontroller/player/LMQRatesPlayerViewCell.h"

#include "viewcontroller/player/LMQRatesPlayerViewCellDelegate.h"

std::shared_ptr<LMQRatesPlayerViewCell> LMQRatesPlayerViewCell::create(std::weak_ptr<LMQRatesPlayerViewCellDelegate> delegate, const std::string& reuseIdentifier)
{
    return adopt(new LMQRatesPlayerViewCell(std::move(delegate), reuseIdentifier));
}

LMQRatesPlayerViewCell::LMQRatesPlayerViewCell(std::weak_ptr<LMQRatesPlayerViewCellDelegate> delegate, const std::string& reuseIdentifier)
    : PlayerPanelRowCell(reuseIdentifier, kWidth, { 0, 0, kWidth, kHeight }, { 0, 39, kWidth, 0.5 })
    , m_delegate(std::move(delegate))
{
}

void LMQRatesPlayerViewCell::rowTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->selectCell(tag());
}
