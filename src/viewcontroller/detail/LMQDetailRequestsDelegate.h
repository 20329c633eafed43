#pragma once

#include "viewcontroller/shell/LMQReqState.h"

#include <memory>
#include <string>

class LMQShowDetailModel;

// What the programme detail hears of its requests, once each answer has been
// taken into the title.
class LMQDetailRequestsDelegate {
public:
    virtual ~LMQDetailRequestsDelegate() = default;

    // The title arrived (with the screen's source and id) and was cached.
    virtual void titleArrived(const std::shared_ptr<LMQShowDetailModel>& title) = 0;
    // No title: an empty answer (LMQReqStateDone, "无数据"), an answer that is
    // no title (LMQReqStateBadReply, "数据异常") or a failure
    // (LMQReqStateFailed, "网络异常").
    virtual void titleMissing(LMQReqState state) = 0;
    // The asked source has its episodes.
    virtual void episodesArrived() = 0;
    // The asked source has none: a failure (LMQReqStateFailed) or an answer
    // that is no list (LMQReqStateBadReply).
    virtual void episodesMissing(LMQReqState state) = 0;
    // Prices were written into the title's rates.
    virtual void pricesArrived() = 0;
    // The TV plays what was asked.
    virtual void switched() = 0;
    // It does not: the server's message, or "切屏失败".
    virtual void switchFailed(const std::string& message) = 0;
};
