/*
 * Fetches pages over HTTP and shows their readable text in the web view's scroll area. Each load
 * advances m_generation and captures the new value in its reply callback. The callback does
 * nothing unless its generation is still current and the weak alive pointer has not expired. As a
 * result, a stopped or superseded load reports nothing, and neither does a reply that arrives
 * after destruction. A successful reply stores the body and address, rebuilds the text view, and
 * only then reports finish.
 */
#include "platform/services/web/HeadlessWebBackend.h"

#include "platform/core/MainLoop.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/services/web/PageText.h"
#include "platform/services/web/PageTextView.h"
#include "platform/ui/ScrollView.h"

namespace services {

HeadlessWebBackend::HeadlessWebBackend(std::shared_ptr<net::HttpClient> client)
    : m_client(std::move(client))
{
}

HeadlessWebBackend::~HeadlessWebBackend()
{
    *m_alive = false;
    // Cancels any request in flight and moves the generation past it.
    stopLoading();
}

void HeadlessWebBackend::load(const WebRequest& request)
{
    stopLoading();
    // The value is taken after stopLoading's own increment, so it is newer than that of any
    // dropped load.
    const std::uint64_t generation = ++m_generation;
    if (auto start = m_events.didStartLoad)
        start();
    // A non-HTTP request, or a backend with no client, fails right after its start report. No task
    // is made, so isLoading stays false.
    if (!request.isHttp() || !m_client) {
        if (auto fail = m_events.didFailLoad)
            fail(request.unsupportedSchemeError());
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_task = m_client->send(request.httpRequest(), [this, alive, generation, url = request.url](const net::HttpResponse& response,
                                                                       const std::optional<core::Error>& error) {
        if (alive.expired() || generation != m_generation)
            return;
        // Clearing the task first makes isLoading false before any event handler runs.
        m_task.reset();
        if (error) {
            if (auto fail = m_events.didFailLoad)
                fail(*error);
            return;
        }
        m_content = response.body;
        m_contentURL = response.url.empty() ? url : response.url;
        showContent();
        if (auto finish = m_events.didFinishLoad)
            finish();
    });
}

void HeadlessWebBackend::stopLoading()
{
    // A stopped load reports nothing: its completion sees a newer generation.
    ++m_generation;
    // Moving the task out leaves m_task empty, so isLoading is false even before cancel takes
    // effect.
    if (auto task = std::move(m_task))
        task->cancel();
}

void HeadlessWebBackend::showContent()
{
    // With no scroll area attached, the content is still kept but nothing is shown.
    auto host = m_contentHost.lock();
    if (!host)
        return;
    if (auto previous = m_contentView.lock())
        previous->removeFromSuperview();
    auto page = PageTextView::create(host->bounds().size.width, PageText::parse(m_content));
    host->addSubview(page);
    // The scroll area's content height matches the new page's height, so the whole text can be
    // scrolled to.
    host->setContentSize({ host->bounds().size.width, page->frame().size.height });
    m_contentView = page;
}

std::string HeadlessWebBackend::evaluateJavaScript(const std::string& script)
{
    (void)script;
    return {};
}

} // namespace services
