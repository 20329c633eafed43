#include "viewcontroller/vod/LMQVODViewController.h"

std::shared_ptr<LMQVODViewController> LMQVODViewController::create()
{
    return std::make_shared<LMQVODViewController>();
}
