#include "viewcontroller/shell/LMQMyViewController.h"

std::shared_ptr<LMQMyViewController> LMQMyViewController::create()
{
    return std::make_shared<LMQMyViewController>();
}
