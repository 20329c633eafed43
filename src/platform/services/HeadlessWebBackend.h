#pragma once

#include "platform/services/WebBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace net {
class HttpClient;
class HttpTask;
} // namespace net

namespace services {

// Loads pages through the HTTP client and keeps the reply's text; runs no
// scripts (every evaluation answers empty). Only http and https load; other
// schemes fail with kWebViewUnsupportedURL. Main thread.
class HeadlessWebBackend : public WebBackend {
public:
    explicit HeadlessWebBackend(std::shared_ptr<net::HttpClient> client);
    ~HeadlessWebBackend() override;

    void load(const WebRequest& request) override;
    void stopLoading() override;
    bool isLoading() const override { return m_task != nullptr; }
    std::string evaluateJavaScript(const std::string& script) override;

    // The last page loaded: its body and the address that answered.
    const std::string& content() const { return m_content; }
    const std::string& contentURL() const { return m_contentURL; }

private:
    std::shared_ptr<net::HttpClient> m_client;
    std::shared_ptr<net::HttpTask> m_task;
    std::uint64_t m_generation { 0 };
    std::string m_content;
    std::string m_contentURL;
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace services
