/*
 * Keeps the process's desktop session in function-local statics: whether GTK opened, the reason
 * the first attempt failed, and the stop-signal handler. open records the first outcome, so later
 * calls answer it without trying GTK again; on success it installs the main-loop host, turns on
 * animations and makes WebKit the default web backend. watchStopSignals replaces the handler on
 * every call but adds the GLib signal sources only on the first, and those sources read whichever
 * handler is current when a signal comes.
 */
#include "platform/desktop/DesktopSession.h"

#include "platform/core/Log.h"
#include "platform/desktop/GLibMainLoopHost.h"
#include "platform/net/HttpClient.h"
#include "platform/services/web/WebKitWebBackend.h"
#include "platform/services/web/WebView.h"
#include "platform/ui/Animation.h"

#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace desktop {

namespace {

std::optional<std::string>& failure()
{
    static std::optional<std::string> reason;
    return reason;
}

bool& opened()
{
    static bool value = false;
    return value;
}

std::function<void(int)>& stopHandler()
{
    // Allocated and never freed, so no static destructor at exit can destroy the handler while a
    // signal source may still call it.
    static auto* handler = new std::function<void(int)>();
    return *handler;
}

std::string missingDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty variable counts as unset: with neither holding a name the reason says DISPLAY is
    // missing, otherwise it names DISPLAY's value, or WAYLAND_DISPLAY's when DISPLAY is empty.
    if ((!x11 || !*x11) && (!wayland || !*wayland))
        return "no display (DISPLAY is not set)";
    return std::string("the display ") + (x11 && *x11 ? x11 : wayland) + " cannot be opened";
}

gboolean onSignal(gpointer data)
{
    const int number = GPOINTER_TO_INT(data);
    if (auto& handler = stopHandler())
        handler(number);
    // The source stays installed, so each later SIGINT or SIGTERM reaches the handler again.
    return G_SOURCE_CONTINUE;
}

} // namespace

bool DesktopSession::open(std::string* error)
{
    if (opened())
        return true;
    // A failed attempt is remembered: GTK is not tried again, and every later caller gets the same
    // reason.
    if (failure()) {
        if (error)
            *error = *failure();
        return false;
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        failure() = missingDisplay();
        if (error)
            *error = *failure();
        return false;
    }
    opened() = true;
    // Lives as long as the process: other threads may wake it to the end.
    static auto* host = new GLibMainLoopHost();
    host->install();
    ui::Animation::setPlaysAnimations(true);
    services::WebView::setDefaultBackendFactory(
        [] { return services::WebKitWebBackend::create(net::HttpClient::sharedInstance()); });
    SK_LOG_INFO("desktop session on %s", gdk_display_get_name(gdk_display_get_default()));
    return true;
}

bool DesktopSession::isOpen()
{
    return opened();
}

void DesktopSession::watchStopSignals(std::function<void(int)> handler)
{
    static bool watching = false;
    stopHandler() = std::move(handler);
    // The sources read stopHandler() at each signal, so a second call only needs the handler
    // replaced above.
    if (watching)
        return;
    watching = true;
    g_unix_signal_add(SIGINT, onSignal, GINT_TO_POINTER(SIGINT));
    g_unix_signal_add(SIGTERM, onSignal, GINT_TO_POINTER(SIGTERM));
}

void DesktopSession::setWindowIcon(const std::vector<std::string>& pngFiles)
{
    GList* icons = nullptr;
    for (const std::string& file : pngFiles) {
        GError* error = nullptr;
        if (GdkPixbuf* icon = gdk_pixbuf_new_from_file(file.c_str(), &error)) {
            icons = g_list_append(icons, icon);
            continue;
        }
        SK_LOG_WARN("window icon %s cannot be read: %s", file.c_str(), error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    gtk_window_set_default_icon_list(icons);
    g_list_free_full(icons, g_object_unref);
}

} // namespace desktop
