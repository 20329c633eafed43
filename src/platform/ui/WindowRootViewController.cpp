// Window::setRootViewController lives with the controllers: the window only
// keeps the controller alive; placing its view and telling it (and the one it
// replaces) that it appears is the controllers' business.
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"

namespace ui {

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    auto old = m_rootViewController;
    if (old == controller)
        return;
    if (old)
        old->beginAppearanceTransition(false, false);
    setRootViewControllerSlot(controller);
    setRootContentView(controller ? controller->view() : nullptr);
    if (old)
        old->endAppearanceTransition();
    if (!controller)
        return;
    controller->beginAppearanceTransition(true, false);
    controller->endAppearanceTransition();
    if (isKeyWindow())
        Application::sharedApplication().updateStatusBarAppearance();
}

} // namespace ui
