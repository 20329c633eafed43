#include "viewcontroller/box/LMQQRCodeViewController.h"

std::shared_ptr<LMQQRCodeViewController> LMQQRCodeViewController::create()
{
    return adopt(new LMQQRCodeViewController());
}
