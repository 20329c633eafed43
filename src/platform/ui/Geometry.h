/*
 * Geometry in points with y growing downward: points, sizes, insets, rectangles and 2D affine
 * transforms. All types are plain values with defaulted equality. Rect answers edge queries,
 * half-open containment, intersection and union. AffineTransform maps points, sizes and bounding
 * boxes, composes with concat in the order "this, then t", and its scaled, rotated and translated
 * helpers put the new step before the existing transform.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

// Points (not pixels) everywhere; y grows downwards, as on the phone.

struct Point {
    double x { 0 };
    double y { 0 };

    constexpr Point() = default;
    constexpr Point(double px, double py) : x(px), y(py) {}
    constexpr bool operator==(const Point&) const = default;
    constexpr Point operator+(const Point& o) const { return { x + o.x, y + o.y }; }
    constexpr Point operator-(const Point& o) const { return { x - o.x, y - o.y }; }
};

struct Size {
    double width { 0 };
    double height { 0 };

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct EdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    constexpr EdgeInsets() = default;
    constexpr EdgeInsets(double t, double l, double b, double r) : top(t), left(l), bottom(b), right(r) {}
    constexpr bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr Point center() const { return { midX(), midY() }; }
    // Negative widths or heights count as empty as well as zero ones.
    constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open, like the phone: a point on the right or bottom edge is outside.
    constexpr bool contains(Point p) const
    {
        // For (0, 0, 10, 10), the point (0, 0) is inside but (10, 5) is not.
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // All of `o` lies inside.
    constexpr bool contains(const Rect& o) const
    {
        // The edges are inclusive here, so a rectangle contains itself.
        return o.minX() >= minX() && o.maxX() <= maxX() && o.minY() >= minY() && o.maxY() <= maxY();
    }
    // Rectangles that only share an edge do not intersect: (0, 0, 10, 10) and (10, 0, 5, 5) give
    // x0 = x1 = 10, which is empty.
    constexpr bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    constexpr Rect intersection(const Rect& o) const
    {
        const double x0 = std::max(minX(), o.minX());
        const double y0 = std::max(minY(), o.minY());
        const double x1 = std::min(maxX(), o.maxX());
        const double y1 = std::min(maxY(), o.maxY());
        // Without overlap the answer is the zero rectangle at the origin, not one placed near the
        // inputs.
        if (x1 <= x0 || y1 <= y0)
            return {};
        return { x0, y0, x1 - x0, y1 - y0 };
    }
    constexpr Rect unionWith(const Rect& o) const
    {
        // An empty rectangle adds nothing to a union, even though its origin lies elsewhere.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        const double x0 = std::min(minX(), o.minX());
        const double y0 = std::min(minY(), o.minY());
        return { x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0 };
    }
    constexpr Rect offsetBy(double dx, double dy) const { return { origin.x + dx, origin.y + dy, size.width, size.height }; }
    constexpr Rect insetBy(double dx, double dy) const
    {
        // Positive values shrink on both sides. An inset larger than half the size leaves a
        // negative size, which isEmpty reports as empty.
        return { origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy };
    }
    constexpr Rect inset(const EdgeInsets& e) const
    {
        return { origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom };
    }
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The default values make the identity transform.
    double a { 1 }, b { 0 }, c { 0 }, d { 1 }, tx { 0 }, ty { 0 };

    constexpr bool operator==(const AffineTransform&) const = default;

    static constexpr AffineTransform identity() { return {}; }
    static constexpr AffineTransform scale(double sx, double sy) { return { sx, 0, 0, sy, 0, 0 }; }
    static constexpr AffineTransform translation(double dx, double dy) { return { 1, 0, 0, 1, dx, dy }; }
    // Radians; positive turns clockwise on screen (y points down).
    static AffineTransform rotation(double angle)
    {
        const double cs = std::cos(angle), sn = std::sin(angle);
        // With angle = pi/2, cs = 0 and sn = 1, so (1, 0) maps to (0, 1): the x axis turns onto
        // the downward y axis.
        return { cs, sn, -sn, cs, 0, 0 };
    }

    constexpr bool isIdentity() const { return *this == AffineTransform {}; }

    // This transform first, then `t`.
    constexpr AffineTransform concat(const AffineTransform& t) const
    {
        // This is the matrix product for applying this transform and then t, so t's translation is
        // added last, untouched.
        return { a * t.a + b * t.c, a * t.b + b * t.d,
                 c * t.a + d * t.c, c * t.b + d * t.d,
                 tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty };
    }
    // The new scale comes before the existing transform. translation(1, 0).scaled(2, 2) maps (1,
    // 0) to (3, 0), not (4, 0).
    AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
    AffineTransform rotated(double angle) const { return rotation(angle).concat(*this); }
    AffineTransform translated(double dx, double dy) const { return translation(dx, dy).concat(*this); }

    constexpr double determinant() const { return a * d - b * c; }
    // A singular transform answers itself unchanged (nothing sensible to invert).
    constexpr AffineTransform inverted() const
    {
        const double det = determinant();
        // The comparison is exact, so a nearly singular transform still inverts and can give huge
        // values.
        if (det == 0)
            return *this;
        // For translation(5, 0), det is 1 and the new tx is (0 - 5) / 1 = -5.
        return { d / det, -b / det, -c / det, a / det,
                 (c * ty - d * tx) / det, (b * tx - a * ty) / det };
    }

    constexpr Point apply(Point p) const { return { a * p.x + c * p.y + tx, b * p.x + d * p.y + ty }; }
    // Sizes are mapped as vectors, without translation, so rotations and flips can give negative
    // widths or heights.
    constexpr Size apply(Size s) const { return { a * s.width + c * s.height, b * s.width + d * s.height }; }
    // Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const
    {
        // All four corners are mapped because a rotation can move any of them to an extreme.
        const Point p[4] = { apply(r.origin), apply(Point(r.maxX(), r.minY())),
                             apply(Point(r.minX(), r.maxY())), apply(Point(r.maxX(), r.maxY())) };
        double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
        for (const Point& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return { x0, y0, x1 - x0, y1 - y0 };
    }
};

} // namespace ui
