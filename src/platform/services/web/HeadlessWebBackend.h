#pragma once

#include "platform/services/web/WebBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace net {
class HttpClient;
class HttpTask;
} // namespace net

namespace ui {
class View;
}

namespace services {

// Loads pages through the HTTP client and keeps the reply's text; runs no
// scripts (every evaluation answers empty). Only http and https load; other
// schemes fail with kWebViewUnsupportedURL. A page that loads is shown as its
// readable text (PageTextView) in the web view's scrolling area, in place of
// the page before. Main thread.
class HeadlessWebBackend : public WebBackend {
public:
    explicit HeadlessWebBackend(std::shared_ptr<net::HttpClient> client);
    ~HeadlessWebBackend() override;

    void load(const WebRequest& request) override;
    void stopLoading() override;
    bool isLoading() const override { return m_task != nullptr; }
    std::string evaluateJavaScript(const std::string& script) override;
    void attachContent(const std::weak_ptr<ui::ScrollView>& scrollView) override { m_contentHost = scrollView; }

    // The last page loaded: its body and the address that answered.
    const std::string& content() const { return m_content; }
    const std::string& contentURL() const { return m_contentURL; }

private:
    void showContent();

    std::shared_ptr<net::HttpClient> m_client;
    std::weak_ptr<ui::ScrollView> m_contentHost;
    std::weak_ptr<ui::View> m_contentView;
    std::shared_ptr<net::HttpTask> m_task;
    std::uint64_t m_generation { 0 };
    std::string m_content;
    std::string m_contentURL;
    std::shared_ptr<bool> m_alive { std::make_shared<bool>(true) };
};

} // namespace services
