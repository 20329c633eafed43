#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

// The application's connection to the desktop: GTK on the display named by
// the environment (DISPLAY, or WAYLAND_DISPLAY), core::MainLoop running
// inside GLib's main loop, animations played out frame by frame
// (ui::Animation::playsAnimations) and web views on WebKitGTK. Opened once
// per process, from the main thread, before any window.
class DesktopSession {
public:
    DesktopSession() = delete;

    // False, with the reason in `error`, when there is no display to show a
    // window on. Opening again answers the first outcome.
    static bool open(std::string* error);
    static bool isOpen();

    // SIGINT and SIGTERM call `handler` (with the signal's number) on the
    // main loop instead of ending the process; an empty handler restores
    // nothing and just stops calling.
    static void watchStopSignals(std::function<void(int)> handler);

    // The icon the desktop shows for the application's windows (title bar,
    // task switcher): one picture at several sizes, as PNG files. A file
    // that cannot be read is logged and left out. Call once the session
    // is open, before the windows are shown.
    static void setWindowIcon(const std::vector<std::string>& pngFiles);
};

} // namespace desktop
