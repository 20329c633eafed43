#include "viewcontroller/home/LMQHomeViewController.h"

std::shared_ptr<LMQHomeViewController> LMQHomeViewController::create()
{
    return adopt(new LMQHomeViewController());
}
