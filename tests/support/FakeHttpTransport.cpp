/*
 * Records each started request as an exchange, indexed in start order, and lets the test finish it
 * through that exchange's handlers. An exchange leaves flight once it is aborted or answered.
 * take() marks it answered under the mutex and hands out the done callback once, so respond, fail
 * and a refused receive() together finish a request at most once. Callbacks and the responder run
 * outside the mutex, so they may start or answer requests themselves.
 */
#include "support/FakeHttpTransport.h"

#include <stdexcept>

namespace test {

void FakeHttpTransport::start(net::HttpTransferId id, const net::HttpRequest& request, net::HttpTransportHandlers handlers)
{
    // The responder is copied under the lock and called after it is released, so a responder may
    // call back into this fake.
    Responder responder;
    std::size_t index = 0;
    {
        std::lock_guard lock(m_mutex);
        Exchange exchange;
        exchange.id = id;
        exchange.request = request;
        exchange.handlers = std::move(handlers);
        m_exchanges.push_back(std::move(exchange));
        index = m_exchanges.size() - 1;
        responder = m_responder;
    }
    // With no responder, or one that returns nothing, the request stays pending until the test
    // answers it by index.
    if (!responder)
        return;
    if (auto response = responder(request))
        respond(index, std::move(*response));
}

void FakeHttpTransport::abort(net::HttpTransferId id)
{
    std::lock_guard lock(m_mutex);
    for (auto& exchange : m_exchanges) {
        // Dropping the handlers means no later progress, activity or answer reaches the client; an
        // exchange already answered is left as it was.
        if (exchange.id == id && !exchange.answered) {
            exchange.aborted = true;
            exchange.handlers = {};
        }
    }
}

void FakeHttpTransport::setResponder(Responder responder)
{
    std::lock_guard lock(m_mutex);
    m_responder = std::move(responder);
}

std::size_t FakeHttpTransport::count() const
{
    std::lock_guard lock(m_mutex);
    return m_exchanges.size();
}

net::HttpRequest FakeHttpTransport::request(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    return m_exchanges.at(index).request;
}

net::HttpRequest FakeHttpTransport::lastRequest() const
{
    std::lock_guard lock(m_mutex);
    if (m_exchanges.empty())
        throw std::out_of_range("no request was sent");
    return m_exchanges.back().request;
}

bool FakeHttpTransport::isAborted(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    return m_exchanges.at(index).aborted;
}

bool FakeHttpTransport::isPending(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    const auto& exchange = m_exchanges.at(index);
    return !exchange.aborted && !exchange.answered;
}

FakeHttpTransport::Answer FakeHttpTransport::take(std::size_t index)
{
    std::lock_guard lock(m_mutex);
    auto& exchange = m_exchanges.at(index);
    if (exchange.aborted || exchange.answered)
        return {};
    // From here on the exchange is out of flight, before done runs, so a second answer finds
    // nothing to take.
    exchange.answered = true;
    return { std::move(exchange.handlers.done), exchange.streamed };
}

void FakeHttpTransport::respond(std::size_t index, net::HttpResponse response)
{
    auto answer = take(index);
    // An aborted or already answered request ignores the reply.
    if (!answer.done)
        return;
    // The body answered here reaches a sink through the client, as from any
    // transport; what receive() handed over ahead of the reply counts too.
    response.streamedBytes += answer.streamed;
    answer.done(std::move(response), std::nullopt);
}

void FakeHttpTransport::respond(std::size_t index, int status, std::string contentType, std::string body)
{
    respond(index, reply(status, std::move(contentType), std::move(body)));
}

void FakeHttpTransport::fail(std::size_t index, core::Error error)
{
    // A failure carries an empty response beside the error.
    if (auto done = take(index).done)
        done(net::HttpResponse(), std::move(error));
}

net::HttpTransportHandlers FakeHttpTransport::liveHandlers(std::size_t index) const
{
    std::lock_guard lock(m_mutex);
    const auto& exchange = m_exchanges.at(index);
    if (exchange.aborted || exchange.answered)
        return {};
    return exchange.handlers;
}

void FakeHttpTransport::progress(std::size_t index, std::int64_t written, std::int64_t expected)
{
    if (auto report = liveHandlers(index).progress)
        report(written, expected);
}

void FakeHttpTransport::activity(std::size_t index)
{
    if (auto report = liveHandlers(index).activity)
        report();
}

bool FakeHttpTransport::receive(std::size_t index, std::string_view bytes)
{
    std::function<bool(std::string_view)> sink;
    {
        std::lock_guard lock(m_mutex);
        auto& exchange = m_exchanges.at(index);
        if (exchange.aborted || exchange.answered || !exchange.request.replySink)
            return false;
        sink = exchange.request.replySink;
        // The bytes count as streamed before the sink runs, even if it then refuses them.
        exchange.streamed += bytes.size();
    }
    activity(index);
    if (sink(bytes))
        return true;
    // A refused chunk ends the request with replySinkRefused()'s error, unless it was answered
    // meanwhile.
    if (auto done = take(index).done)
        done(net::HttpResponse(), replySinkRefused());
    return false;
}

net::HttpResponse FakeHttpTransport::reply(int status, std::string contentType, std::string body)
{
    net::HttpResponse response;
    response.status = status;
    // An empty content type leaves the response without that header.
    if (!contentType.empty())
        response.headers.set("Content-Type", std::move(contentType));
    response.body = std::move(body);
    return response;
}

} // namespace test
