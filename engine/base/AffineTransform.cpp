/*
 * Holds the longer affine arithmetic: bounding, composing and inverting. The translated, rotated
 * and scaled variants multiply on the right, so the added step acts on a point before the existing
 * transform does.
 */
#include "engine/base/AffineTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// All four corners are needed, since a rotation can make any of them the extreme one. The unit
// square turned by 90° spans x from -1 to 0, giving {-1, 0, 1, 1}.
Rect AffineTransform::apply(const Rect& r) const {
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())), apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::operator*(const AffineTransform& o) const {
    return make(a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty);
}

AffineTransform AffineTransform::translated(float x, float y) const { return *this * make(1, 0, 0, 1, x, y); }

AffineTransform AffineTransform::rotated(float radians) const {
    float s = std::sin(radians), co = std::cos(radians);
    return *this * make(co, s, -s, co, 0, 0);
}

AffineTransform AffineTransform::scaled(float sx, float sy) const { return *this * make(sx, 0, 0, sy, 0, 0); }

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A zero determinant means the plane is flattened and has no inverse; identity is the
    // fallback.
    if (det == 0) return identity();
    float inv = 1.0f / det;
    // The translation is undone in the inverted axes: scale 2 with tx 6 gives scale 0.5 with tx
    // -3.
    return make(d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv);
}

}  // namespace engine
