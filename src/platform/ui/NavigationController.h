#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

namespace ui {

class View;

// A stack of screens: the top one fills the container's content area
// (below the navigation bar while that is shown). Push and pop tell the
// screens coming and going, in this order: the incoming one will appear,
// the outgoing one will disappear, then (after the animation, on the clock)
// the outgoing one did disappear and the incoming one did appear.
class NavigationController : public ViewController {
public:
    static constexpr double kPushDuration = 0.35;
    static constexpr double kNavigationBarHeight = 44;

    static std::shared_ptr<NavigationController> create(const std::shared_ptr<ViewController>& root = nullptr);

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return m_stack; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    // What the user sees: what the container presents, else the top screen.
    std::shared_ptr<ViewController> visibleViewController() const;

    // A controller that is already on a stack (or presented) is refused.
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // The root stays: popping it answers none.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    // Answers the popped controllers; none when `controller` is not on the stack.
    std::vector<std::shared_ptr<ViewController>> popToViewController(const ViewController* controller, bool animated);

    bool isNavigationBarHidden() const { return m_navigationBarHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The bar itself (a plain view across the top, below the status bar).
    std::shared_ptr<View> navigationBar();
    // Where the top screen's view goes, in the container's coordinates.
    Rect contentFrame();

    // True while a screen on the stack above the root asked to hide the tab bar.
    bool wantsBottomBarHidden() const;

    // Rotation follows the top screen; the stack itself stays portrait
    // (a screen that needs landscape is presented on its own).
    bool shouldAutorotate() const override;
    unsigned supportedInterfaceOrientations() const override { return InterfaceOrientationMask::Portrait; }
    // The top screen decides the status bar.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return topViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return topViewController(); }

    void loadView() override;

protected:
    NavigationController() = default;
    std::vector<std::shared_ptr<ViewController>> childrenForAppearance() const override;

private:
    void replaceTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
        std::vector<std::shared_ptr<ViewController>> leaving, std::vector<std::shared_ptr<ViewController>> added,
        bool animated);
    void showTopView();
    void layoutBar();
    void bottomBarMayHaveChanged();

    std::vector<std::shared_ptr<ViewController>> m_stack;
    std::shared_ptr<View> m_navigationBar;
    std::shared_ptr<View> m_content;
    bool m_navigationBarHidden { false };
};

} // namespace ui
