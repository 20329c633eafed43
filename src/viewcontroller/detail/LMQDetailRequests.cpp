/*
 * Sends the detail screen's four requests through one LMQRequester and reports each outcome
 * through the optional callbacks in Events: the title, the episodes of a rate, the prices of the
 * title's rates, and the switch of the TV to a chosen episode. The title's progress is kept in a
 * shared state monitor, and the prices' progress in m_priceState. Replies are written into the
 * models the caller passes in, so the screen reads results from those models after an event fires.
 * Both the title reply and the title after episodes arrive are written to the reply cache under
 * the caller's link.
 */
#include "viewcontroller/detail/LMQDetailRequests.h"

#include "additions/DictionaryToString.h"
#include "manager/ErrorLogText.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQHttpReqType.h"
#include "manager/LMQSwitchRequest.h"
#include "model/JSONEntries.h"
#include "model/JSONMapper.h"
#include "model/LMQSeriesModel.h"
#include "model/LMQShowDetailModel.h"
#include "model/LMQShowRatesModel.h"
#include "platform/core/Error.h"
#include "platform/core/JsonNumbers.h"
#include "platform/core/Log.h"
#include "viewcontroller/shell/LMQPlayDataViewController.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace {

// The reply cache's category of the title.
constexpr const char* kTitleCacheCategory = "0";

} // namespace

LMQDetailRequests::LMQDetailRequests(LMQRequester& requester, Events events)
    : m_requester(requester)
    , m_events(std::move(events))
    , m_titleState(LMQReqStateMonitor::create())
{
}

LMQDetailRequests::~LMQDetailRequests()
{
    // Lets the overlay's worker go even while the title is still asked.
    m_titleState->close();
}

// ---- The title -------------------------------------------------------------------------

void LMQDetailRequests::askTitle(const std::string& source, const std::string& id, const std::shared_ptr<LMQLink>& link)
{
    // The monitor reads Running from here until titleAnswer or titleMissing sets another state.
    m_titleState->set(LMQReqStateRunning);
    m_requester.send<LMQShowDetailModel>(LMQTypeGetVODDetail, { { "source", source }, { "id", id } },
        [this, source, id, link](std::shared_ptr<LMQShowDetailModel> title, const Json& body) {
            titleAnswer(source, id, link, std::move(title), body);
        },
        [this](const core::Error& error) {
            SK_LOG_WARN("reqDetailView = %s", errorLogText(error).c_str());
            // The same state derived from the error goes to both the monitor and the titleMissing
            // event.
            titleMissing(reqStateAfter(error));
        });
}

void LMQDetailRequests::titleAnswer(const std::string& source, const std::string& id,
                                    const std::shared_ptr<LMQLink>& link, std::shared_ptr<LMQShowDetailModel> title,
                                    const Json& body)
{
    // A title without a single entry is no title, as a reply without a body.
    if (body.empty()) {
        titleMissing(LMQReqStateEmpty);
        return;
    }
    // The model is stamped with the source and id that were asked for, before the screen sees it.
    title->setSource(source);
    title->setId(id);
    // The raw reply body is cached, not the model.
    LMQDBManager::updateData(LMQTypeGetVODDetail, link, kTitleCacheCategory, toString(body));
    if (m_events.titleArrived)
        m_events.titleArrived(title);
    // Done is set only after titleArrived returns, so the event runs while the monitor still reads
    // Running.
    m_titleState->set(LMQReqStateDone);
}

void LMQDetailRequests::titleMissing(LMQReqState state)
{
    m_titleState->set(state);
    if (m_events.titleMissing)
        m_events.titleMissing(state);
}

// ---- Episodes --------------------------------------------------------------------------

void LMQDetailRequests::askEpisodes(const std::shared_ptr<LMQShowDetailModel>& title,
                                    const std::shared_ptr<LMQShowRatesModel>& rate, const std::shared_ptr<LMQLink>& link)
{
    // A weak reference, so a pending request does not keep the rate alive; if the rate is gone
    // when the reply comes, its episodes are dropped, but the cache write and the event still
    // happen.
    std::weak_ptr<LMQShowRatesModel> asked = rate;
    LMQPlayDataViewController::askEpisodes(m_requester, title.get(), rate.get(),
        [this, title, asked, link](const JSONList<LMQSeriesModel>& episodes) {
            episodesAnswer(*title, asked, episodes, link);
        },
        [this, asked](const core::Error& error) {
            SK_LOG_WARN("reqGetServies = %s", errorLogText(error).c_str());
            // On failure the rate is left with an empty list, not with whatever it held before.
            if (auto target = asked.lock())
                target->setSeries({});
            if (m_events.episodesMissing)
                m_events.episodesMissing(reqStateAfter(error));
        });
}

