#pragma once

#include <memory>
#include <string>

namespace ui {
class PopTipView;
class PopTipViewDelegate;
class View;
}

// A hint at a field the user has to fill in: a light grey bubble with dark
// text pointing at `target` inside `container`, gone after `seconds` or at
// any tap (the delegate is told either way). None when it cannot be shown.
std::shared_ptr<ui::PopTipView> showHintBubble(const std::string& message, const std::shared_ptr<ui::View>& target,
                                               const std::shared_ptr<ui::View>& container,
                                               const std::weak_ptr<ui::PopTipViewDelegate>& delegate, double seconds);
