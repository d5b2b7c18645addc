/*
 * Draws shaded, outlined and textured shapes through cairo. Outlines travel as PathFn callbacks
 * that append to the current path, because one shape must be replayed several times: to measure
 * it, fill it, clip to it, shift it and stroke it. The painting functions take their proportions
 * from the box that pathBox measures, so shading scales with the shape. The path builders further
 * down supply such outlines and only append subpaths, without clearing or painting. Painting
 * functions wrap their state changes in save and restore, but cairo does not save the current
 * path, so a path the caller has pending is lost.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double PI = 3.14159265358979323846;
}

Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb lighter(Rgb c, double t) { return mix(c, pal::WHITE, t); }
// Blends towards a fixed dark tint instead of black, so even t = 1 keeps some colour.
Rgb darker(Rgb c, double t) { return mix(c, hex(0x1E2550), t); }

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Returns the fill extents in the caller's user space, ignoring any clip and line width. An empty
// path, or one enclosing no area, gives an all-zero box, which callers must expect.
Box pathBox(cairo_t* cr, const PathFn& path) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    Box b{};
    cairo_fill_extents(cr, &b.x1, &b.y1, &b.x2, &b.y2);
    cairo_new_path(cr);
    cairo_restore(cr);
    return b;
}

namespace {

// Fills the part of the clipped shape left uncovered by the shape shifted by (dx, dy), in a few
// thin layers so the band fades softly towards the middle.
void shiftedBand(cairo_t* cr, const PathFn& path, const Box& b, double dx, double dy, Rgb color,
                 double alpha) {
    // Layer k is shifted by k/6 of the full offset. Pixels at the very edge are hit by all six
    // layers and deeper ones by fewer, which makes the fade. Each layer carries alpha / 6, so with
    // alpha 0.6 the edge builds up to 1 - 0.9^6, about 0.47.
    const int layers = 6;
    for (int k = 1; k <= layers; ++k) {
        double f = static_cast<double>(k) / layers;
        cairo_new_path(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        // Under the even-odd rule this rectangle with the shape inside it fills everything except
        // the shape. It reaches one box size past each side, so offsets up to that size keep the
        // shape inside. The path callback must not call cairo_new_path, or the rectangle is
        // dropped.
        cairo_rectangle(cr, b.x1 - b.w(), b.y1 - b.h(), b.w() * 3, b.h() * 3);
        cairo_save(cr);
        cairo_translate(cr, dx * f, dy * f);
        path(cr);
        // Undoes only the translation; the points already added stay where they were placed.
        cairo_restore(cr);
        setColor(cr, color, alpha / layers);
        cairo_fill(cr);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace

void shadeShape(cairo_t* cr, const PathFn& path, const Look& look) {
    Box b = pathBox(cr, path);
    double w = b.w();
    double h = b.h();
    // Also keeps the gloss scaling below from getting a zero factor, which would put the cairo
    // context into an error state.
    if (w <= 0 || h <= 0) return;
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    double fx = b.x1 + 0.36 * w;
    double fy = b.y1 + 0.28 * h;
    cairo_pattern_t* g = cairo_pattern_create_radial(fx, fy, 0, fx, fy, 0.95 * std::max(w, h));
    Rgb lit = lighter(look.fill, look.light);
    // A negative red in shadeColor means no shade colour was chosen, so a darkened fill is used
    // instead. The rim colour follows the same test.
    Rgb far =
        look.shadeColor.r >= 0 ? mix(look.fill, look.shadeColor, look.shade) : darker(look.fill, look.shade);
    cairo_pattern_add_color_stop_rgb(g, 0.0, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(g, 0.5, look.fill.r, look.fill.g, look.fill.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, far.r, far.g, far.b);
    cairo_set_source(cr, g);
    // Keeps the path so that cairo_clip can use it; the clip then confines the bands and the gloss
    // to the shape.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_clip(cr);
    double d = 0.10 * std::min(w, h);
    Rgb rimColor = look.shadeColor.r >= 0 ? look.shadeColor : darker(look.fill, 0.55);
    // Moving the shape up and left uncovers its lower right edge, so the rim falls there; the
    // opposite shift puts the light on the upper left. For a 200 by 100 box d is 10, giving shifts
    // of 10 and 6.
    if (look.rim > 0) shiftedBand(cr, path, b, -d, -d, rimColor, look.rim);
    if (look.light > 0) shiftedBand(cr, path, b, d * 0.6, d * 0.6, pal::WHITE, look.light * 0.5);
    if (look.gloss > 0) {
        cairo_save(cr);
        cairo_translate(cr, b.x1 + 0.33 * w, b.y1 + 0.24 * h);
        cairo_rotate(cr, -0.5);
        // Turns the unit circle into a tilted ellipse; a 200 by 100 box gives radii 52 and 14. The
        // source is set while this matrix is active, so the gradient stretches with it and reaches
        // zero at the ellipse's edge.
        cairo_scale(cr, 0.26 * w, 0.14 * h);
        cairo_pattern_t* s = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(s, 0.0, 1, 1, 1, look.gloss);
        cairo_pattern_add_color_stop_rgba(s, 0.6, 1, 1, 1, look.gloss * 0.5);
        cairo_pattern_add_color_stop_rgba(s, 1.0, 1, 1, 1, 0);
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_set_source(cr, s);
        cairo_fill(cr);
        cairo_pattern_destroy(s);
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// The stroke is centred on the path, so half the width lies outside the shape.
void strokeInk(cairo_t* cr, const PathFn& path, double width, Rgb ink, double alpha) {
    if (width <= 0) return;
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, ink, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Ink goes last, since the fill would cover the inner half of the line. A path without area gets
// no shading but is still inked.
void paintShape(cairo_t* cr, const PathFn& path, const Look& look) {
    shadeShape(cr, path, look);
    strokeInk(cr, path, look.outline, look.ink);
}

void dropShadow(Canvas& canvas, const PathFn& path, double dx, double dy, double radius, double alpha,
                Rgb color) {
    Canvas tmp(canvas.width(), canvas.height());
    cairo_matrix_t m;
    cairo_get_matrix(canvas.cr(), &m);
    // Copies the transform so the path lands on the same pixels in the temporary canvas as it
    // would in the target.
    cairo_set_matrix(tmp.cr(), &m);
    path(tmp.cr());
    setColor(tmp.cr(), color);
    cairo_fill(tmp.cr());
    tmp.blur(radius);
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // The temporary surface is already in device pixels, so it must not be transformed again. This
    // also makes dx and dy pixel offsets, unaffected by the caller's scale or rotation.
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, tmp.surface(), dx, dy);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void snowTexture(cairo_t* cr, const PathFn& clip, Rng& rng, double density, double scale) {
    Box b = pathBox(cr, clip);
    cairo_save(cr);
    cairo_new_path(cr);
    clip(cr);
    cairo_clip(cr);
    // Counts specks by the bounding box, not the shape: density 5 on a 200 by 100 box gives 100,
    // and those outside the outline are clipped away. A result below 1 draws none.
    int count = static_cast<int>(density * b.w() * b.h() / 1000.0);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(b.x1, b.x2);
        double y = rng.range(b.y1, b.y2);
        double r = scale * rng.range(0.5, 1.6);
        cairo_new_path(cr);
        // Both branches make one more call to rng, so each speck uses five. Changing the number or
        // order of calls changes the texture and whatever the caller draws from rng afterwards.
        if (rng.unit() < 0.62) {
            setColor(cr, pal::SNOW_DEEP, rng.range(0.16, 0.32));
            cairo_arc(cr, x, y, r, 0, 2 * PI);
            cairo_fill(cr);
        } else {
            setColor(cr, pal::WHITE, rng.range(0.7, 1.0));
            cairo_arc(cr, x, y, r * 0.9, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

// The scale is undone before returning, so a later stroke has even width. Both radii must be
// nonzero, as cairo rejects a singular matrix.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so corners cannot overlap: 100 by 20 with r = 30
    // uses 10.
    r = std::min(r, std::min(w, h) * 0.5);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

// Two half circles facing away from each other; cairo_arc joins them with the straight sides. If
// both ends coincide, atan2 gives 0 and the result is a full circle.
void capsulePath(cairo_t* cr, double x1, double y1, double x2, double y2, double radius) {
    double a = std::atan2(y2 - y1, x2 - x1);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x2, y2, radius, a - PI / 2, a + PI / 2);
    cairo_arc(cr, x1, y1, radius, a + PI / 2, a + 3 * PI / 2);
    cairo_close_path(cr);
}

namespace {

void roundedPolygon(cairo_t* cr, const Points& pts, double roundness) {
    size_t n = pts.size();
    if (n < 3) return;
    auto lerp = [](std::pair<double, double> a, std::pair<double, double> b, double t) {
        return std::pair<double, double>{a.first + (b.first - a.first) * t,
                                         a.second + (b.second - a.second) * t};
    };
    cairo_new_sub_path(cr);
    for (size_t i = 0; i < n; ++i) {
        auto prev = pts[(i + n - 1) % n];
        auto cur = pts[i];
        auto next = pts[(i + 1) % n];
        auto a = lerp(cur, prev, roundness);
        auto b = lerp(cur, next, roundness);
        if (i == 0)
            cairo_move_to(cr, a.first, a.second);
        else
            cairo_line_to(cr, a.first, a.second);
        // Control points two thirds of the way to the corner make this cubic equal to a quadratic
        // curve with the corner as its control point.
        cairo_curve_to(cr, (a.first + 2 * cur.first) / 3, (a.second + 2 * cur.second) / 3,
                       (b.first + 2 * cur.first) / 3, (b.second + 2 * cur.second) / 3, b.first, b.second);
    }
    cairo_close_path(cr);
}

}  // namespace

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation,
              double roundness) {
    Points pts;
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn points the first outer tip upwards at rotation 0. Five points
        // give ten vertices, 36 degrees apart.
        double a = rotation - PI / 2 + PI * i / points;
        double r = i % 2 == 0 ? outer : inner;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    roundedPolygon(cr, pts, roundness);
}

// Runs from the bottom tip up the left side to the notch, then mirrors back down the right. With s
// = 100 the heart is 104 wide, its tip 45 below cy and its notch 24 above.
void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx - 0.1 * s, cy + 0.33 * s, cx - 0.52 * s, cy + 0.1 * s, cx - 0.52 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx - 0.52 * s, cy - 0.44 * s, cx - 0.12 * s, cy - 0.52 * s, cx, cy - 0.24 * s);
    cairo_curve_to(cr, cx + 0.12 * s, cy - 0.52 * s, cx + 0.52 * s, cy - 0.44 * s, cx + 0.52 * s,
                   cy - 0.15 * s);
    cairo_curve_to(cr, cx + 0.52 * s, cy + 0.1 * s, cx + 0.1 * s, cy + 0.33 * s, cx, cy + 0.45 * s);
    cairo_close_path(cr);
}

// A closed Catmull-Rom spline that passes through every point. Each control point lies a sixth of
// the distance between the point's two neighbours away, so adjoining segments share a tangent and
// meet without a kink.
void smoothClosedPath(cairo_t* cr, const Points& p) {
    size_t n = p.size();
    if (n < 3) return;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 0; i < n; ++i) {
        auto p0 = p[(i + n - 1) % n];
        auto p1 = p[i];
        auto p2 = p[(i + 1) % n];
        auto p3 = p[(i + 2) % n];
        cairo_curve_to(cr, p1.first + (p2.first - p0.first) / 6, p1.second + (p2.second - p0.second) / 6,
                       p2.first - (p3.first - p1.first) / 6, p2.second - (p3.second - p1.second) / 6,
                       p2.first, p2.second);
    }
    cairo_close_path(cr);
}

Points blobPoints(double cx, double cy, double rx, double ry, int count, double rough, uint64_t seed) {
    Rng rng(seed);
    double ph1 = rng.range(0, 2 * PI), ph2 = rng.range(0, 2 * PI), ph3 = rng.range(0, 2 * PI);
    Points pts;
    for (int i = 0; i < count; ++i) {
        double a = 2 * PI * i / count;
        // Whole-number frequencies make the wave meet itself after a full turn. The weights add up
        // to 1, so wobble stays within -1 to 1.
        double wobble =
            0.45 * std::sin(3 * a + ph1) + 0.35 * std::sin(5 * a + ph2) + 0.2 * std::sin(7 * a + ph3);
        double f = 1 + rough * (0.6 * wobble + 0.4 * rng.signedUnit());
        pts.push_back({cx + rx * f * std::cos(a), cy + ry * f * std::sin(a)});
    }
    return pts;
}

}  // namespace assetgen

namespace assetgen {

void innerShade(cairo_t* cr, const PathFn& path, double dx, double dy, Rgb color, double alpha) {
    // Measured before clipping, as pathBox clears the path. The clip is essential because
    // shiftedBand paints well beyond the shape; the shade appears on the side opposite to (dx,
    // dy).
    Box b = pathBox(cr, path);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_clip(cr);
    shiftedBand(cr, path, b, dx, dy, color, alpha);
    cairo_restore(cr);
}

}  // namespace assetgen
