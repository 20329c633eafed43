#pragma once

#include "platform/core/MainLoopHost.h"

struct _GSource;

namespace desktop {

// Runs core::MainLoop inside GLib's default main context, the one GTK and
// WebKitGTK use: a GLib source runs the main loop's tasks as soon as they are
// posted (a post from any thread wakes the context), and the main loop waits
// for work by handling GLib's events. One thread, the main one, does both.
class GLibMainLoopHost : public core::MainLoopHost {
public:
    GLibMainLoopHost();
    ~GLibMainLoopHost() override;
    GLibMainLoopHost(const GLibMainLoopHost&) = delete;
    GLibMainLoopHost& operator=(const GLibMainLoopHost&) = delete;

    // Makes this the main loop's host (and stops being it when destroyed).
    void install();

    void wake() override;
    void waitForEvents(double seconds) override;

private:
    _GSource* m_source { nullptr };
    bool m_installed { false };
};

} // namespace desktop
