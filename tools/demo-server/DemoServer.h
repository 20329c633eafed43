#pragma once

#include <memory>
#include <string>

class DemoCatalog;
class RequestLog;
struct DemoOptions;

// The HTTP side: one cpp-httplib server on 127.0.0.1 answering the API
// paths, the upload paths, the web pages and the media files, with the
// worker count, time-outs and upload memory the options give.
class DemoServer {
public:
    DemoServer(const DemoCatalog& catalog, RequestLog& log, const DemoOptions& options);
    ~DemoServer();
    DemoServer(const DemoServer&) = delete;
    DemoServer& operator=(const DemoServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and sets up the routes.
    bool bind(int port, std::string& error);
    // Makes the media served from memory that takes a while to make (the
    // video clip); what is not made here is made on first use.
    void prepareMedia();
    int port() const;
    // Serves until stop(); false when serving failed.
    bool run();
    // From any thread; does nothing before run() has started.
    void stop();
    bool isRunning() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
