#pragma once

#include <cstddef>
#include <memory>

class LMQLiveItemModel;
class LMQLiveListBill;

// What the live channel page hears of the guides it asked for. `index` is
// the channel's place on the page, `day` the day asked for.
class LMQLiveBillLoaderDelegate {
public:
    virtual ~LMQLiveBillLoaderDelegate() = default;

    // The guide is answered and kept in the channel's slot of that day;
    // `bill` is none when the answer did not map (nothing was kept).
    virtual void billArrived(std::size_t index, const std::shared_ptr<LMQLiveItemModel>& channel, std::size_t day,
                             const std::shared_ptr<LMQLiveListBill>& bill) = 0;
    // The guide could not be fetched.
    virtual void billFailed(std::size_t index, std::size_t day) = 0;
};
