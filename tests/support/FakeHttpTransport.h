#pragma once

#include "platform/net/HttpTransport.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// A transport without sockets: it records each request and lets the test
// answer it (now or later), fail it or report upload progress and activity.
// A responder, when set, answers requests as they start. A reply's body is
// answered whole, as a reply of any transport may be: the client hands it to
// a request's reply sink.
//
//   auto fake = std::make_shared<test::FakeHttpTransport>();
//   net::HttpClient::setSharedInstance(std::make_shared<net::HttpClient>(fake));
//   ... fake->respond(0, 200, "application/json", "{...}");
class FakeHttpTransport : public net::HttpTransport {
public:
    using Responder = std::function<std::optional<net::HttpResponse>(const net::HttpRequest&)>;

    void start(net::HttpTransferId id, const net::HttpRequest& request, net::HttpTransportHandlers handlers) override;
    void abort(net::HttpTransferId id) override;

    void setResponder(Responder responder);

    std::size_t count() const;
    net::HttpRequest request(std::size_t index) const;
    net::HttpRequest lastRequest() const;
    bool isAborted(std::size_t index) const;
    // Started, neither answered nor aborted.
    bool isPending(std::size_t index) const;

    // Each answers request `index` once; later calls for it are ignored.
    void respond(std::size_t index, net::HttpResponse response);
    void respond(std::size_t index, int status, std::string contentType, std::string body);
    void fail(std::size_t index, core::Error error);
    void progress(std::size_t index, std::int64_t written, std::int64_t expected);
    // Bytes of request `index` moved (what holds off its idle time-out).
    void activity(std::size_t index);
    // Body bytes of request `index` arriving ahead of its reply: handed to
    // its sink, counted as activity. False when the request has no sink or
    // is no longer in flight, or when the sink refused them (which fails it,
    // as the real transport does).
    bool receive(std::size_t index, std::string_view bytes);

    static net::HttpResponse reply(int status, std::string contentType, std::string body);

private:
    struct Exchange {
        net::HttpTransferId id { 0 };
        net::HttpRequest request;
        net::HttpTransportHandlers handlers;
        bool aborted { false };
        bool answered { false };
        std::uint64_t streamed { 0 }; // body bytes handed to the sink by receive()
    };
    struct Answer {
        std::function<void(net::HttpResponse, std::optional<core::Error>)> done;
        std::uint64_t streamed { 0 };
    };
    Answer take(std::size_t index);
    // The handlers of a request still in flight, or none.
    net::HttpTransportHandlers liveHandlers(std::size_t index) const;

    mutable std::mutex m_mutex;
    std::vector<Exchange> m_exchanges;
    Responder m_responder;
};

} // namespace test
