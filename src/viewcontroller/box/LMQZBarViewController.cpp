/*
 * Creates the scanner that reads every code kind and announces nothing early.
 */
#include "viewcontroller/box/LMQZBarViewController.h"

std::shared_ptr<LMQZBarViewController> LMQZBarViewController::create(std::weak_ptr<LMQRCodeViewDelegate> delegate)
{
    return adopt(new LMQZBarViewController(std::move(delegate)));
}
