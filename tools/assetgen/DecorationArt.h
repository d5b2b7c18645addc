#pragma once

#include <cmath>
#include <utility>

#include "Paint.h"

// Small drawing helpers the decoration recipes share.
namespace assetgen::deco {

constexpr double PI = 3.14159265358979323846;

/// A shaded, outlined shape in one colour: the common look of every decoration part.
inline void part(cairo_t* cr, const PathFn& path, Rgb color, double outline, double gloss = 0.35) {
    Look l{color};
    l.outline = outline;
    l.gloss = gloss;
    paintShape(cr, path, l);
}

/// A flat fill without shading or outline, for details laid over a part.
inline void flat(cairo_t* cr, const PathFn& path, Rgb color, double alpha = 1.0) {
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    setColor(cr, color, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

inline void line(cairo_t* cr, double x1, double y1, double x2, double y2, double width, Rgb color,
                 double alpha = 1.0) {
    strokeInk(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, x1, y1);
            cairo_line_to(c, x2, y2);
        },
        width, color, alpha);
}

/// A small white gloss dot, the shine on round and shiny things.
inline void shine(cairo_t* cr, double x, double y, double rx, double ry, double alpha = 0.85) {
    flat(
        cr, [=](cairo_t* c) { ellipsePath(c, x, y, rx, ry); }, pal::WHITE, alpha);
}

/// Outline of a tapering body from a round base at (x1, y1) of radius r to a rounded tip at (x2, y2),
/// bowed sideways by `bend` (a fraction of the length): carrots, horns, feathers.
inline Points taper(double x1, double y1, double x2, double y2, double r, double tip, double bend) {
    double dx = x2 - x1, dy = y2 - y1;
    double len = std::hypot(dx, dy);
    double ux = dx / len, uy = dy / len, nx = -uy, ny = ux;
    Points left, right;
    const int n = 10;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        double off = bend * len * 4 * t * (1 - t);
        double px = x1 + dx * t + nx * off, py = y1 + dy * t + ny * off;
        double w = r * (1 - t) + tip * t;
        left.push_back({px + nx * w, py + ny * w});
        right.push_back({px - nx * w, py - ny * w});
    }
    Points pts;
    pts.push_back({x1 - ux * r * 0.6, y1 - uy * r * 0.6});
    for (auto& p : left) pts.push_back(p);
    pts.push_back({x2 + ux * tip * 0.8, y2 + uy * tip * 0.8});
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(*it);
    return pts;
}

inline PathFn smooth(Points pts) {
    return [pts = std::move(pts)](cairo_t* c) { smoothClosedPath(c, pts); };
}
inline PathFn ellipse(double cx, double cy, double rx, double ry) {
    return [=](cairo_t* c) { ellipsePath(c, cx, cy, rx, ry); };
}
inline PathFn circle(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }
inline PathFn rrect(double x, double y, double w, double h, double r) {
    return [=](cairo_t* c) { roundRectPath(c, x, y, w, h, r); };
}

}  // namespace assetgen::deco
