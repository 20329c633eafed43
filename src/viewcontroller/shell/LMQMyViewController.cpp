/*
 * Creates the My tab screen, handing the new object to adopt.
 */
#include "viewcontroller/shell/LMQMyViewController.h"

std::shared_ptr<LMQMyViewController> LMQMyViewController::create()
{
    return adopt(new LMQMyViewController());
}
