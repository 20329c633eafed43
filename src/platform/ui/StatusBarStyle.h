#pragma once

namespace ui {

// Dark text on a light bar (Default) or light text on a dark one.
enum class StatusBarStyle { Default = 0, LightContent = 1 };

// How a change of the status bar's visibility is shown.
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };

} // namespace ui
