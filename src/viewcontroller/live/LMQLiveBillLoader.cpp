/*
 * Fetches the live/bill guide of one channel and day through the screen's requester and stores
 * each answer in the channel model's list of day slots. `load` marks the state running and sends
 * the request. A reply is handed to `answered`, which grows the slot list, stores the guide, flags
 * it and then raises `billArrived`. A failed request either counts as an answer with no guide or
 * raises `billFailed`. `slot` and `isLoaded` read the same slots without sending anything, so a
 * day that was stored earlier can be shown again.
 */
#include "viewcontroller/live/LMQLiveBillLoader.h"

#include "manager/ErrorLogText.h"
#include "model/LMQLiveItemModel.h"
#include "model/LMQLiveListBill.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "viewcontroller/shell/LMQReqStateMonitor.h"
#include "viewcontroller/shell/LMQRequester.h"

#include <nlohmann/json.hpp>

#include <algorithm>

LMQLiveBillLoader::LMQLiveBillLoader(LMQRequester& requester, Events events)
    : m_requester(requester)
    , m_events(std::move(events))
    , m_state(LMQReqStateMonitor::create())
{
}

LMQLiveBillLoader::~LMQLiveBillLoader()
{
    m_state->close();
}

std::shared_ptr<LMQLiveListBill> LMQLiveBillLoader::slot(const LMQLiveItemModel& channel, std::size_t day)
{
    return channel.bill().at(day);
}

bool LMQLiveBillLoader::isLoaded(const LMQLiveItemModel& channel, std::size_t day)
{
    auto bill = slot(channel, day);
    // A flag of 1 is set only by `answered`, so an empty slot added there as padding does not
    // count as loaded.
    return bill && bill->billFlag() == 1;
}

void LMQLiveBillLoader::load(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
                             const std::optional<std::string>& dateCode, std::size_t dayCount)
{
    if (!channel)
        return;
    // The state follows the request made last; the callbacks of earlier requests overwrite it when
    // they finish.
    m_state->set(LMQReqStateRunning);
    Json body { { "id", channel->id() } };
    if (dateCode)
        body["date"] = *dateCode;
    m_requester.send<LMQLiveListBill>(LMQTypeGetLiveBill, body,
        [this, index, channel, day, dayCount](std::shared_ptr<LMQLiveListBill> bill) {
            answered(index, channel, day, dayCount, std::move(bill));
        },
        [this, index, channel, day](const core::Error& error) {
            // The state is settled before either event, so a listener that reads it sees the
            // outcome.
            m_state->set(reqStateAfter(error));
            if (isEmptyOrUnreadable(replyFailureOf(error))) {
                // A reply without a guide, or one that is no guide, counts as
                // answered, with no guide.
                SK_LOG_ERROR("reqVodlistData = %s", errorLogText(error).c_str());
                if (m_events.billArrived)
                    m_events.billArrived(index, channel, day, nullptr);
                return;
            }
            SK_LOG_WARN("live/bill failed: %s", errorLogText(error).c_str());
            if (m_events.billFailed)
                m_events.billFailed(index, day);
        },
        "bill." + channel->id() + "." + dateCode.value_or(""));
}

void LMQLiveBillLoader::answered(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
                                 std::size_t dayCount, std::shared_ptr<LMQLiveListBill> bill)
{
    // One slot per day of the day bar, and never fewer than the day asked for.
    auto& slots = channel->bill();
    // Example: day 2, dayCount 7 and 3 existing slots gives max(3, 7, 3) = 7, so 4 empty slots are
    // appended before slot 2 is replaced. Existing slots are never removed.
    const std::size_t wanted = std::max<std::size_t>({ day + 1, dayCount, slots.count() });
    while (slots.count() < wanted)
        slots.append(LMQLiveListBill::create());
    slots.replace(day, bill);
    bill->setBillFlag(1);
    m_state->set(LMQReqStateDone);
    if (m_events.billArrived)
        m_events.billArrived(index, channel, day, bill);
}
