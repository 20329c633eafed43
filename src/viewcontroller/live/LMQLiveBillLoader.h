#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class LMQLiveItemModel;
class LMQLiveListBill;
class LMQReqStateMonitor;
class LMQRequester;

// The guides of the live channel page, without its views. The guide of a
// channel and day (live/bill) goes through the screen's requester, each
// channel and day a kind of its own, so guides asked for one after another
// are all answered; the answer is kept in the channel's slot of that day
// (the channel model is shared with the list it came from, so a day once
// loaded is shown again without a request) before the screen hears of it.
// The state is the one of the guide asked for last.
//
// Owned by its screen, whose requester outlives it.
class LMQLiveBillLoader {
public:
    // What the live channel page hears of the guides it asked for. `index`
    // is the channel's place on the page, `day` the day asked for.
    struct Events {
        // The guide is answered and kept in the channel's slot of that day;
        // `bill` is none when the answer had no body or did not map (nothing
        // was kept).
        std::function<void(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
            const std::shared_ptr<LMQLiveListBill>& bill)>
            billArrived;
        // The guide could not be fetched.
        std::function<void(std::size_t index, std::size_t day)> billFailed;
    };

    LMQLiveBillLoader(LMQRequester& requester, Events events);
    ~LMQLiveBillLoader();
    LMQLiveBillLoader(const LMQLiveBillLoader&) = delete;
    LMQLiveBillLoader& operator=(const LMQLiveBillLoader&) = delete;

    // Asks for the guide of `channel` (the page's channel `index`) on day
    // `day`, whose date code is `dateCode` (none: the server's today). The
    // channel gets a slot for each of `dayCount` days, and for `day`.
    void load(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
              const std::optional<std::string>& dateCode, std::size_t dayCount);

    // The guide slot of a day (none when the channel has no such slot yet).
    static std::shared_ptr<LMQLiveListBill> slot(const LMQLiveItemModel& channel, std::size_t day);
    // Whether the slot of that day holds an answered guide.
    static bool isLoaded(const LMQLiveItemModel& channel, std::size_t day);

    const std::shared_ptr<LMQReqStateMonitor>& state() const { return m_state; }

private:
    void answered(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
                  std::size_t dayCount, std::shared_ptr<LMQLiveListBill> bill);

    LMQRequester& m_requester;
    Events m_events;
    std::shared_ptr<LMQReqStateMonitor> m_state;
};
