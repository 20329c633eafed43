/*
 * Holds process-wide status bar and orientation state in a single instance created on first use
 * and never freed. updateStatusBarAppearance climbs from the key window's root controller through
 * the presented chain, then down the children each container names, and copies the deciding
 * controllers' visibility and style into that state. statusBarFrame derives the bar's rectangle
 * from that state and the main screen bounds.
 */
#include "platform/ui/Application.h"

#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui {

Application& Application::sharedApplication()
{
    static Application* app = new Application(); // lives for the whole process
    return *app;
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation animation)
{
    m_statusBarHidden = hidden;
    m_lastAnimation = animation;
}

Rect Application::statusBarFrame() const
{
    if (m_statusBarHidden)
        return {};
    const Rect screen = Screen::mainBounds();
    // Landscape turns the bar on its side: with bounds of 320 by 480, portrait gives (0, 0, 320,
    // 20) and landscape (0, 0, 20, 480).
    if (isLandscape(m_orientation))
        return { 0, 0, kStatusBarHeight, screen.height() };
    return { 0, 0, screen.width(), kStatusBarHeight };
}

void Application::setStatusBarOrientation(InterfaceOrientation orientation)
{
    // Unknown is ignored, so the last known orientation stays.
    if (orientation == InterfaceOrientation::Unknown)
        return;
    m_orientation = orientation;
}

std::shared_ptr<Window> Application::keyWindow() const
{
    return Window::keyWindow();
}

std::shared_ptr<ViewController> Application::statusBarController() const
{
    auto window = keyWindow();
    if (!window)
        return nullptr;
    auto controller = window->rootViewController();
    if (!controller)
        return nullptr;
    // The topmost full-screen presented controller decides.
    while (auto presented = controller->presentedViewController())
        controller = presented;
    return controller;
}

namespace {

// Follows the children a container lets decide, down to the one that does.
template <typename Next>
std::shared_ptr<ViewController> decider(std::shared_ptr<ViewController> controller, Next next)
{
    // A null child or a child returning itself ends the walk; the depth cap of 64 stops a longer
    // cycle.
    for (int depth = 0; depth < 64; ++depth) {
        auto child = next(*controller);
        if (!child || child == controller)
            break;
        controller = child;
    }
    return controller;
}

} // namespace

void Application::updateStatusBarAppearance()
{
    auto top = statusBarController();
    if (!top)
        return;
    // Visibility and style are walked separately, as a container may hand each to a different
    // child.
    auto hiding = decider(top, [](const ViewController& c) { return c.childViewControllerForStatusBarHidden(); });
    auto styling = decider(top, [](const ViewController& c) { return c.childViewControllerForStatusBarStyle(); });
    const bool hidden = hiding->prefersStatusBarHidden();
    // Set only on a real change, so lastStatusBarAnimation keeps the animation of the latest
    // visibility change rather than the latest check.
    if (hidden != m_statusBarHidden)
        setStatusBarHidden(hidden, hiding->preferredStatusBarUpdateAnimation());
    m_statusBarStyle = styling->preferredStatusBarStyle();
}

void Application::reset()
{
    m_statusBarHidden = false;
    m_statusBarStyle = StatusBarStyle::Default;
    m_lastAnimation = StatusBarAnimation::None;
    m_orientation = InterfaceOrientation::Portrait;
}

} // namespace ui
