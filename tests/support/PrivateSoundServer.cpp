/*
 * Runs a private pulseaudio daemon as a child process, with its home, runtime folder and socket
 * below a given folder and a null sink named room. A parecord child records that sink's monitor.
 * Both pids are kept, and endChild signals and reaps each one. The destructor stops the recorder
 * before the daemon.
 */
#include "support/PrivateSoundServer.h"

#include "platform/core/Paths.h"

#include <csignal>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// The recorder inherits the test's own environment, while the daemon gets only the three variables
// built in the constructor.
extern char** environ;

namespace test {

namespace {

// The texts as the null-ended array of pointers that exec calls take.
std::vector<char*> execArguments(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (auto& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

void endChild(pid_t& pid, int signal)
{
    // A pid of 0 means no child: the spawn failed, or the child was already ended. Nothing is
    // signalled or waited for twice.
    if (pid <= 0)
        return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = 0;
}

} // namespace

PrivateSoundServer::PrivateSoundServer(const std::string& folder)
{
    core::Paths::createDirectory(folder + "/runtime", true);
    ::chmod((folder + "/runtime").c_str(), 0700);
    m_socket = folder + "/runtime/native";
    std::vector<std::string> argv { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
        "--use-pid-file=no", "--log-target=stderr", "--log-level=0",
        "-L", "module-native-protocol-unix socket=" + m_socket + " auth-anonymous=1",
        "-L", "module-null-sink sink_name=room rate=16000 channels=1" };
    // Only these variables reach the daemon, so its HOME and XDG_RUNTIME_DIR lie inside folder
    // rather than the user's own.
    std::vector<std::string> env { "HOME=" + folder, "XDG_RUNTIME_DIR=" + folder + "/runtime",
        "PATH=/usr/bin:/bin" };
    auto args = execArguments(argv);
    auto envp = execArguments(env);
    // On failure m_pid stays 0, which waitUntilReady takes as "never ready" and answers false at
    // once.
    if (::posix_spawnp(&m_pid, "pulseaudio", nullptr, nullptr, args.data(), envp.data()) != 0)
        m_pid = 0;
}

PrivateSoundServer::~PrivateSoundServer()
{
    stopRecording();
    endChild(m_pid, SIGTERM);
}

bool PrivateSoundServer::waitUntilReady() const
{
    // Up to 500 checks 20 ms apart, about ten seconds, for the socket file to appear.
    for (int i = 0; m_pid > 0 && i < 500; ++i) {
        if (core::Paths::fileExists(m_socket))
            return true;
        ::usleep(20000);
    }
    return false;
}

bool PrivateSoundServer::startRecording(const std::string& path)
{
    // Only one recorder runs at a time: one already running is stopped first.
    stopRecording();
    std::vector<std::string> argv { "parecord", "--server=" + address(), "--device=room.monitor", "--raw",
        "--format=s16le", "--channels=1", "--rate=16000", path };
    auto args = execArguments(argv);
    if (::posix_spawnp(&m_recorder, "parecord", nullptr, nullptr, args.data(), environ) != 0)
        m_recorder = 0;
    return m_recorder > 0;
}

void PrivateSoundServer::stopRecording()
{
    // SIGINT: it writes out what it has before it ends.
    endChild(m_recorder, SIGINT);
}

} // namespace test
