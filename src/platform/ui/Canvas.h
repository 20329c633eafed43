#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/ContentMode.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/TextStyle.h"

#include <string>
#include <vector>

struct _cairo;

namespace ui {

class Image;
class TextLayout;
struct Font;

// What views draw with: a thin wrapper over a Cairo context, in points (the
// renderer has already applied the screen scale and the view's position).
class Canvas {
public:
    explicit Canvas(_cairo* context);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    _cairo* native() const { return m_cr; }

    void save();
    void restore();
    void translate(double dx, double dy);
    void concat(const AffineTransform& transform);
    // Intersects the clip with a (rounded) rectangle.
    void clip(const Rect& rect, double cornerRadius = 0);
    // Draws everything until endLayer as one group at `alpha`.
    void beginLayer();
    void endLayer(double alpha);

    void fillRect(const Rect& rect, const Color& color, double cornerRadius = 0);
    // The stroke lies inside the rectangle, as a layer border does.
    void strokeRect(const Rect& rect, const Color& color, double lineWidth, double cornerRadius = 0);
    void fillEllipse(const Rect& rect, const Color& color);
    void strokeEllipse(const Rect& rect, const Color& color, double lineWidth);
    // Angles in radians, clockwise from 3 o'clock.
    void strokeArc(Point center, double radius, double startAngle, double endAngle, const Color& color,
                   double lineWidth);
    void drawLine(Point from, Point to, const Color& color, double lineWidth);
    // Fills the polygon through the points, in order (closed back to the first).
    void fillPolygon(const std::vector<Point>& points, const Color& color);
    // A soft shadow of a (rounded) rectangle.
    void fillShadow(const Rect& rect, const Color& color, double blurRadius, double cornerRadius = 0);

    // Draws the image into `dest`; a stretchable image stretches only its
    // middle and keeps its caps.
    void drawImage(const Image& image, const Rect& dest, double alpha = 1);
    // Places the image in `bounds` by content mode (clipping to bounds is the caller's).
    void drawImage(const Image& image, const Rect& bounds, ContentMode mode, double alpha = 1);

    void drawText(const TextLayout& layout, Point origin, const Color& color);
    // One call for a text in a rectangle: laid out at the rectangle's width
    // (lines that fit its height), centred vertically.
    void drawText(const std::string& text, const Font& font, const Color& color, const Rect& rect,
                  TextAlignment alignment = TextAlignment::Left,
                  LineBreakMode mode = LineBreakMode::TruncateTail, int numberOfLines = 1);

    // Where an image of `content` size goes in `bounds` for a content mode.
    static Rect placeContent(Size content, const Rect& bounds, ContentMode mode);
    // The nearest whole device pixel, where square clips and pictures drawn
    // at their own pixel size are placed; halves go up, also below zero, so
    // an edge and the edge one whole width further snap alike.
    static double nearestPixel(double v);
    // Whether a picture of `pixels` drawn over `device` (its size in device
    // pixels) is drawn at its own pixel size, and so placed on whole pixels.
    static bool isOwnPixelSize(Size device, Size pixels);

    // Where drawing went, for a renderer that repaints only part of a
    // picture: while tracking, each drawing call adds the box it may touch,
    // in the target's pixels (clipping aside). Drawing done on native()
    // reports its box with noteInk.
    void setTracksInk(bool tracks) { m_tracksInk = tracks; }
    void noteInk(const Rect& rect);
    // The box drawn in since the last take (empty when none), and starts anew.
    Rect takeInk();

private:
    _cairo* m_cr;
    bool m_tracksInk { false };
    bool m_hasInk { false };
    double m_ink[4] { 0, 0, 0, 0 };
};

} // namespace ui
