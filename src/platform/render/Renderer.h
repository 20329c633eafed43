#pragma once

#include <memory>
#include <string>

struct _cairo;
struct _cairo_surface;

namespace ui {
class Image;
class View;
} // namespace ui

namespace render {

struct PartialPaint;

// Paints a view tree - usually a window - headless: backgrounds with alpha,
// shadows, corner radius, clipping, transforms, borders and whatever each view
// draws itself (text, images). The root is painted in its own coordinates with
// its bounds' top-left at the origin of the target; pending layout runs first.
// Where the result goes (a PNG, an image in a test, a desktop window's
// surface) is up to the caller.
class Renderer {
public:
    // Onto a Cairo context whose user space is in points. While animations
    // play (a desktop window, ui::Animation::playsAnimations) this paints
    // the frame of the clock's present time, as paintFrame does.
    static void paint(ui::View& root, _cairo* context);
    // The picture at clock time `now`: views where their running animations
    // have them, turning spinners turned, transitions part played from the
    // picture they started from. Answers whether anything on it moves by
    // itself (an animation, a transition, a view that draws continuously), so
    // that another frame should follow.
    static bool paintFrame(ui::View& root, _cairo* context, double now);
    // The same for part of the picture (Repainter): views outside the part
    // are skipped, and a changed view found drawing further than surveyed
    // reports where (the context is clipped to the part by the caller).
    static void paintPart(ui::View& root, _cairo* context, double now, PartialPaint& part);
    // Onto a surface, `scale` pixels per point.
    static void paintToSurface(ui::View& root, _cairo_surface* surface, double scale);
    // A new bitmap of the root's size; scale 0 means the screen's scale.
    static std::shared_ptr<ui::Image> snapshot(ui::View& root, double scale = 0);
    static bool writePng(ui::View& root, const std::string& path, double scale = 0);
};

} // namespace render
