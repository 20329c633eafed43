#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// What the search screen hears of its result list (LMQSearchResultList).
class LMQSearchResultListDelegate {
public:
    virtual ~LMQSearchResultListDelegate() = default;

    // The page of the hit tapped, to be opened over the list.
    virtual void openHitPage(const std::shared_ptr<ui::ViewController>& page) = 0;
    // The load-more footer was pulled.
    virtual void loadMoreHits() = 0;
};
