#pragma once

#include "platform/ui/ScrollView.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace ui {
class Button;
}
class LMQLiveModel;

// The bar of guide days at the foot of the live channel page: one button per
// day of the live list, 45 design points each, scrolling sideways when they
// do not fit. Today (the last day flagged so) starts selected; without one,
// none does and the first day counts as both. A tap on a day tells the page
// (Events), which decides whether the selection moves. The buttons are
// identified "day.<index>".
class LMQLiveDayBar : public ui::ScrollView {
public:
    static constexpr double kHeight = 50;

    // What the live channel page hears of its day bar.
    struct Events {
        // The button of `day` was tapped.
        std::function<void(std::size_t day)> dayTapped;
    };

    static std::shared_ptr<LMQLiveDayBar> create(const ui::Rect& frame, const std::shared_ptr<LMQLiveModel>& model,
                                                 Events events);

    std::size_t selectedDay() const { return m_selectedDay; }
    std::size_t today() const { return m_today; }
    // Moves the selection to `day`; false when it was there already.
    bool select(std::size_t day);
    // Today's button shows selected (whatever the selection).
    void highlightToday();

protected:
    LMQLiveDayBar(const ui::Rect& frame, std::shared_ptr<LMQLiveModel> model, Events events);
    void didCreate() override;

private:
    void setButtonSelected(std::size_t day, bool selected);

    std::shared_ptr<LMQLiveModel> m_model;
    Events m_events;
    std::vector<std::shared_ptr<ui::Button>> m_buttons;
    std::size_t m_selectedDay { 0 };
    std::size_t m_today { 0 };
};
