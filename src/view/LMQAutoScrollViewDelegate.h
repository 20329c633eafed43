#pragma once

#include <optional>
#include <string>

// What a banner carousel asks of its data: the picture address and the
// caption of each item (none for neither), and the news of a tap.
class LMQAutoScrollViewDelegate {
public:
    virtual ~LMQAutoScrollViewDelegate() = default;

    virtual std::optional<std::string> image(long index) = 0;
    virtual std::optional<std::string> title(long index) = 0;
    // A single tap while item `page` was shown. Optional.
    virtual void scrollViewDidClickedAtPage(long page) { (void)page; }
};
