#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

struct _GtkWidget;
struct _cairo_surface;

namespace desktop {

// Puts rectangles of a window's picture straight onto the canvas's place in
// its X window, outside GTK's paint cycle: no copy into a paint buffer, no
// frame clock round, and none into the X server's memory for a picture it
// made (createPicture). Only where the canvas is alone on its part of the
// window; GTK still paints it when the desktop uncovers it. Main thread.
class WindowPresenter {
public:
    // Null where the canvas cannot be reached this way (not on X11, not
    // realised yet).
    static std::unique_ptr<WindowPresenter> create(_GtkWidget* canvas);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Shows `rects` (the picture's pixels, which are the window's) of
    // `picture`, whose top left sits at the canvas's top left; false when
    // the canvas's window changed and the rectangles went nowhere.
    bool present(_cairo_surface* picture, const std::vector<ui::Rect>& rects);
    // A picture (an ARGB32 image surface, owned by the caller) that goes up
    // to the X server without a copy where it can; null when the canvas
    // cannot be reached.
    _cairo_surface* createPicture(int width, int height);

private:
    WindowPresenter(_GtkWidget* canvas, void* window);

    // Where the canvas lies in its native X window, in the window's pixels.
    struct Place {
        void* native { nullptr }; // GdkWindow
        double x { 0 }, y { 0 }, width { 0 }, height { 0 };
    };
    // Finds the canvas's place and the surface of its native window; false
    // when the canvas's window changed.
    bool locate(Place& place);

    _GtkWidget* m_canvas;
    void* m_window; // the canvas's GdkWindow
    _cairo_surface* m_target { nullptr }; // the native window's
    unsigned long m_xid { 0 };
};

} // namespace desktop
