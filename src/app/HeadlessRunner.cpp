/*
 * Runs the application without a window until a deadline or a stop signal ends the main loop, then
 * stops the manager, logs its final state and writes out the settings and the log. StopSignals
 * turns SIGINT and SIGTERM into a quit posted on the main loop. Its handler only writes the signal
 * number into a pipe, and a reader thread turns each byte into a posted quit; a zero byte ends
 * that thread. The guard lives for the whole of run(), so the previous handlers come back only
 * after the final logging.
 */
#include "app/HeadlessRunner.h"

#include "manager/LMQManager.h"
#include "model/LMQLink.h"
#include "platform/core/Log.h"
#include "platform/core/Logging.h"
#include "platform/core/MainLoop.h"
#include "platform/core/UserDefaults.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace app {

namespace {

// The write end of the pipe the signal handler reports into: write() is
// safe inside a handler, and the reader thread sleeps until a byte comes.
std::atomic<int> g_signalPipe { -1 };
// The handler reads this atomic, so it must not take a lock that the handler itself could
// interrupt.
static_assert(std::atomic<int>::is_always_lock_free);

// errno is saved and restored so the interrupted code does not see a value changed by write(); a
// failed write is ignored, since a handler can do nothing with it.
extern "C" void onStopSignal(int signal)
{
    int saved = errno;
    auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] auto written = ::write(g_signalPipe.load(), &byte, 1);
    errno = saved;
}

// While it lives, SIGINT and SIGTERM quit the main loop: the handler writes
// the signal's number into a pipe, a thread waiting on it posts the quit.
class StopSignals {
public:
    explicit StopSignals(core::MainLoop& loop)
    {
        if (::pipe2(m_pipe, O_CLOEXEC) != 0) {
            SK_LOG_ERROR("headless run: no pipe for signals: %s", std::strerror(errno));
            return;
        }
        g_signalPipe.store(m_pipe[1]);
        m_reader = std::thread([fd = m_pipe[0], &loop] {
            unsigned char byte = 0;
            for (;;) {
                ssize_t n = ::read(fd, &byte, 1);
                if (n < 0 && errno == EINTR)
                    continue;
                // Zero is never a signal number, so the destructor's zero byte is told apart from
                // a real signal; end of file or a read error also ends the thread.
                if (n <= 0 || byte == 0)
                    return; // the end of the run
                int signal = byte;
                loop.post([&loop, signal] {
                    SK_LOG_INFO("headless run: signal %d, stopping", signal);
                    loop.quit(0);
                });
            }
        });
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        // Interrupted system calls elsewhere in the program resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, &m_previousInt);
        sigaction(SIGTERM, &action, &m_previousTerm);
    }
    ~StopSignals()
    {
        if (!m_reader.joinable())
            return;
        // The old handlers go back before the pipe is closed, so no new signal writes into a
        // closed descriptor.
        sigaction(SIGINT, &m_previousInt, nullptr);
        sigaction(SIGTERM, &m_previousTerm, nullptr);
        const unsigned char end = 0;
        [[maybe_unused]] auto written = ::write(m_pipe[1], &end, 1);
        m_reader.join();
        g_signalPipe.store(-1);
        ::close(m_pipe[0]);
        ::close(m_pipe[1]);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    int m_pipe[2] { -1, -1 };
    std::thread m_reader;
    struct sigaction m_previousInt {};
    struct sigaction m_previousTerm {};
};

} // namespace

int HeadlessRunner::run(std::optional<double> runFor)
{
    auto& loop = core::MainLoop::main();
    StopSignals signals(loop);
    auto manager = LMQManager::sharedInstance();

    core::DelayedCall deadline;
    if (runFor) {
        SK_LOG_INFO("headless run for %.3g s", *runFor);
        // With --run-for 90 the log reads "90 s"; %.3g keeps three significant digits, so 1234.5
        // prints as 1.23e+03.
        deadline = loop.after(*runFor, [&loop] {
            SK_LOG_INFO("headless run: time is up");
            loop.quit(0);
        });
    } else {
        SK_LOG_INFO("headless run until SIGINT or SIGTERM");
    }

    loop.run();
    // Cancelled in case a signal, not the deadline, ended the loop, so the call does not fire
    // after run() returns.
    deadline.cancel();

    manager->stop();
    auto link = manager->getCurLMQLink();
    SK_LOG_INFO("headless run ends: login state %lld, uid %lld, %zu boxes, link type %d id %lld",
        static_cast<long long>(manager->loginState()), static_cast<long long>(manager->getCurUID()),
        manager->getBoxArray().size(), static_cast<int>(link->linkType()), static_cast<long long>(link->deviceID()));
    core::UserDefaults::standard().synchronize();
    core::Logging::flush();
    return 0;
}

} // namespace app
