#pragma once

#include <memory>

class LMQLiveItemModel;

// What the TV switch of the live channel page asks of the page.
class LMQLiveTVSwitchDelegate {
public:
    virtual ~LMQLiveTVSwitchDelegate() = default;

    // The channel the page shows (none when it shows none).
    virtual std::shared_ptr<LMQLiveItemModel> channelOnScreen() const = 0;
};