void LMQDetailRequests::episodesAnswer(const LMQShowDetailModel& title, const std::weak_ptr<LMQShowRatesModel>& asked,
                                       JSONList<LMQSeriesModel> episodes, const std::shared_ptr<LMQLink>& link)
{
    if (auto target = asked.lock())
        target->setSeries(std::move(episodes));
    // The cache is rewritten from the model's own JSON text, so it reflects the model as it stands
    // now.
    LMQDBManager::updateData(LMQTypeGetVODDetail, link, kTitleCacheCategory, JSONMapper::writeText(title));
    if (m_events.episodesArrived)
        m_events.episodesArrived();
}

// ---- Prices ----------------------------------------------------------------------------

void LMQDetailRequests::askPrices(const std::shared_ptr<LMQShowDetailModel>& title, const std::string& id)
{
    // Prices are asked at most once while a request runs or after one succeeded; after a failure,
    // a later call asks again.
    if (m_priceState == LMQReqStateRunning || m_priceState == LMQReqStateDone)
        return;
    m_priceState = LMQReqStateRunning;
    if (!title) {
        // A null title counts as a failure, so a later call with a title can still ask.
        m_priceState = LMQReqStateFailed;
        return;
    }
    // One code per rate, in rate order; a rate without one is asked as "".
    Json codes = Json::array();
    for (const auto& rate : title->rates())
        codes.push_back(rate->rateCode());
    m_requester.send(LMQTypeGetVODPrice, { { "id", id }, { "rateCode", codes } },
        [this, title](const Json& body) {
            // pricesArrived fires only when applyPrices reports true.
            if (applyPrices(*title, body))
                if (m_events.pricesArrived)
                    m_events.pricesArrived();
            // Done is set even when nothing was read, so the prices are not asked again.
            m_priceState = LMQReqStateDone;
        },
        [this](const core::Error& error) {
            SK_LOG_WARN("reqGetPrice = %s", errorLogText(error).c_str());
            m_priceState = LMQReqStateFailed;
        });
}

bool LMQDetailRequests::applyPrices(LMQShowDetailModel& title, const Json& body)
{
    return JSONEntries::read(body, "prices", [&title](const Json& entry) {
        const auto code = entry.find("rateCode");
        // Entries without a string rateCode are skipped.
        if (code == entry.end() || !code->is_string())
            return;
        std::string price;
        // A missing price, or one that is neither text nor number, writes "" to the matching rate,
        // which priceText in the layout shows as "免费".
        if (const auto it = entry.find("price"); it != entry.end()) {
            if (it->is_string())
                price = it->get<std::string>();
            else if (it->is_number())
                price = std::to_string(core::numbers::int64Loose(*it)); // the whole hundredths, as a text is read
        }
        // Only the first rate with the same code gets the price; a code that matches no rate is
        // dropped.
        for (const auto& rate : title.rates()) {
            if (rate->rateCode() == code->get_ref<const std::string&>()) {
                rate->setPrice(price);
                break;
            }
        }
    });
}

// ---- The TV ----------------------------------------------------------------------------

void LMQDetailRequests::switchTV(const std::shared_ptr<LMQShowDetailModel>& title, const std::string& source,
                                 const std::string& id, long rateIndex, long episodeIndex)
{
    LMQSwitchRequest request { .source = source, .id = id };
    std::shared_ptr<LMQShowRatesModel> rate;
    // A negative index means no rate; an index past the end makes at() throw std::out_of_range.
    if (title && rateIndex >= 0)
        rate = title->rates().at(static_cast<std::size_t>(rateIndex));
    if (rate && !rate->rateCode().empty())
        request.rateCode = rate->rateCode();
    std::vector<std::shared_ptr<LMQSeriesModel>> episodes;
    // A "vod" title keeps its episodes on the title; any other source keeps them on the chosen
    // rate.
    if (source == "vod" && title)
        episodes = title->series().records();
    else if (source != "vod" && rate)
        episodes = rate->series().records();
    if (!episodes.empty()) {
        // An index out of range falls back to the first episode: with 3 episodes, index 5 or -1
        // sends episode 0. With no episodes, no seriesCode is set.
        const long n = episodeIndex >= 0 && episodeIndex < static_cast<long>(episodes.size()) ? episodeIndex : 0;
        request.seriesCode = episodes[static_cast<std::size_t>(n)]->code();
    }
    m_requester.send(LMQTypeRemoteSwitching, request.body(),
        [this](const Json&) {
            if (m_events.switched)
                m_events.switched();
        },
        [this](const core::Error& error) {
            if (m_events.switchFailed)
                m_events.switchFailed(error.messageOr("切屏失败"));
        });
}
