/*
 * Creates one task per request and connects it to the transport. send draws a process-wide id and
 * arms the task's timers before the transfer starts. It then hands the transport handlers that
 * forward progress, activity and the final reply to the task; the handlers hold the task alive
 * while the transport keeps them. The shared client lives in a slot that builds a libcurl-backed
 * client on first use.
 */
#include "platform/net/HttpClient.h"

#include "platform/core/SharedSlot.h"
#include "platform/net/CurlTransport.h"

#include <atomic>

namespace net {

namespace {

// Every client draws from this one counter, so ids start at 1 and differ across all clients in the
// process.
std::atomic<HttpTransferId> g_nextId { 1 };

core::SharedSlot<HttpClient>& sharedClient()
{
    // The slot is allocated and never deleted, so it is never destroyed during static teardown at
    // exit.
    static auto* slot = new core::SharedSlot<HttpClient>([] { return std::make_shared<HttpClient>(std::make_shared<CurlTransport>()); });
    return *slot;
}

} // namespace

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport)
    : m_transport(std::move(transport))
{
}

std::shared_ptr<HttpClient> HttpClient::sharedInstance()
{
    return sharedClient().get();
}

void HttpClient::setSharedInstance(std::shared_ptr<HttpClient> client)
{
    sharedClient().set(std::move(client));
}

std::shared_ptr<HttpTask> HttpClient::send(HttpRequest request, HttpCompletion completion)
{
    HttpTransferId id = g_nextId++;
    auto task = std::make_shared<HttpTask>(id, std::move(request), std::move(completion), m_transport);
    task->armTimeout();
    HttpTransportHandlers handlers;
    handlers.progress = [task](std::int64_t written, std::int64_t expected) { task->transportProgress(written, expected); };
    handlers.activity = [task] { task->transportActivity(); };
    handlers.done = [task](HttpResponse response, std::optional<core::Error> error) {
        task->transportDone(std::move(response), std::move(error));
    };
    m_transport->start(id, task->request(), std::move(handlers));
    // A cancel or time-out that raced the start must still stop the transfer.
    if (task->isFinished())
        m_transport->abort(id);
    return task;
}

} // namespace net
