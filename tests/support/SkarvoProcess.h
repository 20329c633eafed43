#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <vector>

// The built skarvo binary, run as a child process for an end-to-end test:
// argv with no shell, the test's environment without its SKARVO_ settings
// (SKARVO_TEST_ ones stay) plus the entries given, standard output and
// error captured in files of the given folder. Killed and reaped when the
// object goes while it still runs.
class SkarvoProcess {
public:
    SkarvoProcess() = default;
    ~SkarvoProcess();
    SkarvoProcess(const SkarvoProcess&) = delete;
    SkarvoProcess& operator=(const SkarvoProcess&) = delete;

    // `env` entries are "NAME=value". False (see error()) when it did not start.
    bool start(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& folder);
    bool isRunning() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool signal(int number) const;
    // Waits at most `limitSeconds` of real time, then kills it. Answers the
    // exit status, 128 + the signal number when a signal ended it, -1 when
    // it was not running.
    int wait(double limitSeconds = 30);
    // While wait() waits, a process whose resident memory passes this many
    // megabytes is killed at once (what runs away must not take the
    // machine's memory); 0: no limit.
    void setMemoryLimit(std::size_t megabytes) { m_memoryLimitMB = megabytes; }
    // The most resident memory the process had, in megabytes, once wait()
    // has reaped it.
    std::size_t peakMemoryMB() const { return m_peakMemoryMB; }

    std::string out() const;
    std::string err() const;
    const std::string& error() const { return m_error; }

    // ${SKARVO_TEST_BINARY_DIR}/skarvo, or the same below the build folder
    // of the running test binary.
    static std::string binaryPath();

private:
    pid_t m_pid { -1 };
    std::size_t m_memoryLimitMB { 0 };
    std::size_t m_peakMemoryMB { 0 };
    std::string m_outPath;
    std::string m_errPath;
    std::string m_error;
};
