#pragma once

#include "viewcontroller/shell/LMQReqState.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

class LMQRequester;
class LMQSearchModel;

// The search screen's requests, without its views: one page of hits at a
// time (kPageSize) for the keyword from a source, through the screen's
// requester (a newer page or search replaces the one on its way). Later
// pages are added to the hits of the first; a first page, or the page after
// a failed first one, is a search of its own and is kept in the store's
// search history. A page that fails is asked for again by the next pull.
//
// Owned by its screen, whose requester outlives it.
class LMQSearchRequests {
public:
    static constexpr int kPageSize = 20;

    // What the search screen hears of its search requests.
    struct Events {
        // A page was asked for; its answer or failure follows.
        std::function<void()> searchStarted;
        // A first page arrived (a search of its own, kept in the store's history
        // under `keyword` and `source`) or a later one was added to the hits.
        // `morePages` is false once a page came back short.
        std::function<void(bool firstPage, const std::string& keyword, const std::string& source, bool morePages)>
            searchAnswered;
        // A later page failed (LMQReqStateFailed) or its reply had no body or
        // could not be read (LMQReqStateEmpty, LMQReqStateUnreadable): the
        // pages already shown stay.
        std::function<void(LMQReqState state)> searchPageFailed;
        // The same for a first page: there are no hits.
        std::function<void(LMQReqState state)> searchFailed;
    };

    LMQSearchRequests(LMQRequester& requester, Events events);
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
    Events m_events;
    std::string m_keyword;
    std::shared_ptr<LMQSearchModel> m_model;
    int m_pageIndex { 1 };
    int m_pageSize { kPageSize };
    LMQReqState m_state { LMQReqStateIdle };
};
