#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/InterfaceOrientation.h"
#include "platform/ui/StatusBarStyle.h"

#include <memory>

namespace ui {

class ViewController;
class Window;

// Application-wide interface state: the status bar (shown or hidden, style,
// frame) and the interface orientation. Main thread only.
class Application {
public:
    static Application& sharedApplication();

    static constexpr double kStatusBarHeight = 20;

    bool isStatusBarHidden() const { return m_statusBarHidden; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    StatusBarStyle statusBarStyle() const { return m_statusBarStyle; }
    void setStatusBarStyle(StatusBarStyle style) { m_statusBarStyle = style; }
    // The animation of the latest visibility change (shown in dumps).
    StatusBarAnimation lastStatusBarAnimation() const { return m_lastAnimation; }

    // In screen coordinates, as the phone reports it: (0, 0, width, 20) in
    // portrait, (0, 0, 20, height) in landscape, empty while hidden.
    Rect statusBarFrame() const;

    InterfaceOrientation statusBarOrientation() const { return m_orientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation);

    std::shared_ptr<Window> keyWindow() const;

    // Finds the controller that decides the status bar in the key window
    // (the top of the presented chain, then the child each container names)
    // and applies its preferred visibility and style.
    void updateStatusBarAppearance();
    // The controller that decides, when any.
    std::shared_ptr<ViewController> statusBarController() const;

    // Back to a shown default-style portrait bar (test fixtures).
    void reset();

private:
    Application() = default;

    bool m_statusBarHidden { false };
    StatusBarStyle m_statusBarStyle { StatusBarStyle::Default };
    StatusBarAnimation m_lastAnimation { StatusBarAnimation::None };
    InterfaceOrientation m_orientation { InterfaceOrientation::Portrait };
};

} // namespace ui
