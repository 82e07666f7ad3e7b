#pragma once

#include <algorithm>
#include <cmath>

namespace platform::display {

/// A point or vector in some display object's coordinate space.
struct Point {
    double x = 0;
    double y = 0;

    friend Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
    bool operator==(const Point&) const = default;
    [[nodiscard]] double length() const { return std::hypot(x, y); }
};

/// An axis-aligned rectangle: top-left corner and size. A rectangle with a width or height of
/// zero or less is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    [[nodiscard]] double left() const { return x; }
    [[nodiscard]] double top() const { return y; }
    [[nodiscard]] double right() const { return x + width; }
    [[nodiscard]] double bottom() const { return y + height; }
    [[nodiscard]] bool isEmpty() const { return width <= 0 || height <= 0; }

    /// Left and top edges inside, right and bottom edges outside.
    [[nodiscard]] bool contains(Point p) const {
        return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
    }
    [[nodiscard]] bool contains(double px, double py) const { return contains(Point{px, py}); }
    [[nodiscard]] bool intersects(const Rectangle& o) const { return !intersection(o).isEmpty(); }

    /// The common part; an empty rectangle (size 0) when they do not overlap.
    [[nodiscard]] Rectangle intersection(const Rectangle& o) const {
        const double l = std::max(x, o.x), t = std::max(y, o.y);
        const double r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {l, t, 0, 0};
        return {l, t, r - l, b - t};
    }
    /// The smallest rectangle holding both (an empty operand counts as a point only when both are).
    [[nodiscard]] Rectangle unionWith(const Rectangle& o) const {
        const double l = std::min(x, o.x), t = std::min(y, o.y);
        const double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    /// Grown by `dx` on the left and right and `dy` on the top and bottom.
    [[nodiscard]] Rectangle inflated(double dx, double dy) const {
        return {x - dx, y - dy, width + 2 * dx, height + 2 * dy};
    }
    bool operator==(const Rectangle&) const = default;
};

/// Space kept free inside a box, per side: a text field's margins, a control's or a layout's
/// paddings.
///
///     header->setPadding({.left = 150, .right = 150});
struct Padding {
    double left = 0, right = 0, top = 0, bottom = 0;
    /// The same space on all four sides.
    [[nodiscard]] static constexpr Padding all(double p) { return {p, p, p, p}; }
    bool operator==(const Padding&) const = default;
};

/// A 2D affine transformation, mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix identity() { return {}; }
    static Matrix translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(double radians) {
        const double cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }

    /// This transformation followed by `m` (points go through this first, then through `m`).
    [[nodiscard]] Matrix then(const Matrix& m) const {
        return {a * m.a + b * m.c, a * m.b + b * m.d,          c * m.a + d * m.c,
                c * m.b + d * m.d, tx * m.a + ty * m.c + m.tx, tx * m.b + ty * m.d + m.ty};
    }
    [[nodiscard]] double determinant() const { return a * d - b * c; }
    /// The inverse; a singular matrix (a zero scale) inverts to one that maps everything to the
    /// origin shift, so conversions stay finite.
    [[nodiscard]] Matrix inverted() const {
        const double det = determinant();
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    [[nodiscard]] Point transform(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// The axis-aligned box around the transformed rectangle's four corners.
    [[nodiscard]] Rectangle transformBounds(const Rectangle& r) const {
        const Point p[4] = {transform({r.x, r.y}), transform({r.right(), r.y}), transform({r.x, r.bottom()}),
                            transform({r.right(), r.bottom()})};
        double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const Point& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    /// True when the transformation keeps axis-aligned rectangles axis-aligned (no rotation or skew).
    [[nodiscard]] bool isAxisAligned() const { return (b == 0 && c == 0) || (a == 0 && d == 0); }
    bool operator==(const Matrix&) const = default;
};

/// Colours are 0xRRGGBB; alpha travels separately as 0..1.
inline double colorRed(unsigned rgb) {
    return ((rgb >> 16) & 0xFF) / 255.0;
}
inline double colorGreen(unsigned rgb) {
    return ((rgb >> 8) & 0xFF) / 255.0;
}
inline double colorBlue(unsigned rgb) {
    return (rgb & 0xFF) / 255.0;
}

} // namespace platform::display
