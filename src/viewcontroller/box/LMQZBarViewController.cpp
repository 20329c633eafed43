#include "viewcontroller/box/LMQZBarViewController.h"

std::shared_ptr<LMQZBarViewController> LMQZBarViewController::create()
{
    return adopt(new LMQZBarViewController());
}
