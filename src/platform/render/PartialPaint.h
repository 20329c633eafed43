#pragma once

#include "platform/render/RasterCache.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Geometry.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ui {
class View;
} // namespace ui

namespace render {

// What one view covered on a picture, in the picture's pixels.
struct PaintedView {
    // Its own painting: background, shadow, border and what it draws,
    // clipped by its ancestors.
    ui::Rect own;
    // The same with everything its subviews paint.
    ui::Rect tree;
    // What its ancestors clip it to.
    ui::Rect clip;
    // How far its drawing was seen to reach past its frame (and shadow),
    // each way: a label's tall glyphs, an image placed wider than its view.
    ui::EdgeInsets outset;
    // What changes the look of its whole subtree: how see-through it is, how
    // it clips, and what it lies on among its siblings (the one before it).
    double alpha { 1 };
    bool clips { false };
    double cornerRadius { 0 };
    const ui::View* below { nullptr };
    // It moved by itself (an animation, a transition, a turning spinner),
    // and it or a view below it did.
    bool animated { false };
    bool treeAnimated { false };
    // Where its content goes on the picture, and what its subviews are
    // clipped to.
    ui::AffineTransform contentToPicture;
    ui::Rect inner;
    // Its subviews that showed.
    std::vector<const ui::View*> children;
    // The frame whose survey last saw it, and the last in which its look
    // changed.
    std::uint64_t seenIn { 0 };
    std::uint64_t changedIn { 0 };
};

// The whole pixels a box of the picture touches.
inline ui::Rect wholePixelsAround(const ui::Rect& r)
{
    if (r.isEmpty())
        return {};
    const double x0 = std::floor(r.minX() + 1e-6), y0 = std::floor(r.minY() + 1e-6);
    const double x1 = std::ceil(r.maxX() - 1e-6), y1 = std::ceil(r.maxY() - 1e-6);
    return { x0, y0, x1 - x0, y1 - y0 };
}

// A view drawn as one picture (View::shouldRasterize) lies on whole
// pixels: `contentToPicture` moved so that its bounds' corner `origin` does,
// when it only moves and scales.
inline ui::AffineTransform placedOnWholePixels(const ui::AffineTransform& contentToPicture, ui::Point origin)
{
    const ui::AffineTransform& t = contentToPicture;
    if (t.b != 0 || t.c != 0 || t.a <= 0 || t.d <= 0)
        return t;
    const ui::Point at = t.apply(origin);
    ui::AffineTransform placed = t;
    placed.tx += ui::Canvas::nearestPixel(at.x) - at.x;
    placed.ty += ui::Canvas::nearestPixel(at.y) - at.y;
    return placed;
}

// A picture's views as last surveyed, and a paint of part of it: the part
// to paint (whole pixels), and what the painting found reaching outside the
// part where a view changed in this frame drew further than surveyed.
struct PartialPaint {
    std::unordered_map<const ui::View*, PaintedView> views;
    std::uint64_t frame { 0 };
    std::vector<ui::Rect> region;
    std::vector<ui::Rect> overflow;
    RasterCache rasters;
};

} // namespace render
