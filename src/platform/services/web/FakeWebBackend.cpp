/*
 * A test double for the web engine. It records every load and script it is given. load, finishLoad
 * and failLoad fire the installed events in the order a real engine would. m_loading makes sure
 * each load reports its end at most once.
 */
#include "platform/services/web/FakeWebBackend.h"

namespace services {

void FakeWebBackend::load(const WebRequest& request)
{
    m_loads.push_back(request);
    m_loading = true;
    if (auto start = m_events.didStartLoad)
        start();
    if (m_finishesLoads)
        finishLoad();
}

std::string FakeWebBackend::evaluateJavaScript(const std::string& script)
{
    m_evaluations.push_back(script);
    auto it = m_results.find(script);
    return it == m_results.end() ? std::string {} : it->second;
}

bool FakeWebBackend::simulateNavigation(const std::string& url, WebNavigationType type)
{
    WebRequest request;
    request.url = url;
    // A refusal from shouldStartLoad stops the navigation here, so nothing is recorded or loaded.
    // With no handler installed, the navigation always goes through.
    if (auto ask = m_events.shouldStartLoad; ask && !ask(request, type))
        return false;
    load(request);
    return true;
}

void FakeWebBackend::finishLoad()
{
    // A second finish or fail, or one that comes after stopLoading, reports nothing.
    if (!m_loading)
        return;
    m_loading = false;
    if (auto finish = m_events.didFinishLoad)
        finish();
}

void FakeWebBackend::failLoad(const core::Error& error)
{
    if (!m_loading)
        return;
    m_loading = false;
    if (auto fail = m_events.didFailLoad)
        fail(error);
}

} // namespace services
