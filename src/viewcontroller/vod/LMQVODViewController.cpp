#include "viewcontroller/vod/LMQVODViewController.h"

std::shared_ptr<LMQVODViewController> LMQVODViewController::create()
{
    return adopt(new LMQVODViewController());
}
