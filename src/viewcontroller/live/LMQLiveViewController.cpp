#include "viewcontroller/live/LMQLiveViewController.h"

std::shared_ptr<LMQLiveViewController> LMQLiveViewController::create()
{
    return std::make_shared<LMQLiveViewController>();
}
