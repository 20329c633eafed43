#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// The built demo server, run as a child process for a test: started with
// --port 0 (and a log file of its own), ready once it has printed the port it
// listens on, stopped with SIGTERM when the object goes.
class DemoServerProcess {
public:
    // Starts the server; isRunning() tells whether it came up, error() why not.
    explicit DemoServerProcess(std::vector<std::string> extraArgs = {});
    ~DemoServerProcess();
    DemoServerProcess(const DemoServerProcess&) = delete;
    DemoServerProcess& operator=(const DemoServerProcess&) = delete;

    bool isRunning() const { return m_pid > 0; }
    int port() const { return m_port; }
    // "http://127.0.0.1:PORT/", the form the application's host settings take.
    std::string baseUrl() const;
    const std::string& error() const { return m_error; }
    const std::string& logPath() const { return m_logPath; }
    // The log as it is now: a request's line is written just after its reply
    // has gone out, so the reply's receiver may run before the line is
    // there. What a test checks of a run just ended it waits for first.
    std::string readLog() const;
    // Waits (30 s at most, for a busy machine) until the log holds `text`
    // at least `times` times.
    bool waitForLog(const std::string& text, std::size_t times = 1) const;

    // SIGTERM, then waits for the exit (SIGKILL after a bound). Returns the
    // exit status, 128 + the signal number when it was killed, -1 when not running.
    int stop();

    // ${SKARVO_TEST_BINARY_DIR}/tools/demo-server/skarvo-demo-server, or the
    // same below the build folder of the running test binary.
    static std::string binaryPath();

private:
    pid_t m_pid { -1 };
    int m_stdout { -1 };
    int m_port { 0 };
    std::string m_dir;
    std::string m_logPath;
    std::string m_error;
};
