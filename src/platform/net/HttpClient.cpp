#include "platform/net/HttpClient.h"

#include "platform/net/CurlTransport.h"

#include <mutex>

namespace net {

namespace {
std::mutex g_sharedMutex;
std::shared_ptr<HttpClient> g_shared;
std::atomic<HttpTransferId> g_nextId { 1 };
}

HttpClient::HttpClient(std::shared_ptr<HttpTransport> transport)
    : m_transport(std::move(transport))
{
}

std::shared_ptr<HttpClient> HttpClient::shared()
{
    std::lock_guard lock(g_sharedMutex);
    if (!g_shared)
        g_shared = std::make_shared<HttpClient>(std::make_shared<CurlTransport>());
    return g_shared;
}

void HttpClient::setShared(std::shared_ptr<HttpClient> client)
{
    std::lock_guard lock(g_sharedMutex);
    g_shared = std::move(client);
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
