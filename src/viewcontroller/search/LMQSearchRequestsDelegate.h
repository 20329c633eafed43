#pragma once

#include "viewcontroller/shell/LMQReqState.h"

#include <string>

// What the search screen hears of its search requests (LMQSearchRequests).
class LMQSearchRequestsDelegate {
public:
    virtual ~LMQSearchRequestsDelegate() = default;

    // A page was asked for; its answer or failure follows.
    virtual void searchStarted() = 0;
    // A first page arrived (a search of its own, kept in the store's history
    // under `keyword` and `source`) or a later one was added to the hits.
    // `morePages` is false once a page came back short.
    virtual void searchAnswered(bool firstPage, const std::string& keyword, const std::string& source,
        bool morePages) = 0;
    // A later page failed (LMQReqStateFailed) or its reply could not be read
    // (LMQReqStateBadReply): the pages already shown stay.
    virtual void searchPageFailed(LMQReqState state) = 0;
    // The same for a first page: there are no hits.
    virtual void searchFailed(LMQReqState state) = 0;
};
