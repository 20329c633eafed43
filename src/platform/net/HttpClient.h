#pragma once

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTask.h"
#include "platform/net/HttpTransport.h"

#include <atomic>
#include <memory>

namespace net {

// The HTTP client: sends a request on its transport and delivers the checked
// reply on the main loop. Transfers run on the transport's own thread.
class HttpClient {
public:
    explicit HttpClient(std::shared_ptr<HttpTransport> transport);

    // The process's client (libcurl) unless tests put another in its place.
    static std::shared_ptr<HttpClient> sharedInstance();
    // nullptr goes back to the real client.
    static void setSharedInstance(std::shared_ptr<HttpClient> client);

    // Starts at once; any thread. The task keeps `completion` (and so what it
    // captures) alive until it has run.
    std::shared_ptr<HttpTask> send(HttpRequest request, HttpCompletion completion);

    const std::shared_ptr<HttpTransport>& transport() const { return m_transport; }

private:
    std::shared_ptr<HttpTransport> m_transport;
};

} // namespace net
