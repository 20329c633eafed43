#include "platform/desktop/FrameTimer.h"

#include <gdk/gdk.h>
#include <glib.h>

namespace desktop {

// A GSource that is ready at its set time and calls its timer.
struct FrameTimer::Source {
    GSource base;
    FrameTimer* timer;

    static gboolean dispatch(GSource* source, GSourceFunc, gpointer)
    {
        reinterpret_cast<Source*>(source)->timer->fire();
        // A timer stopped by its tick has already destroyed the source.
        return G_SOURCE_CONTINUE;
    }
    static GSourceFuncs funcs;
};

GSourceFuncs FrameTimer::Source::funcs = { nullptr, nullptr, &FrameTimer::Source::dispatch, nullptr, nullptr, nullptr };

FrameTimer::FrameTimer(std::function<void()> tick)
    : m_tick(std::move(tick))
{
}

FrameTimer::~FrameTimer()
{
    stop();
}

void FrameTimer::start()
{
    if (m_source)
        return;
    auto* source = reinterpret_cast<Source*>(g_source_new(&Source::funcs, sizeof(Source)));
    source->timer = this;
    m_source = &source->base;
    g_source_set_priority(m_source, GDK_PRIORITY_REDRAW);
    g_source_set_name(m_source, "desktop frame");
    m_due = g_get_monotonic_time();
    g_source_set_ready_time(m_source, m_due);
    g_source_attach(m_source, nullptr);
}

void FrameTimer::stop()
{
    if (!m_source)
        return;
    g_source_destroy(m_source);
    g_source_unref(m_source);
    m_source = nullptr;
}

void FrameTimer::fire()
{
    const std::int64_t now = g_get_monotonic_time();
    m_due += kFrameMicroseconds;
    if (m_due <= now)
        m_due = now + kFrameMicroseconds;
    g_source_set_ready_time(m_source, m_due);
    // Last: the tick may stop this timer.
    m_tick();
}

} // namespace desktop
