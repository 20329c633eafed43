/*
 * Creates the QR-only scanner, which tells the delegate before it closes.
 */
#include "viewcontroller/box/LMQQRCodeViewController.h"

std::shared_ptr<LMQQRCodeViewController> LMQQRCodeViewController::create(std::weak_ptr<LMQRCodeViewDelegate> delegate)
{
    return adopt(new LMQQRCodeViewController(std::move(delegate)));
}
