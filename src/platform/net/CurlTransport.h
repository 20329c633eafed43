#pragma once

#include "platform/net/HttpTransport.h"

#include <memory>

namespace net {

// The real transport: libcurl's multi interface on one worker thread of its
// own. Progress and activity are reported on that thread, `done` on a serial
// queue of the transport's. Destroying it drops the transfers still running.
class CurlTransport : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    void start(HttpTransferId id, const HttpRequest& request, HttpTransportHandlers handlers) override;
    void abort(HttpTransferId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace net
