#include "viewcontroller/home/LMQHomeViewController.h"

std::shared_ptr<LMQHomeViewController> LMQHomeViewController::create()
{
    return std::make_shared<LMQHomeViewController>();
}
