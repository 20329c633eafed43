/*
 * Starts the skarvo binary with fork and execve, sends it signals, and waits for it within a time
 * and memory bound by polling. start() records the process id that signal(), wait() and the
 * destructor use. wait() reaps the child and sets the id back to -1, so the destructor kills only
 * a process that has not been reaped. Standard output and error go to stdout.txt and stderr.txt in
 * the given folder and are read back from there.
 */
#include "support/SkarvoProcess.h"

#include "support/ReadFile.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// The resident memory of a running process in megabytes (0 when unknown).
std::size_t residentMB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<std::size_t>(std::strtoull(line.c_str() + 6, nullptr, 10) / 1024);
    }
    return 0;
}

} // namespace

std::string SkarvoProcess::binaryPath()
{
    if (const char* dir = std::getenv("SKARVO_TEST_BINARY_DIR"); dir && *dir)
        return std::string(dir) + "/skarvo";
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    // A test binary at <build>/tests/x yields <build>/skarvo.
    return self.parent_path().parent_path().string() + "/skarvo";
}

SkarvoProcess::~SkarvoProcess()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool SkarvoProcess::start(const std::vector<std::string>& args, const std::vector<std::string>& env,
    const std::string& folder)
{
    std::string binary = binaryPath();
    if (binary.empty() || ::access(binary.c_str(), X_OK) != 0) {
        m_error = "skarvo binary not found: " + binary;
        return false;
    }
    m_outPath = folder + "/stdout.txt";
    m_errPath = folder + "/stderr.txt";

    std::vector<std::string> argv { binary };
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> envp;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Keeps entries that do not start with SKARVO_, plus the SKARVO_TEST_ ones, so the given
        // env alone sets the rest.
        if (entry.rfind("SKARVO_", 0) != 0 || entry.rfind("SKARVO_TEST_", 0) == 0)
            envp.push_back(entry);
    }
    envp.insert(envp.end(), env.begin(), env.end());
    std::vector<char*> cargv;
    // These char pointers point into argv and envp, which stay alive until execve.
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);
    std::vector<char*> cenvp;
    for (auto& e : envp)
        cenvp.push_back(e.data());
    cenvp.push_back(nullptr);

    // Opened before the fork: the child only makes async-signal-safe calls.
    int out = ::open(m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // O_CLOEXEC closes these descriptors at exec, while their dup2 copies as standard output and
    // error stay open.
    int err = ::open(m_errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) {
        m_error = std::string("cannot open the output files: ") + std::strerror(errno);
        if (out >= 0)
            ::close(out);
        if (err >= 0)
            ::close(err);
        return false;
    }
    // The child exits with 127 when execve fails; the parent closes its copies whether or not fork
    // worked.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execve(cargv[0], cargv.data(), cenvp.data());
        ::_exit(127);
    }
    ::close(out);
    ::close(err);
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    m_pid = pid;
    return true;
}

bool SkarvoProcess::signal(int number) const
{
    return m_pid > 0 && ::kill(m_pid, number) == 0;
}

int SkarvoProcess::wait(double limitSeconds)
{
    if (m_pid <= 0)
        return -1;
    int status = 0;
    pid_t done = 0;
    rusage usage {};
    // Polls every 5 ms without blocking; the loop stops once the child is reaped, the time is up,
    // or its memory passes the limit.
    auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // Another process: poll its state with a real-time bound.
    while ((done = ::wait4(m_pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < limit) {
        if (m_memoryLimitMB > 0 && residentMB(m_pid) > m_memoryLimitMB)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Still running after a timeout or the memory limit: it is killed, then reaped with a blocking
    // wait4, so the code becomes 128 + 9 = 137.
    if (done == 0) {
        ::kill(m_pid, SIGKILL);
        ::wait4(m_pid, &status, 0, &usage);
    }
    // On Linux, ru_maxrss is given in kilobytes.
    m_peakMemoryMB = static_cast<std::size_t>(usage.ru_maxrss / 1024);
    m_pid = -1;
    if (done < 0)
        return -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

std::string SkarvoProcess::out() const
{
    return test::readFile(m_outPath);
}

std::string SkarvoProcess::err() const
{
    return test::readFile(m_errPath);
}
