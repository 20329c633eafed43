// Window::setRootViewController lives with the controllers: the window only
// keeps the controller alive; placing its view and telling it (and the one it
// replaces) that it appears is the controllers' business.
#include "platform/ui/Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace ui {

// The old controller begins disappearing before its view is swapped out and ends after, and the
// new one gets its appearance calls once its view is in place. The status bar is refreshed only
// for the key window.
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

// Walks down from the root controller. A presented controller takes priority over a navigation
// controller's visible one, which takes priority over a tab bar controller's selected one.
std::vector<std::shared_ptr<ViewController>> Window::shownControllers() const
{
    std::vector<std::shared_ptr<ViewController>> chain;
    auto top = m_rootViewController;
    while (top) {
        chain.push_back(top);
        std::shared_ptr<ViewController> next;
        if (auto presented = top->presentedViewController())
            next = presented;
        else if (auto navigation = std::dynamic_pointer_cast<NavigationController>(top))
            next = navigation->visibleViewController();
        else if (auto tabs = std::dynamic_pointer_cast<TabBarController>(top))
            next = tabs->selectedViewController();
        // The walk stops at a controller that leads to itself or to one already in the chain, so a
        // cycle cannot loop forever. A null next ends the loop at the while test.
        if (next == top || std::find(chain.begin(), chain.end(), next) != chain.end())
            break;
        top = next;
    }
    return chain;
}

// True if any controller in the shown chain is transitioning.
bool Window::screensMoving() const
{
    const auto chain = shownControllers();
    return std::any_of(chain.begin(), chain.end(), [](const auto& c) { return c->isTransitioning(); });
}

} // namespace ui
