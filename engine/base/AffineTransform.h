#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// 2D affine transform: x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        AffineTransform t;
        t.a = a;
        t.b = b;
        t.c = c;
        t.d = d;
        t.tx = tx;
        t.ty = ty;
        return t;
    }

    Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Size applyToSize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    /// Bounding rectangle of the four transformed corners.
    Rect apply(const Rect& r) const;

    /// this applied after `other`: result(p) = this(other(p)).
    AffineTransform operator*(const AffineTransform& other) const;
    AffineTransform translated(float x, float y) const;  // this · translate(x, y)
    AffineTransform rotated(float radians) const;        // this · rotate(radians), counter-clockwise
    AffineTransform scaled(float sx, float sy) const;    // this · scale(sx, sy)
    AffineTransform inverted() const;

    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
};

}  // namespace engine
