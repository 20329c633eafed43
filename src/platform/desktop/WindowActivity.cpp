/*
 * Drives core::Application's state from a GTK top-level window. The constructor connects the
 * is-active, window-state and destroy signals with this as data. Each handler feeds windowFocused,
 * windowIconified or forgetWindow, and apply turns the flags into one setState call. A lost focus
 * sets m_focusLeaving, which keeps the state Active until an idle callback calls eventsHandled.
 * forgetWindow, called on destroy, on close and on destruction, removes the idle source and
 * disconnects every handler registered with this.
 */
#include "platform/desktop/WindowActivity.h"

#include "platform/core/Application.h"
#include "platform/desktop/DesktopWindow.h"

#include <gtk/gtk.h>

namespace desktop {

// GTK's signals of the top-level window; disconnected when the activity goes.
struct WindowActivitySignals {
    static void activeChanged(GObject* toplevel, GParamSpec*, gpointer data)
    {
        auto* self = static_cast<WindowActivity*>(data);
        const bool active = gtk_window_is_active(GTK_WINDOW(toplevel));
        self->windowFocused(active);
        // Only a loss schedules settling; a regain clears m_focusLeaving directly.
        if (!active)
            self->settleWhenIdle();
    }

    static gboolean idle(gpointer data)
    {
        auto* self = static_cast<WindowActivity*>(data);
        // Zeroed before eventsHandled, because returning G_SOURCE_REMOVE ends the source and
        // forgetWindow must not remove it again.
        self->m_idleSource = 0;
        self->eventsHandled();
        return G_SOURCE_REMOVE;
    }

    static gboolean stateChanged(GtkWidget*, GdkEventWindowState* event, gpointer data)
    {
        if (event->changed_mask & GDK_WINDOW_STATE_ICONIFIED)
            static_cast<WindowActivity*>(data)->windowIconified(event->new_window_state & GDK_WINDOW_STATE_ICONIFIED);
        // FALSE lets other handlers see the event as well.
        return FALSE;
    }

    static void destroyed(GtkWidget*, gpointer data)
    {
        // The widget is being destroyed; dropping the pointer keeps the destructor from
        // disconnecting from a dead widget.
        static_cast<WindowActivity*>(data)->forgetWindow();
    }
};

WindowActivity::WindowActivity(DesktopWindow& window)
    : m_toplevel(window.toplevel())
{
    // Without a toplevel no signals are connected, and the object is driven only by direct calls.
    if (!m_toplevel)
        return;
    g_signal_connect(m_toplevel, "notify::is-active", G_CALLBACK(WindowActivitySignals::activeChanged), this);
    g_signal_connect(m_toplevel, "window-state-event", G_CALLBACK(WindowActivitySignals::stateChanged), this);
    g_signal_connect(m_toplevel, "destroy", G_CALLBACK(WindowActivitySignals::destroyed), this);
}

WindowActivity::~WindowActivity()
{
    forgetWindow();
}

void WindowActivity::forgetWindow()
{
    if (m_idleSource)
        g_source_remove(m_idleSource);
    m_idleSource = 0;
    if (m_toplevel)
        g_signal_handlers_disconnect_by_data(m_toplevel, this);
    m_toplevel = nullptr;
}

void WindowActivity::settleWhenIdle()
{
    // Below the priority of the desktop's events (and of the main loop's
    // tasks): it runs once no event is left to read or handle.
    if (!m_idleSource)
        m_idleSource = g_idle_add_full(G_PRIORITY_HIGH_IDLE, WindowActivitySignals::idle, this, nullptr);
}

void WindowActivity::windowFocused(bool focused)
{
    // Only a change from focused to unfocused marks leaving; a repeated false leaves the flag as
    // it is.
    if (m_focused && !focused)
        m_focusLeaving = true;
    if (focused)
        m_focusLeaving = false;
    m_focused = focused;
    apply();
}

void WindowActivity::eventsHandled()
{
    m_focusLeaving = false;
    apply();
}

void WindowActivity::windowIconified(bool iconified)
{
    m_iconified = iconified;
    apply();
}

void WindowActivity::windowClosed()
{
    // A second close neither forgets the window again nor terminates the application again.
    if (m_closed)
        return;
    m_closed = true;
    forgetWindow();
    core::Application::sharedInstance().terminate();
}

void WindowActivity::apply()
{
    if (m_closed)
        return;
    using State = core::Application::State;
    // A minimised window is in the background whatever its focus; a shown
    // one is active while it has the focus.
    const State wanted = m_iconified ? State::Background : m_focused || m_focusLeaving ? State::Active : State::Inactive;
    // Examples: iconified gives Background; shown and leaving gives Active; shown, unfocused and
    // settled gives Inactive.
    core::Application::sharedInstance().setState(wanted);
}

} // namespace desktop
