#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test {

// One part of a multipart/form-data request, in the order it came.
struct LoopbackPart {
    std::string name;
    std::optional<std::string> fileName;
    std::optional<std::string> contentType;
    std::string content;
};

// A request as the loopback server read it off the wire.
struct LoopbackRequest {
    std::string method;
    std::string path;  // as sent, without the query
    std::string query; // after '?', undecoded
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;                // raw bytes as received
    std::vector<LoopbackPart> parts; // when the body is multipart/form-data

    // First header of that name, compared without case.
    std::optional<std::string> header(std::string_view name) const;
    // A field of an application/x-www-form-urlencoded body, decoded.
    std::optional<std::string> formValue(std::string_view name) const;
};

struct LoopbackReply {
    int status { 200 };
    std::string contentType { "application/json" }; // empty: no Content-Type header
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Keep the reply back until releaseHeld(), stop(), or the real-time limit
    // (a safety net so a forgotten release never hangs a test run).
    bool hold { false };
    double holdLimitSeconds { 30 };

    static LoopbackReply json(std::string body, int status = 200);
};

using LoopbackHandler = std::function<LoopbackReply(const LoopbackRequest&)>;

// An HTTP server on 127.0.0.1 at a free port, on threads of its own, for
// tests that go through the real HTTP client. It records every request it
// read whole and answers with the handler of its path, else the default handler (an empty
// 200 JSON reply unless set).
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // baseUrl() followed by `path` (without its leading '/').
    std::string url(std::string_view path) const;

    void setHandler(LoopbackHandler handler);
    void setReply(LoopbackReply reply);
    // Answers requests to exactly `path` ("/a/b") with `handler`.
    void route(std::string path, LoopbackHandler handler);

    std::vector<LoopbackRequest> requests() const;
    std::size_t requestCount() const;
    void clearRequests();

    // Replies being held back right now, and letting them all go.
    std::size_t heldCount() const;
    void releaseHeld();

    // Releases held replies and stops serving (the destructor does this).
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace test
