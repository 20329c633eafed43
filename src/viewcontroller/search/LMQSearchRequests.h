#pragma once

#include "viewcontroller/shell/LMQReqState.h"

#include <cstddef>
#include <memory>
#include <string>

class LMQRequester;
class LMQSearchModel;
class LMQSearchRequestsDelegate;

// The search screen's requests, without its views: one page of hits at a
// time (kPageSize) for the keyword from a source, through the screen's
// requester (a newer page or search replaces the one on its way). Later
// pages are added to the hits of the first; a first page, or the page after
// a failed first one, is a search of its own and is kept in the store's
// search history. A page that fails is asked for again by the next pull.
//
// Owned by its screen, whose requester and delegate outlive it.
class LMQSearchRequests {
public:
    static constexpr int kPageSize = 20;

    LMQSearchRequests(LMQRequester& requester, LMQSearchRequestsDelegate& delegate);
    LMQSearchRequests(const LMQSearchRequests&) = delete;
    LMQSearchRequests& operator=(const LMQSearchRequests&) = delete;

    // Page 1 of `keyword` from `source`.
    void search(const std::string& keyword, const std::string& source);
    // The page after the last one of the keyword, from `source`.
    void nextPage(const std::string& source);
    // A reply fetched elsewhere (by the voice screen) as page 1 of `keyword`;
    // sends nothing.
    void preset(std::shared_ptr<LMQSearchModel> model, const std::string& keyword);
    // Empties the hits shown (kept as the same reply) before a new search.
    void clearHits();

    const std::string& keyword() const { return m_keyword; }
    const std::shared_ptr<LMQSearchModel>& model() const { return m_model; }
    // The page of the keyword last asked for (one less after it failed).
    int pageIndex() const { return m_pageIndex; }
    // The state of the last page asked for.
    LMQReqState state() const { return m_state; }

private:
    void send(const std::string& source);
    void answer(std::shared_ptr<LMQSearchModel> model, const std::string& keyword, const std::string& source);
    void failed(LMQReqState state);

    LMQRequester& m_requester;
    LMQSearchRequestsDelegate& m_delegate;
    std::string m_keyword;
    std::shared_ptr<LMQSearchModel> m_model;
    int m_pageIndex { 1 };
    int m_pageSize { kPageSize };
    LMQReqState m_state { LMQReqStateIdle };
};
