#pragma once

struct _GtkWidget;

namespace desktop {

class DesktopWindow;

// The application's run state (core::Application) follows its desktop window
// as a phone application's follows the screen: the window losing the focus
// is resigning active, minimising it is entering the background, restoring
// it comes back to the foreground and focusing it makes the application
// active again; the end of the window's run terminates the application.
// Each change posts the application notifications of the steps between, in
// the phone's order. Only what changes counts: the application starts
// active, and a window that is never focused leaves it so. Main thread only.
class WindowActivity {
public:
    // Told by hand only (tests of the rule itself).
    WindowActivity() = default;
    // Follows the window's focus and minimised state until it closes.
    explicit WindowActivity(DesktopWindow& window);
    ~WindowActivity();
    WindowActivity(const WindowActivity&) = delete;
    WindowActivity& operator=(const WindowActivity&) = delete;

    void windowFocused(bool focused);
    void windowIconified(bool iconified);
    // The window's run is over: the application terminates, and nothing the
    // window does afterwards changes its state.
    void windowClosed();

private:
    friend struct WindowActivitySignals;

    void apply();
    void forgetWindow();

    _GtkWidget* m_toplevel { nullptr };
    bool m_focused { true };
    bool m_iconified { false };
    bool m_closed { false };
};

} // namespace desktop
