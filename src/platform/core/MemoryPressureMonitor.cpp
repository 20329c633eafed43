/*
 * Turns wakes of a pollable source, normally the kernel's memory pressure trigger, into the
 * application's memory warning. A thread of its own polls the source together with an eventfd and
 * posts each wake to the main loop. The main loop then decides whether to warn, in Shared. Each
 * post owns a reference to Shared, so posts that run after the monitor is gone still find it and
 * see `stopped`. The destructor sets that flag, writes the eventfd and joins the thread before it
 * closes either descriptor.
 */
#include "platform/core/MemoryPressureMonitor.h"

#include "platform/core/Application.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace core {

// What the thread's posts share with the monitor; they may run after it has
// gone, and then do nothing. The fields other than `stopped` are the main
// thread's.
struct MemoryPressureMonitor::Shared {
    std::atomic<bool> stopped { false };
    bool warned { false };
    double lastWarning { 0 };
    int seen { 0 };
    std::string name;

    void pressure(const std::string& figures)
    {
        if (stopped)
            return;
        // Counted before the rate limit, so pressureSeen() includes wakes that posted no warning.
        ++seen;
        const double now = Clock::sharedInstance()->now();
        // The first wake always warns. With kMinInterval 10, wakes at 0, 4 and 12 s warn at 0 and
        // at 12 only: 4 − 0 < 10, and 12 − 0 ≥ 10.
        if (warned && now - lastWarning < kMinInterval) {
            SK_LOG_DEBUG("memory pressure (%s) %.1f s after the last warning: none posted", name.c_str(),
                now - lastWarning);
            return;
        }
        warned = true;
        lastWarning = now;
        SK_LOG_WARN("memory pressure (%s%s%s): posting the memory warning", name.c_str(), figures.empty() ? "" : ": ",
            figures.c_str());
        Application::sharedInstance().receiveMemoryWarning();
    }
};

namespace {

// The "some avg10=... avg60=... avg300=... total=..." line of a pressure
// file, for the log; empty for a source that has no such text.
std::string pressureFigures(int fd)
{
    char text[256];
    // Reads at most 255 bytes from offset 0 each time without moving the file position. A pipe
    // cannot pread, so it gives -1 and no figures.
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0)
        return {};
    std::string figures(text, static_cast<std::size_t>(n));
    // Keeps the first line only. With no newline, find() gives npos and min() keeps the whole
    // text.
    figures.resize(std::min(figures.find('\n'), figures.size()));
    return figures;
}

void drain(int fd)
{
    char bytes[256];
    // watch() made the descriptor non-blocking, so this loop ends with EAGAIN once the source is
    // empty instead of waiting for more.
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

} // namespace

std::unique_ptr<MemoryPressureMonitor> MemoryPressureMonitor::start()
{
    // Opened read-write because the trigger is registered by writing it to this file.
    const int fd = ::open(kPressureFile, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // The trigger is the written text with its terminating NUL.
    if (fd < 0 || ::write(fd, kTrigger, std::strlen(kTrigger) + 1) < 0) {
        SK_LOG_WARN("no memory warnings: %s cannot take the trigger \"%s\": %s", kPressureFile, kTrigger,
            std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    return watch(fd, POLLPRI, std::string(kPressureFile) + " \"" + kTrigger + "\"");
}

std::unique_ptr<MemoryPressureMonitor> MemoryPressureMonitor::watch(int fd, short events, std::string name)
{
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    if (wake < 0) {
        SK_LOG_WARN("no memory warnings from %s: %s", name.c_str(), std::strerror(errno));
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<MemoryPressureMonitor> monitor(new MemoryPressureMonitor(fd, events, std::move(name), wake));
    SK_LOG_INFO("memory warnings from %s, at most one in %g s", monitor->m_name.c_str(), kMinInterval);
    // The thread holds a raw pointer. This is sound because the destructor joins the thread before
    // the object is freed.
    monitor->m_thread = std::thread([raw = monitor.get()] { raw->run(); });
    return monitor;
}

MemoryPressureMonitor::MemoryPressureMonitor(int fd, short events, std::string name, int wake)
    : m_fd(fd)
    , m_events(events)
    , m_name(std::move(name))
    , m_wake(wake)
    , m_shared(std::make_shared<Shared>())
{
    m_shared->name = m_name;
}

MemoryPressureMonitor::~MemoryPressureMonitor()
{
    m_shared->stopped = true;
    const std::uint64_t one = 1;
    // Writing to the eventfd makes it readable, which wakes run() from its poll() so it can
    // return.
    [[maybe_unused]] auto written = ::write(m_wake, &one, sizeof one);
    if (m_thread.joinable())
        m_thread.join();
    ::close(m_wake);
    ::close(m_fd);
}

int MemoryPressureMonitor::pressureSeen() const
{
    return m_shared->seen;
}

void MemoryPressureMonitor::run()
{
    for (;;) {
        // Rebuilt on every turn because poll() writes into revents.
        pollfd watched[2] = { { m_fd, m_events, 0 }, { m_wake, POLLIN, 0 } };
        // A timeout of -1 means the thread sleeps until the source or the stop eventfd wakes it.
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            SK_LOG_ERROR("memory warnings from %s stop: %s", m_name.c_str(), std::strerror(errno));
            return;
        }
        // A stop request wins over a pending event on the source.
        if (watched[1].revents)
            return;
        const short got = watched[0].revents;
        // A trigger the kernel took away reports an error with its event.
        if (got & (POLLERR | POLLNVAL)) {
            SK_LOG_ERROR("memory warnings from %s stop: the source failed", m_name.c_str());
            return;
        }
        if (got & m_events) {
            // A POLLIN source stays readable until it is emptied, and would otherwise make poll()
            // return again at once.
            if (m_events & POLLIN)
                drain(m_fd);
            // The figures are read on this thread and copied into the post. The post holds Shared,
            // not the monitor.
            MainLoop::main().post([shared = m_shared, figures = pressureFigures(m_fd)] { shared->pressure(figures); });
        }
        // Checked after posting, so a source that signals and hangs up in the same wake still has
        // that wake handled.
        if (got & POLLHUP) {
            SK_LOG_INFO("memory warnings from %s stop: the source closed", m_name.c_str());
            return;
        }
    }
}

} // namespace core
