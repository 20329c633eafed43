#pragma once

// What a bench reads of its own process, and how one that makes its files
// first runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

// The processor seconds the process has used, user and system.
inline double processCpuSeconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's peak resident memory so far, in MB.
inline double peakResidentMegabytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Runs `make` in a child process (so that the bench's own peak memory is its
// own), before any thread starts: whether it ended with 0.
inline bool madeInChildProcess(const std::function<int()>& make)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(make());
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The display reporter the flags ask for, noting each benchmark that
// reported an error (state.SkipWithError): one that measured nothing.
class NothingMeasuredReporter : public benchmark::BenchmarkReporter {
public:
    NothingMeasuredReporter()
        : m_display(benchmark::CreateDefaultDisplayReporter())
    {
    }

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.error_occurred)
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    const std::vector<std::string>& failed() const { return m_failed; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::vector<std::string> m_failed;
};

// What BENCHMARK_MAIN does, but a bench that measured nothing (a benchmark
// that reported an error: no pictures decoded, no rows made, no display)
// ends the program with 1, naming it.
inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    NothingMeasuredReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const auto& failure : reporter.failed())
        std::fprintf(stderr, "measured nothing: %s\n", failure.c_str());
    return reporter.failed().empty() ? 0 : 1;
}

} // namespace bench
