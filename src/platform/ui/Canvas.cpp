/*
 * Wraps a cairo context with point-based drawing: rectangles, ellipses, arcs, lines, polygons,
 * soft shadows, images and text. Each shape or image that passes its empty and clear checks
 * reports its user-space bounds to noteInk, which, while tracking is on, grows a device-space box
 * that takeInk hands back and clears. Images go through drawPart, which cuts out a source region
 * and either copies it onto whole device pixels or scales it with padded edges; stretchable images
 * become nine such parts. Square clips are likewise snapped to device pixels when the transform
 * only moves and scales.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

void pathRect(cairo_t* cr, const Rect& r, double radius)
{
    // The radius is capped at half the shorter side: a 40x20 rectangle asked for 15 gets 10,
    // giving round ends; zero or negative gives square corners.
    radius = std::min({ radius, r.width() / 2, r.height() / 2 });
    if (radius <= 0) {
        cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
        return;
    }
    const double pi = M_PI;
    // A fresh sub-path keeps the first arc from being joined by a line to any earlier point; the
    // four arcs run clockwise on screen from the top-right corner.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -pi / 2, 0);
    cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, pi / 2);
    cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, pi / 2, pi);
    cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Where `rect` lands on the device, when the current transform only moves
// and scales (no rotation or mirroring).
std::optional<Rect> deviceRect(cairo_t* cr, const Rect& rect)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Shear, rotation, mirroring or zero scale would not map a rectangle onto an upright one, so
    // callers then take their general path.
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return std::nullopt;
    double x0 = rect.minX(), y0 = rect.minY(), x1 = rect.maxX(), y1 = rect.maxY();
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

// A picture shown at its own pixel size (a banner on its way across the
// carousel) is placed on whole device pixels and copied as it is: between
// pixels it would be filtered anew every frame for no visible gain.
bool drawAligned(cairo_t* cr, cairo_surface_t* part, const Rect& src, const Rect& dst, double alpha, bool opaque)
{
    const auto device = deviceRect(cr, dst);
    // Only when the part lands within 0.001 pixel of its own pixel size; otherwise drawPart scales
    // it.
    if (!device || !Canvas::isOwnPixelSize(device->size, src.size))
        return false;
    const double x = Canvas::nearestPixel(device->x());
    const double y = Canvas::nearestPixel(device->y());
    cairo_save(cr);
    // Drawn in device pixels, inside save and restore so the caller's matrix, clip and operator
    // come back afterwards.
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x, y, src.width(), src.height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, part, x, y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    // Opaque pixels replace what is under them: a plain copy.
    if (opaque && alpha >= 1)
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// Paints the source-image part `src` (whole pixels) into `dst` (points). The
// part is cut out first, so filtering at its edges repeats its own border
// pixels and never pulls in the neighbouring part.
void drawPart(cairo_t* cr, const Image& image, const Rect& src, const Rect& dst, double alpha)
{
    cairo_surface_t* surface = image.surface();
    if (src.isEmpty() || dst.isEmpty())
        return;
    const int w = cairo_image_surface_get_width(surface);
    const int h = cairo_image_surface_get_height(surface);
    // When the region covers the whole surface, the surface itself is used with an extra
    // reference; both branches leave one reference that is released below.
    const bool whole = src.x() <= 0 && src.y() <= 0 && src.width() >= w && src.height() >= h;
    cairo_surface_t* part = whole ? cairo_surface_reference(surface)
                                  : cairo_surface_create_for_rectangle(surface, src.x(), src.y(), src.width(), src.height());
    // The replacing copy is allowed only for the whole image, at full alpha, when the image
    // reports itself opaque.
    if (drawAligned(cr, part, src, dst, alpha, whole && alpha >= 1 && image.isOpaque())) {
        cairo_surface_destroy(part);
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, dst.x(), dst.y(), dst.width(), dst.height());
    // Padding extends the picture without end, so the clip to dst keeps it from painting past the
    // target.
    cairo_clip(cr);
    cairo_translate(cr, dst.x(), dst.y());
    // Maps source pixels onto the target: a 10x10 part into a 20x30 rectangle scales by 2 across
    // and 3 down.
    cairo_scale(cr, dst.width() / src.width(), dst.height() / src.height());
    cairo_set_source_surface(cr, part, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    if (alpha < 1)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(part);
}

} // namespace

// Keeps the context pointer without adding a cairo reference of its own.
Canvas::Canvas(cairo_t* context) : m_cr(context) {}

void Canvas::noteInk(const Rect& rect)
{
    // All four corners are mapped, since the transform may rotate; m_ink holds minimum x, minimum
    // y, maximum x and maximum y in device space.
    if (!m_tracksInk || rect.isEmpty())
        return;
    const double xs[2] = { rect.minX(), rect.maxX() };
    const double ys[2] = { rect.minY(), rect.maxY() };
    for (double x : xs) {
        for (double y : ys) {
            double dx = x, dy = y;
            cairo_user_to_device(m_cr, &dx, &dy);
            if (!m_hasInk) {
                m_ink[0] = m_ink[2] = dx;
                m_ink[1] = m_ink[3] = dy;
                m_hasInk = true;
                continue;
            }
            m_ink[0] = std::min(m_ink[0], dx);
            m_ink[1] = std::min(m_ink[1], dy);
            m_ink[2] = std::max(m_ink[2], dx);
            m_ink[3] = std::max(m_ink[3], dy);
        }
    }
}

Rect Canvas::takeInk()
{
    if (!m_hasInk)
        return {};
    // Clearing the flag lets the next noted corner seed a new box; the old numbers are simply
    // overwritten.
    m_hasInk = false;
    return { m_ink[0], m_ink[1], m_ink[2] - m_ink[0], m_ink[3] - m_ink[1] };
}

void Canvas::save()
{
    cairo_save(m_cr);
}

void Canvas::restore()
{
    cairo_restore(m_cr);
}

void Canvas::translate(double dx, double dy)
{
    cairo_translate(m_cr, dx, dy);
}

void Canvas::concat(const AffineTransform& t)
{
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(m_cr, &m);
}

void Canvas::clip(const Rect& rect, double cornerRadius)
{
    cairo_new_path(m_cr);
    // A square clip follows whole device pixels, as the pictures inside it
    // do: one between pixels would make every paint inside it a blend.
    const auto device = cornerRadius <= 0 ? deviceRect(m_cr, rect) : std::nullopt;
    if (device) {
        // For example, a device rectangle from 10.3 to 50.6 clips from 10 to 51; rounded clips are
        // never snapped.
        const double x0 = nearestPixel(device->minX());
        const double y0 = nearestPixel(device->minY());
        cairo_save(m_cr);
        // The rectangle is added in device pixels; restore brings the matrix back but keeps the
        // path, which the clip below uses.
        cairo_identity_matrix(m_cr);
        cairo_rectangle(m_cr, x0, y0, nearestPixel(device->maxX()) - x0, nearestPixel(device->maxY()) - y0);
        cairo_restore(m_cr);
    } else {
        pathRect(m_cr, rect, cornerRadius);
    }
    cairo_clip(m_cr);
}

void Canvas::beginLayer()
{
    // Drawing goes into a temporary group until the matching endLayer composites it with alpha
    // clamped to 0..1.
    cairo_push_group(m_cr);
}

void Canvas::endLayer(double alpha)
{
    cairo_pop_group_to_source(m_cr);
    cairo_paint_with_alpha(m_cr, std::clamp(alpha, 0.0, 1.0));
}

void Canvas::fillRect(const Rect& rect, const Color& color, double cornerRadius)
{
    if (color.isClear() || rect.isEmpty())
        return;
    // Ink is noted for the rectangle as asked, not the rounded shape.
    noteInk(rect);
    cairo_new_path(m_cr);
    pathRect(m_cr, rect, cornerRadius);
    setColor(m_cr, color);
    cairo_fill(m_cr);
}

void Canvas::strokeRect(const Rect& rect, const Color& color, double lineWidth, double cornerRadius)
{
    if (color.isClear() || lineWidth <= 0 || rect.isEmpty())
        return;
    noteInk(rect);
    cairo_new_path(m_cr);
    // The stroke stays inside the rectangle: rect (0, 0, 100, 40), width 2, radius 10 strokes the
    // path (1, 1, 98, 38) with radius 9.
    pathRect(m_cr, rect.insetBy(lineWidth / 2, lineWidth / 2), std::max(0.0, cornerRadius - lineWidth / 2));
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::fillEllipse(const Rect& rect, const Color& color)
{
    if (color.isClear() || rect.isEmpty())
        return;
    noteInk(rect);
    // The unit circle is scaled into the ellipse inside save and restore; the path keeps its shape
    // after restore while the fill uses the caller's transform.
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_translate(m_cr, rect.midX(), rect.midY());
    cairo_scale(m_cr, rect.width() / 2, rect.height() / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(m_cr);
    setColor(m_cr, color);
    cairo_fill(m_cr);
}

void Canvas::strokeEllipse(const Rect& rect, const Color& color, double lineWidth)
{
    if (color.isClear() || rect.isEmpty() || lineWidth <= 0)
        return;
    noteInk(rect);
    const Rect r = rect.insetBy(lineWidth / 2, lineWidth / 2);
    cairo_save(m_cr);
    cairo_new_path(m_cr);
    cairo_translate(m_cr, r.midX(), r.midY());
    cairo_scale(m_cr, r.width() / 2, r.height() / 2);
    cairo_arc(m_cr, 0, 0, 1, 0, 2 * M_PI);
    // Restoring before the stroke keeps the line width unscaled, so it stays even around a
    // flattened ellipse.
    cairo_restore(m_cr);
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::strokeArc(Point center, double radius, double startAngle, double endAngle, const Color& color,
                       double lineWidth)
{
    if (color.isClear() || radius <= 0 || lineWidth <= 0)
        return;
    // Ink covers the whole circle plus half the line width, even for a short arc.
    const double reach = radius + lineWidth / 2;
    noteInk({ center.x - reach, center.y - reach, 2 * reach, 2 * reach });
    cairo_new_path(m_cr);
    cairo_arc(m_cr, center.x, center.y, radius, startAngle, endAngle);
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::drawLine(Point from, Point to, const Color& color, double lineWidth)
{
    if (color.isClear() || lineWidth <= 0)
        return;
    // The line's width each way, and the cap beyond its ends.
    noteInk(Rect(std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y))
                .insetBy(-lineWidth, -lineWidth));
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, from.x, from.y);
    cairo_line_to(m_cr, to.x, to.y);
    setColor(m_cr, color);
    cairo_set_line_width(m_cr, lineWidth);
    cairo_stroke(m_cr);
}

void Canvas::fillPolygon(const std::vector<Point>& points, const Color& color)
{
    if (color.isClear() || points.size() < 3)
        return;
    double x0 = points.front().x, y0 = points.front().y, x1 = x0, y1 = y0;
    for (const Point& p : points) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    noteInk({ x0, y0, x1 - x0, y1 - y0 });
    cairo_new_path(m_cr);
    cairo_move_to(m_cr, points.front().x, points.front().y);
    for (std::size_t i = 1; i < points.size(); ++i)
        cairo_line_to(m_cr, points[i].x, points[i].y);
    cairo_close_path(m_cr);
    setColor(m_cr, color);
    cairo_fill(m_cr);
}

void Canvas::fillShadow(const Rect& rect, const Color& color, double blurRadius, double cornerRadius)
{
    if (color.isClear() || rect.isEmpty())
        return;
    if (blurRadius <= 0) {
        fillRect(rect, color, cornerRadius);
        return;
    }
    // A few nested, faint layers stand in for a Gaussian blur.
    constexpr int kSteps = 6;
    // Six stacked layers of this alpha add up to the original where all overlap: for alpha 0.5
    // each layer gets about 0.109, since 1 - 0.891^6 is about 0.5.
    const Color step = color.withAlpha(1 - std::pow(1 - color.a, 1.0 / kSteps));
    for (int i = 0; i < kSteps; ++i) {
        // Layers run from grown to shrunk: with blur 6 the outsets are 5, 3, 1, -1, -3, -5, so the
        // edge gets one faint layer and the middle all six; corner radii grow only with positive
        // outsets.
        const double grow = blurRadius * (1 - 2.0 * (i + 0.5) / kSteps);
        fillRect(rect.insetBy(-grow, -grow), step, cornerRadius + std::max(0.0, grow));
    }
}

void Canvas::drawImage(const Image& image, const Rect& dest, double alpha)
{
    if (dest.isEmpty() || alpha <= 0)
        return;
    noteInk(dest);
    const double s = image.scale();
    const double pw = image.pixelWidth();
    const double ph = image.pixelHeight();
    if (!image.isStretchable()) {
        drawPart(m_cr, image, { 0, 0, pw, ph }, dest, alpha);
        return;
    }
    // Nine parts: caps keep their size (shrunk evenly when the target is
    // smaller than the caps), the middle stretches.
    const EdgeInsets caps = image.capInsets();
    double l = caps.left, r = caps.right, t = caps.top, b = caps.bottom;
    // Caps wider than the target shrink by one shared factor: left and right caps of 10 in a
    // 15-point target become 7.5 each.
    if (l + r > dest.width() && l + r > 0) {
        const double f = dest.width() / (l + r);
        l *= f;
        r *= f;
    }
    if (t + b > dest.height() && t + b > 0) {
        const double f = dest.height() / (t + b);
        t *= f;
        b *= f;
    }
    // Source cuts are in pixels, caps times scale rounded: at scale 2 a 60-pixel-wide image with
    // 10-point caps cuts at 0, 20, 40, 60. Target cuts use the possibly shrunk caps.
    const double sx[4] = { 0, std::round(caps.left * s), pw - std::round(caps.right * s), pw };
    const double sy[4] = { 0, std::round(caps.top * s), ph - std::round(caps.bottom * s), ph };
    const double dx[4] = { dest.minX(), dest.minX() + l, dest.maxX() - r, dest.maxX() };
    const double dy[4] = { dest.minY(), dest.minY() + t, dest.maxY() - b, dest.maxY() };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            drawPart(m_cr, image, { sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row] },
                     { dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row] }, alpha);
        }
    }
}

void Canvas::drawImage(const Image& image, const Rect& bounds, ContentMode mode, double alpha)
{
    drawImage(image, placeContent(image.size(), bounds, mode), alpha);
}

void Canvas::drawText(const TextLayout& layout, Point origin, const Color& color)
{
    if (color.isClear())
        return;
    layout.draw(*this, origin, color);
}

void Canvas::drawText(const std::string& text, const Font& font, const Color& color, const Rect& rect,
                      TextAlignment alignment, LineBreakMode mode, int numberOfLines)
{
    if (text.empty() || color.isClear())
        return;
    TextLayout::Options options;
    options.width = rect.width();
    options.maxHeight = rect.height();
    options.numberOfLines = numberOfLines;
    options.lineBreakMode = mode;
    options.alignment = alignment;
    TextLayout layout(text, font, options);
    // Centred vertically on the laid-out height: a 20-high layout in a 40-high rect starting at 0
    // draws from y 10.
    const double y = rect.y() + (rect.height() - layout.exactSize().height) / 2;
    layout.draw(*this, { rect.x(), y }, color);
}

double Canvas::nearestPixel(double v)
{
    return std::floor(v + 0.5);
}

bool Canvas::isOwnPixelSize(Size device, Size pixels)
{
    constexpr double kSame = 1e-3;
    return std::abs(device.width - pixels.width) <= kSame && std::abs(device.height - pixels.height) <= kSame;
}

Rect Canvas::placeContent(Size content, const Rect& bounds, ContentMode mode)
{
    const double cw = content.width, ch = content.height;
    const double bw = bounds.width(), bh = bounds.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        if (cw <= 0 || ch <= 0)
            return bounds;
        // Fit takes the smaller ratio and fill the larger: 100x50 content in 200x200 gives 200x100
        // at y 50 for fit, 400x200 at x -100 for fill.
        const double f = mode == ContentMode::ScaleAspectFit ? std::min(bw / cw, bh / ch) : std::max(bw / cw, bh / ch);
        const double w = cw * f, h = ch * f;
        return { bounds.x() + (bw - w) / 2, bounds.y() + (bh - h) / 2, w, h };
    }
    case ContentMode::Center:
        // The remaining modes keep the content's own size, which may exceed the bounds and give
        // negative offsets.
        return { bounds.x() + (bw - cw) / 2, bounds.y() + (bh - ch) / 2, cw, ch };
    case ContentMode::Top:
        return { bounds.x() + (bw - cw) / 2, bounds.y(), cw, ch };
    case ContentMode::Bottom:
        return { bounds.x() + (bw - cw) / 2, bounds.maxY() - ch, cw, ch };
    case ContentMode::Left:
        return { bounds.x(), bounds.y() + (bh - ch) / 2, cw, ch };
    case ContentMode::Right:
        return { bounds.maxX() - cw, bounds.y() + (bh - ch) / 2, cw, ch };
    case ContentMode::TopLeft:
        return { bounds.x(), bounds.y(), cw, ch };
    case ContentMode::TopRight:
        return { bounds.maxX() - cw, bounds.y(), cw, ch };
    case ContentMode::BottomLeft:
        return { bounds.x(), bounds.maxY() - ch, cw, ch };
    case ContentMode::BottomRight:
        return { bounds.maxX() - cw, bounds.maxY() - ch, cw, ch };
    }
    return bounds;
}

} // namespace ui
