#pragma once

#include <cstddef>
#include <memory>

namespace ui {
class ViewController;
}
class LMQSearchItemModel;
class LMQSearchModel;

// The pages a search hit opens, ready to be pushed or presented.
class LMQSearchHitPage {
public:
    LMQSearchHitPage() = delete;

    // The live channel page paging through every hit of the reply as its
    // channels (with the reply's guide days), showing hit `index` first.
    static std::shared_ptr<ui::ViewController> liveChannelPage(const LMQSearchModel& model, std::size_t index);
    // The programme detail of a hit: its id, title and poster (and its tags
    // when `withTags`), and its source.
    static std::shared_ptr<ui::ViewController> programmePage(const LMQSearchItemModel& item, bool withTags);
};
