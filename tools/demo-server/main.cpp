// skarvo-demo-server: a stand-in for the operator's API server and the photo
// upload server, answering from the sample data in its data folder and
// keeping what the phone changes in memory.

#include "DemoCatalog.h"
#include "DemoOptions.h"
#include "DemoServer.h"
#include "RequestLog.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv)
{
    std::string error;
    auto options = DemoOptions::parse(argc, argv, error);
    if (!options) {
        bool help = error.starts_with("usage:");
        std::fputs(error.c_str(), help ? stdout : stderr);
        if (!help)
            std::fputs(("\n" + DemoOptions::usage()).c_str(), stderr);
        return help ? 0 : 2;
    }

    RequestLog log;
    if (!log.open(options->logPath)) {
        std::fprintf(stderr, "cannot open the log file %s\n", options->logPath.c_str());
        return 2;
    }
    DemoCatalog catalog;
    if (!catalog.load(options->dataDir, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }

    // SIGINT and SIGTERM are taken by one thread with sigwait, so that
    // stopping the server happens outside a signal handler. The mask is set
    // before any thread starts, so every thread inherits it.
    // A shell may start us with SIGINT ignored (background jobs), which
    // would discard it before sigwait could take it.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    DemoServer server(catalog, log, *options);
    if (!server.bind(options->port, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The clip every play address serves is made before the port is told,
    // so that no player waits for the encoder (seconds on a busy machine).
    server.prepareMedia();
    // The log first: whoever is told the port finds the start in the log.
    log.write("skarvo-demo-server listening on 127.0.0.1:" + std::to_string(server.port()) + ", data " + options->dataDir);
    std::printf("listening on 127.0.0.1:%d\n", server.port());
    std::fflush(stdout);

    std::atomic<bool> finished { false };
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        // A signal that came before the server started listening is acted
        // on as soon as it does.
        while (!finished) {
            if (server.isRunning())
                server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    bool served = server.run();
    finished = true;
    pthread_kill(stopper.native_handle(), SIGTERM); // ends the sigwait when no signal came
    stopper.join();
    log.write(served ? "skarvo-demo-server stopped" : "skarvo-demo-server failed while serving");
    return served ? 0 : 1;
}
