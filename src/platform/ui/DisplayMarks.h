#pragma once

#include <unordered_set>

namespace ui {

class View;
class Window;

// The views of a window whose own look changed since its last frame
// (View::setNeedsDisplay), for a renderer that repaints only what changed;
// where views moved, appeared, went away or changed order the renderer sees
// for itself. Kept only for a window whose marks are taken (from the first
// take until forget). Main thread.
class DisplayMarks {
public:
    static void mark(const Window& window, const View& view);
    // The window's marks, handed over and cleared.
    static std::unordered_set<const View*> take(const Window& window);
    // Keeps no more marks of the window (its renderer or the window goes).
    static void forget(const Window& window);
};

} // namespace ui
