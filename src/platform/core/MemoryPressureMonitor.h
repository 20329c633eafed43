#pragma once

#include <memory>
#include <string>
#include <thread>

namespace core {

// Turns the machine's memory pressure into the application's memory warning
// (Application::receiveMemoryWarning, which posts kAppDidReceiveMemoryWarning
// for the screens and the picture cache).
//
// The source is the kernel's pressure stall information: a trigger written to
// /proc/pressure/memory makes the kernel wake the watcher when tasks stalled on
// memory for a tenth of a two-second window (at most one wake a window). It
// needs no daemon, no bus and no privilege, sees a cgroup's limit as well as
// the whole machine running short, and works headless. A thread of its own
// sleeps in poll() on the trigger; each wake posts to the main loop, where the
// warning goes out at most once per kMinInterval of clock time. Each start and
// each warning is logged.
//
//   auto memoryPressure = core::MemoryPressureMonitor::start(); // null where there is no source
class MemoryPressureMonitor {
public:
    static constexpr const char* kPressureFile = "/proc/pressure/memory";
    // 200 ms of stall in a 2 s window. Without CAP_SYS_RESOURCE the kernel
    // takes only windows of whole multiples of 2 s.
    static constexpr const char* kTrigger = "some 200000 2000000";
    // Dropping caches again right after they were dropped frees nothing.
    static constexpr double kMinInterval = 10.0;

    // Watches the system's memory pressure; null (logged) where the kernel
    // offers none (no pressure file, a kernel without it, a refused trigger).
    static std::unique_ptr<MemoryPressureMonitor> start();
    // Watches `fd`, which it owns from now on, for `events` (poll(2) bits)
    // as it watches the pressure file; a source that wakes with POLLIN (a
    // pipe, for tests) is read empty on each wake. `name` is what the log
    // calls the source.
    static std::unique_ptr<MemoryPressureMonitor> watch(int fd, short events, std::string name);

    // Stops the thread; what it posted and has not run yet does nothing.
    ~MemoryPressureMonitor();
    MemoryPressureMonitor(const MemoryPressureMonitor&) = delete;
    MemoryPressureMonitor& operator=(const MemoryPressureMonitor&) = delete;

    // Wakes of the source handled on the main loop so far, whether they
    // warned or fell within kMinInterval of the last warning. Main thread.
    int pressureSeen() const;

private:
    struct Shared;
    MemoryPressureMonitor(int fd, short events, std::string name, int wake);
    void run();

    int m_fd { -1 };
    short m_events { 0 };
    std::string m_name;
    int m_wake { -1 }; // an eventfd: written once to stop the thread
    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace core
