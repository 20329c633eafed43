#pragma once

#include "platform/services/web/WebBackend.h"

#include <map>
#include <string>
#include <vector>

namespace services {

// A web engine for tests: records the loads and the scripts it is given,
// answers scripts from a table, and lets a test play the page's side (a
// navigation the page starts, the end or failure of a load).
class FakeWebBackend : public WebBackend {
public:
    void load(const WebRequest& request) override;
    void stopLoading() override { m_loading = false; }
    bool isLoading() const override { return m_loading; }
    std::string evaluateJavaScript(const std::string& script) override;

    const std::vector<WebRequest>& loads() const { return m_loads; }
    const std::vector<std::string>& evaluations() const { return m_evaluations; }
    // The answer to exactly `script` (others answer empty).
    void setScriptResult(const std::string& script, const std::string& result) { m_results[script] = result; }
    // When on (the default) each load reports start and finish at once;
    // when off, it reports start and waits for finishLoad or failLoad.
    void setFinishesLoads(bool finishes) { m_finishesLoads = finishes; }

    // The page navigates to `url`: the web view is asked; when it agrees the
    // URL loads (and is recorded). Answers whether it was allowed.
    bool simulateNavigation(const std::string& url, WebNavigationType type = WebNavigationType::LinkClicked);
    void finishLoad();
    void failLoad(const core::Error& error);

private:
    std::vector<WebRequest> m_loads;
    std::vector<std::string> m_evaluations;
    std::map<std::string, std::string> m_results;
    bool m_finishesLoads { true };
    bool m_loading { false };
};

} // namespace services
