/*
 * Bridges core::MainLoop into GLib's default context. A custom source reports the loop's pending
 * tasks from prepare and check, so GLib dispatches it and runPending runs them whenever any are
 * queued. waitForEvents blocks in one context iteration. The source is attached in the constructor
 * and destroyed in the destructor, and install hands this host to the main loop.
 */
#include "platform/desktop/GLibMainLoopHost.h"

#include "platform/core/MainLoop.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// A timeout of -1 sets no deadline from this source; the poll ends on a wake or on another source.
gboolean prepare(GSource*, gint* timeout)
{
    *timeout = -1;
    return core::MainLoop::main().hasPending();
}

gboolean check(GSource*)
{
    return core::MainLoop::main().hasPending();
}

gboolean dispatch(GSource*, GSourceFunc, gpointer)
{
    core::MainLoop::main().runPending();
    return G_SOURCE_CONTINUE;
}

GSourceFuncs g_taskSourceFuncs { prepare, check, dispatch, nullptr, nullptr, nullptr };

} // namespace

GLibMainLoopHost::GLibMainLoopHost()
    : m_source(g_source_new(&g_taskSourceFuncs, sizeof(GSource)))
{
    g_source_set_name(m_source, "main loop tasks");
    g_source_set_priority(m_source, G_PRIORITY_DEFAULT);
    g_source_attach(m_source, nullptr);
}

GLibMainLoopHost::~GLibMainLoopHost()
{
    // The host is cleared only if it is still this one, so a host installed later stays in place.
    if (m_installed && core::MainLoop::main().host() == this)
        core::MainLoop::main().setHost(nullptr);
    g_source_destroy(m_source);
    g_source_unref(m_source);
}

void GLibMainLoopHost::install()
{
    core::MainLoop::main().setHost(this);
    m_installed = true;
}

void GLibMainLoopHost::wake()
{
    g_main_context_wakeup(nullptr);
}

void GLibMainLoopHost::waitForEvents(double seconds)
{
    // A negative wait blocks until any event arrives.
    if (seconds < 0) {
        g_main_context_iteration(nullptr, TRUE);
        return;
    }
    // A timer of our own bounds the wait; it is gone again afterwards.
    const auto ms = static_cast<guint>(std::clamp(std::ceil(seconds * 1000), 0.0, 86400000.0));
    // The wait is rounded up to whole milliseconds and capped at one day, so 0.0001 seconds
    // becomes a 1 ms timer and not an unbounded block.
    GSource* limit = g_timeout_source_new(ms);
    // The callback keeps the timer attached; it is destroyed after the iteration whether it fired
    // or not.
    g_source_set_callback(limit, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(limit, nullptr);
    g_main_context_iteration(nullptr, TRUE);
    g_source_destroy(limit);
    g_source_unref(limit);
}

} // namespace desktop
