#pragma once

namespace ui {

// Pacing of an animation or transition.
enum class TimingFunction { Default, Linear, EaseIn, EaseOut, EaseInEaseOut };

// How far along (0 to 1) an animation paced by `timing` is when `elapsed`
// (0 to 1, clamped) of its time has passed: the phone's cubic Bezier curves,
// Default (0.25, 0.1, 0.25, 1), EaseIn (0.42, 0, 1, 1), EaseOut (0, 0, 0.58,
// 1), EaseInEaseOut (0.42, 0, 0.58, 1), and the straight line.
double timingProgress(TimingFunction timing, double elapsed);

} // namespace ui
