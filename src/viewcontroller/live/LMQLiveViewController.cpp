#include "viewcontroller/live/LMQLiveViewController.h"

std::shared_ptr<LMQLiveViewController> LMQLiveViewController::create()
{
    return adopt(new LMQLiveViewController());
}
