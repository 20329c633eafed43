#pragma once

#include <cstdint>

class UIColumnView;

// The widths of a UIColumnView's columns, and the news of a touch selection.
class UIColumnViewDelegate {
public:
    virtual ~UIColumnViewDelegate() = default;
    virtual double columnViewWidthForColumnAtIndex(UIColumnView& columnView, std::uint64_t index) = 0;
    virtual void columnViewDidSelectColumnAtIndex(UIColumnView& columnView, std::uint64_t index) = 0;
};
