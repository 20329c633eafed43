#pragma once

#include "additions/Json.h"
#include "model/JSONList.h"
#include "viewcontroller/shell/LMQReqState.h"

#include <functional>
#include <memory>
#include <string>

class LMQLink;
class LMQReqStateMonitor;
class LMQRequester;
class LMQSeriesModel;
class LMQShowDetailModel;
class LMQShowRatesModel;

// The programme detail's requests, without its views: the title, the
// episodes of a source, the prices of the quality variants and the switch of
// the TV to a title. Each goes through the screen's requester as a kind of
// its own; answers are taken into the title (and the reply cache) before the
// screen hears of them.
//
// The title's state is what the screen's progress overlay waits on; the
// prices' state says whether a variant may play.
//
// Owned by its screen, whose requester outlives it.
class LMQDetailRequests {
public:
    // What the programme detail hears of its requests, once each answer has
    // been taken into the title.
    struct Events {
        // The title arrived (with the screen's source and id) and was cached.
        std::function<void(const std::shared_ptr<LMQShowDetailModel>& title)> titleArrived;
        // No title, the state the title's request ended in: an answer without
        // one (no body, or a title without a single entry: LMQReqStateEmpty,
        // "无数据"), an answer that is no title (LMQReqStateUnreadable,
        // "数据异常") or a failure (LMQReqStateFailed, "网络异常").
        std::function<void(LMQReqState state)> titleMissing;
        // The asked source has its episodes (none when the answer had no body).
        std::function<void()> episodesArrived;
        // The asked source has none: a failure (LMQReqStateFailed) or an answer
        // that is no list (LMQReqStateUnreadable).
        std::function<void(LMQReqState state)> episodesMissing;
        // Prices were written into the title's rates.
        std::function<void()> pricesArrived;
        // The TV plays what was asked.
        std::function<void()> switched;
        // It does not: the server's message, or "切屏失败".
        std::function<void(const std::string& message)> switchFailed;
    };

    LMQDetailRequests(LMQRequester& requester, Events events);
    ~LMQDetailRequests();
    LMQDetailRequests(const LMQDetailRequests&) = delete;
    LMQDetailRequests& operator=(const LMQDetailRequests&) = delete;

    // The title `id` of `source`; its answer is cached under `link`.
    void askTitle(const std::string& source, const std::string& id, const std::shared_ptr<LMQLink>& link);
    // The episodes of `rate`, a source of `title`: the answer belongs to that
    // source, whatever is chosen by the time it arrives.
    void askEpisodes(const std::shared_ptr<LMQShowDetailModel>& title, const std::shared_ptr<LMQShowRatesModel>& rate,
                     const std::shared_ptr<LMQLink>& link);
    // The prices of the title's rates, unless asked already or known.
    void askPrices(const std::shared_ptr<LMQShowDetailModel>& title, const std::string& id);
    // Switches the TV to the title `id` of `source`: the rate at
    // `rateIndex` of `title` (a variant for "vod", else a source) and the
    // episode at `episodeIndex` (of the title's for "vod", else of the
    // source's; the first when past the list's end), each sent as its code
    // when there is one.
    void switchTV(const std::shared_ptr<LMQShowDetailModel>& title, const std::string& source, const std::string& id,
                  long rateIndex, long episodeIndex);

    // Shared with the overlay's worker, which may outlive the screen.
    const std::shared_ptr<LMQReqStateMonitor>& titleState() const { return m_titleState; }
    LMQReqState priceState() const { return m_priceState; }

    // Takes a price answer ({"prices": [{"rateCode", "price"}]}) into the
    // title's rates, entry by entry (JSONEntries): the first rate of each code
    // takes the price (a later entry of one code wins); entries without a code
    // are skipped. False when the answer holds no list of prices.
    static bool applyPrices(LMQShowDetailModel& title, const Json& body);

private:
    // The episodes of the asked source arrived (none when the answer had none).
    void episodesAnswer(const LMQShowDetailModel& title, const std::weak_ptr<LMQShowRatesModel>& asked,
                        JSONList<LMQSeriesModel> episodes, const std::shared_ptr<LMQLink>& link);
    void titleAnswer(const std::string& source, const std::string& id, const std::shared_ptr<LMQLink>& link,
                     std::shared_ptr<LMQShowDetailModel> title, const Json& body);
    // The title's request ended in `state` without a title.
    void titleMissing(LMQReqState state);

    LMQRequester& m_requester;
    Events m_events;
    std::shared_ptr<LMQReqStateMonitor> m_titleState;
    LMQReqState m_priceState { LMQReqStateIdle };
};
