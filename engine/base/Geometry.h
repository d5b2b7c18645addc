/*
 * Provides the 2D value types for points, sizes and rectangles. A Rect stores only a Vec2 origin
 * and a Size and works out its other edges on each call, so changing a field leaves nothing stale.
 * Comparison with == is exact on floats, and fuzzyEquals is the tolerant alternative for vectors.
 * Negative sizes are not normalised, while the rectangle functions rely on the minimum edge not
 * exceeding the maximum.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Zero for perpendicular vectors, positive below 90° and negative above: (1, 0) with (-2, 5)
    // gives -2.
    float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    /// Angle of the vector in radians, counter-clockwise from the x axis.
    float angle() const { return std::atan2(y, x); }
    // The tolerance holds for each axis separately, so the accepted area is a square: (0, 0) and
    // (3, 3) match at tolerance 3 although they are about 4.24 apart.
    bool fuzzyEquals(const Vec2& o, float tolerance) const {
        return std::fabs(x - o.x) <= tolerance && std::fabs(y - o.y) <= tolerance;
    }
};

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

/// Axis-aligned rectangle; the origin is the lower-left corner. Edges count as inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width / 2; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height / 2; }
    float getMaxY() const { return origin.y + size.height; }

    // With both edges inside, a point on a shared border belongs to both neighbours: (10, 5) is in
    // {0, 0, 10, 10} and in {10, 0, 10, 10}.
    bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    bool intersectsRect(const Rect& r) const {
        // Looks for a gap on one of the four sides and negates the result. The strict comparisons
        // make touching rectangles intersect: an edge at 10 is not less than one starting at 10.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // An empty rectangle still counts as a point at its origin. Joining {5, 5, 2, 2} with a
    // default Rect gives {0, 0, 7, 7}, so start an accumulation from the first real rectangle.
    Rect unionWithRect(const Rect& r) const {
        float minX = std::min(getMinX(), r.getMinX()), minY = std::min(getMinY(), r.getMinY());
        float maxX = std::max(getMaxX(), r.getMaxX()), maxY = std::max(getMaxY(), r.getMaxY());
        return {minX, minY, maxX - minX, maxY - minY};
    }
    bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

}  // namespace engine
