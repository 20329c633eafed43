#include "viewcontroller/search/LMQSearchRequests.h"

#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "model/LMQSearchModel.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

LMQSearchRequests::LMQSearchRequests(LMQRequester& requester, Events events)
    : m_requester(requester)
    , m_events(std::move(events))
{
}

void LMQSearchRequests::search(const std::string& keyword, const std::string& source)
{
    m_keyword = keyword;
    m_pageIndex = 1;
    m_pageSize = kPageSize;
    send(source);
}

void LMQSearchRequests::nextPage(const std::string& source)
{
    m_pageIndex += 1;
    send(source);
}

void LMQSearchRequests::preset(std::shared_ptr<LMQSearchModel> model, const std::string& keyword)
{
    m_model = std::move(model);
    m_keyword = keyword;
    // The reply is page 1 of its keyword: the next pull asks for page 2.
    m_pageIndex = 1;
    m_pageSize = kPageSize;
}

void LMQSearchRequests::clearHits()
{
    if (m_model)
        m_model->list().clear();
}

void LMQSearchRequests::send(const std::string& source)
{
    if (m_events.searchStarted)
        m_events.searchStarted();
    m_state = LMQReqStateRunning;
    const std::string keyword = m_keyword;
    const Json body { { "keyWord", keyword }, { "source", source }, { "pageNo", m_pageIndex },
        { "pageSize", m_pageSize } };
    m_requester.send<LMQSearchModel>(LMQTypeSearch, body,
        [this, keyword, source](std::shared_ptr<LMQSearchModel> model) { answer(std::move(model), keyword, source); },
        [this](const core::Error& error) {
            if (isEmptyOrUnreadable(replyFailureOf(error)))
                SK_LOG_ERROR("search reply for page %d is no search result: %s", m_pageIndex, errorLogText(error).c_str());
            else
                SK_LOG_INFO("search failed: %s", errorLogText(error).c_str());
            failed(reqStateAfter(error));
        });
}

void LMQSearchRequests::answer(std::shared_ptr<LMQSearchModel> model, const std::string& keyword,
                               const std::string& source)
{
    SK_ASSERT_MAIN_THREAD();
    const bool firstPage = !m_model || m_pageIndex == 1;
    if (firstPage) {
        // A first page, or the page after a failure: a search of its own,
        // kept in the history.
        m_model = model;
        LMQDBManager::addSearchHistory(keyword, source);
    } else {
        for (const auto& item : model->list())
            m_model->list().append(item);
    }
    // A full page, as the server sent it, may have more after it.
    const bool morePages = static_cast<long>(model->list().sentCount()) >= static_cast<long>(m_pageSize);
    m_state = LMQReqStateDone;
    if (m_events.searchAnswered)
        m_events.searchAnswered(firstPage, keyword, source, morePages);
}

void LMQSearchRequests::failed(LMQReqState state)
{
    m_state = state;
    m_pageIndex -= 1;
    // A later page that fails leaves the pages shown; the next pull asks for it again.
    if (m_model && m_pageIndex >= 1) {
        if (m_events.searchPageFailed)
            m_events.searchPageFailed(state);
        return;
    }
    m_model.reset();
    if (m_events.searchFailed)
        m_events.searchFailed(state);
}
