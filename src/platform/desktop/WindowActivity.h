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
//
// A focus lost counts once the window's events that came with it have all
// been handled: the X server takes the focus away and gives it back within
// one burst (when the focus moves to the window from the desktop while the
// pointer is over it, the window first loses the focus it had by the
// pointer), and resigning for that would hide the player's video for nothing.
class WindowActivity {
public:
    // Told by hand only (tests of the rule itself).
    WindowActivity() = default;
    // Follows the window's focus and minimised state until it closes; a
    // focus lost is settled when the desktop's pending events are handled.
    explicit WindowActivity(DesktopWindow& window);
    ~WindowActivity();
    WindowActivity(const WindowActivity&) = delete;
    WindowActivity& operator=(const WindowActivity&) = delete;

    void windowFocused(bool focused);
    void windowIconified(bool iconified);
    // The events of the burst have been handled: a focus lost in it and not
    // regained counts now.
    void eventsHandled();
    // The window's run is over: the application terminates, and nothing the
    // window does afterwards changes its state.
    void windowClosed();

private:
    friend struct WindowActivitySignals;

    void apply();
    // eventsHandled once GLib has no events left to handle.
    void settleWhenIdle();
    void forgetWindow();

    _GtkWidget* m_toplevel { nullptr };
    unsigned m_idleSource { 0 };
    bool m_focused { true };
    // The focus went in the burst being handled; it still counts as there.
    bool m_focusLeaving { false };
    bool m_iconified { false };
    bool m_closed { false };
};

} // namespace desktop
