#pragma once

namespace ui {

// Pacing of an animation or transition.
enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };

} // namespace ui
