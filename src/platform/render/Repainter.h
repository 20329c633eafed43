#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

struct _cairo_surface;

namespace ui {
class View;
} // namespace ui

namespace render {

struct PartialPaint;

// Keeps a window's picture up to date by painting only where its look
// changed since the last frame: the views marked (View::setNeedsDisplay),
// those that moved, appeared, went away, were hidden or changed order, and
// those that move by themselves, each where it was and where it is now (with
// its shadow and whatever it draws past its frame), clipped by its ancestors;
// a view whose alpha, clipping or corners changed repaints its subtree. The
// first frame, and one after forget() or a change of the picture's size,
// paints everything. Main thread.
class Repainter {
public:
    Repainter();
    ~Repainter();
    Repainter(const Repainter&) = delete;
    Repainter& operator=(const Repainter&) = delete;

    struct Frame {
        // Something on it moves by itself: another frame should follow.
        bool moving { false };
        // The rectangles painted anew, in the picture's pixels (none when
        // nothing changed).
        std::vector<ui::Rect> painted;
        bool whole { false };
    };
    // Brings `picture` (an image surface of the root's size times `scale`,
    // white under the views) to the root's look at clock time `now`.
    Frame paint(ui::View& root, _cairo_surface* picture, double scale, double now);
    // The next frame paints everything.
    void forget();

private:
    // The views as last painted (none before the first frame).
    std::unique_ptr<PartialPaint> m_state;
    // The window whose marks it takes.
    std::weak_ptr<ui::View> m_root;
    int m_width { 0 };
    int m_height { 0 };
    double m_scale { 0 };
};

} // namespace render
