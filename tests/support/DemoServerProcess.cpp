/*
 * Runs the demo server binary as a child process with its stdout on a pipe and its request log in
 * a private temporary folder. The constructor waits, against a real-time deadline, for the line
 * that names the server's port. Any failure leaves a message in m_error and the child stopped.
 * stop escalates from SIGTERM to SIGKILL and closes the pipe, and the destructor also removes the
 * folder.
 */
#include "support/DemoServerProcess.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Real-time bounds for a child process (not the system's clock: the tests'
// manual clock does not reach another process). The start includes making
// the video clip: generous, for a busy machine.
constexpr auto startBound = std::chrono::seconds(60);
constexpr auto stopBound = std::chrono::seconds(10);

// Turns a waitpid status into a shell-style code: exit(3) gives 3, death by SIGKILL (9) gives 137,
// and anything else gives -1.
int statusOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

std::string DemoServerProcess::binaryPath()
{
    const char* suffix = "/tools/demo-server/skarvo-demo-server";
    if (const char* dir = std::getenv("SKARVO_TEST_BINARY_DIR"); dir && *dir)
        return std::string(dir) + suffix;
    // Run by hand: the test binary lives in <build>/tests/.
    std::error_code ec;
    // /proc/self/exe exists only on Linux; on any error, the empty path makes the constructor
    // report the binary as missing.
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return {};
    return self.parent_path().parent_path().string() + suffix;
}

DemoServerProcess::DemoServerProcess(std::vector<std::string> extraArgs)
{
    std::string binary = binaryPath();
    if (binary.empty() || ::access(binary.c_str(), X_OK) != 0) {
        m_error = "demo server binary not found: " + binary;
        return;
    }
    char dirTemplate[] = "/tmp/skarvo-demo-XXXXXX";
    if (!::mkdtemp(dirTemplate)) {
        m_error = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    m_dir = dirTemplate;
    m_logPath = m_dir + "/requests.log";

    // With --port 0 the server picks a free port, which is then read from its first line of
    // output.
    std::vector<std::string> args = { binary, "--port", "0", "--log", m_logPath };
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must outlive the execv call.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    // O_CLOEXEC keeps both pipe ends out of the exec'd program, except the stdout made by dup2,
    // which does not inherit the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        m_error = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        m_error = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (pid == 0) {
        // Child: only async-signal-safe calls until execv.
        ::dup2(fds[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    // The parent closed its write end just above, so read returns end-of-file once the child
    // exits; that is how an early exit is told apart from a slow start.
    m_stdout = fds[0];
    m_pid = pid;

    // Read "listening on 127.0.0.1:PORT\n".
    std::string line;
    auto deadline = Clock::now() + startBound;
    while (line.find('\n') == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            m_error = "the demo server did not report its port in time";
            break;
        }
        pollfd p { m_stdout, POLLIN, 0 };
        // poll waits for the time left, clamped to int. A timeout returns 0 and loops back to the
        // deadline check.
        int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, INT_MAX)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[256];
        ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = "the demo server exited before it listened";
            break;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    const std::string prefix = "listening on 127.0.0.1:";
    // atoi stops at the newline after the digits. A line without the prefix leaves m_port at 0,
    // which the next check treats as a failure.
    if (m_error.empty() && line.starts_with(prefix))
        m_port = std::atoi(line.c_str() + prefix.size());
    if (m_port <= 0) {
        if (m_error.empty())
            m_error = "unexpected first line from the demo server: " + line;
        // stop also sets m_pid to -1, so isRunning() reports false after any failure here. The
        // earlier returns never forked.
        stop();
    }
}

DemoServerProcess::~DemoServerProcess()
{
    stop();
    std::error_code ec;
    if (!m_dir.empty())
        std::filesystem::remove_all(m_dir, ec);
}

std::string DemoServerProcess::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + "/";
}

std::string DemoServerProcess::readLog() const
{
    std::ifstream in(m_logPath);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool DemoServerProcess::waitForLog(const std::string& text, std::size_t times) const
{
    const auto occurrences = [&text](const std::string& log) {
        std::size_t count = 0;
        // Matches are counted without overlap, since each search restarts at the end of the
        // previous match: "aa" occurs twice in "aaaa".
        for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    };
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (occurrences(readLog()) < times) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

int DemoServerProcess::stop()
{
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    pid_t done = 0;
    auto deadline = Clock::now() + stopBound;
    // Waiting for another process to end: poll its state with a real-time bound.
    while ((done = ::waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // done == 0 means the child was still running at the deadline. The blocking waitpid after
    // SIGKILL reaps it, so no zombie stays behind.
    if (done == 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, &status, 0);
    }
    m_pid = -1;
    m_port = 0;
    if (m_stdout >= 0) {
        ::close(m_stdout);
        m_stdout = -1;
    }
    return done < 0 ? -1 : statusOf(status);
}
