#pragma once

#include "additions/UIColorAdditions.h"
#include "platform/ui/Color.h"

// The look the player's bars and panels share.
namespace PlayerPanelStyle {

// The colour of the chosen row or episode, and of the source and quality names.
inline constexpr ui::Color kHighlight = selectedBlueColor();
// Behind the bars and panels: black at 0.8.
inline constexpr ui::Color kBackground = ui::Color(0, 0, 0, 0.8);
inline constexpr double kRowHeight = 40;
inline constexpr double kFontSize = 15;

} // namespace PlayerPanelStyle
