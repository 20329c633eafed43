#pragma once

#include <unordered_map>
#include <unordered_set>

namespace ui {

class View;
class Window;

// What changed in a window since its last frame, for a renderer that
// repaints only that: the views whose look changed (View::setNeedsDisplay:
// every setter of what the renderer paints calls it), those whose whole
// subtree did (added, or put in another order), and the views above them,
// whose subviews changed. Where views moved, appeared or went away below a
// marked view the renderer sees for itself. Kept only for a window whose
// marks are taken (from the first take until forget). Main thread.
class DisplayMarks {
public:
    struct Marks {
        // The marked views, each with whether its whole subtree changed.
        std::unordered_map<const View*, bool> marked;
        // The views with a change somewhere below them.
        std::unordered_set<const View*> touched;
    };

    static void mark(const Window& window, const View& view, bool wholeTree = false);
    // A change below `view` (a subview added or gone) that no view of its own marks.
    static void touch(const Window& window, const View& view);
    // The window's marks, handed over and cleared.
    static Marks take(const Window& window);
    // Keeps no more marks of the window (its renderer or the window goes).
    static void forget(const Window& window);
};

} // namespace ui
