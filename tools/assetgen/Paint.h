#pragma once

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "Canvas.h"
#include "Rng.h"

namespace assetgen {

struct Rgb {
    double r, g, b;
};

constexpr Rgb hex(uint32_t v) {
    return {((v >> 16) & 0xFF) / 255.0, ((v >> 8) & 0xFF) / 255.0, (v & 0xFF) / 255.0};
}
Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
/// Shades towards the cool ink colour rather than black, so shadows stay wintry.
Rgb darker(Rgb c, double t);
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

/// The one palette every picture draws from.
namespace pal {
constexpr Rgb INK = hex(0x2A3866);
constexpr Rgb WHITE = hex(0xFFFFFF);
constexpr Rgb SNOW = hex(0xF7FAFF);
constexpr Rgb SNOW_SHADE = hex(0xD3E2F4);
constexpr Rgb SNOW_DEEP = hex(0xA8C0E2);
constexpr Rgb SKY_TOP = hex(0x79BFEA);
constexpr Rgb SKY_LOW = hex(0xDDF1FC);
constexpr Rgb ICE = hex(0xBFE3F7);
constexpr Rgb RED = hex(0xE5484D);
constexpr Rgb CHERRY = hex(0xC7343F);
constexpr Rgb ORANGE = hex(0xF39A3D);
constexpr Rgb YELLOW = hex(0xFFCE4A);
constexpr Rgb GOLD = hex(0xF2B33D);
constexpr Rgb GREEN = hex(0x4DB57C);
constexpr Rgb LEAF_GREEN = hex(0x7CC56B);
constexpr Rgb PINE = hex(0x2E8A66);
constexpr Rgb PINE_DARK = hex(0x23705A);
constexpr Rgb BROWN = hex(0x8E5C3C);
constexpr Rgb BROWN_LIGHT = hex(0xC08A5B);
constexpr Rgb WOOD = hex(0xD9A066);
constexpr Rgb BLUE = hex(0x3F97DA);
constexpr Rgb NAVY = hex(0x35549E);
constexpr Rgb TEAL = hex(0x2BB3AE);
constexpr Rgb PURPLE = hex(0x8D6BD3);
constexpr Rgb PINK = hex(0xF08DB7);
constexpr Rgb SLATE = hex(0x7F93B5);
constexpr Rgb CREAM = hex(0xFFF6E4);
}  // namespace pal

using PathFn = std::function<void(cairo_t*)>;

/// How an object is painted: a shaded fill, a soft rim shade and highlight, and an ink outline.
struct Look {
    Rgb fill;
    double outline = 4.0;  // ink line width; 0 for none
    double light = 0.35;   // how much lighter the lit side gets
    double shade = 0.28;   // how much darker the far side gets
    double rim = 0.22;     // strength of the inner shade along the lower right edge
    double gloss = 0.0;    // strength of the glossy spot on the upper left
    Rgb ink = pal::INK;
    Rgb shadeColor{-1, 0, 0};  // when set, the far side turns towards this colour instead of ink
};

struct Box {
    double x1, y1, x2, y2;
    double w() const { return x2 - x1; }
    double h() const { return y2 - y1; }
    double cx() const { return (x1 + x2) * 0.5; }
    double cy() const { return (y1 + y2) * 0.5; }
};
Box pathBox(cairo_t* cr, const PathFn& path);

/// The whole treatment of `Look` for one closed shape.
void paintShape(cairo_t* cr, const PathFn& path, const Look& look);
/// Only the fill and shading of `paintShape`, for shapes whose outline is drawn later or never.
void shadeShape(cairo_t* cr, const PathFn& path, const Look& look);
void strokeInk(cairo_t* cr, const PathFn& path, double width, Rgb ink = pal::INK, double alpha = 1.0);
/// Darkens (or lightens) the band of the shape that the shape moved by (dx, dy) leaves uncovered.
void innerShade(cairo_t* cr, const PathFn& path, double dx, double dy, Rgb color, double alpha);
/// A soft blurred shadow of `path` at an offset, painted below what is drawn next.
void dropShadow(Canvas& canvas, const PathFn& path, double dx, double dy, double radius, double alpha,
                Rgb color = pal::INK);
/// Sparkles and faint blue flecks inside `clip`: the picture-book snow texture.
void snowTexture(cairo_t* cr, const PathFn& clip, Rng& rng, double density, double scale);

// Path builders. All add a closed sub-path to the current path.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r);
void capsulePath(cairo_t* cr, double x1, double y1, double x2, double y2, double radius);
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation,
              double roundness);
void heartPath(cairo_t* cr, double cx, double cy, double size);
/// A closed smooth curve through `points` (Catmull-Rom turned into Bezier segments).
void smoothClosedPath(cairo_t* cr, const std::vector<std::pair<double, double>>& points);
/// Points of a lumpy round blob: an ellipse whose radius wobbles by up to `rough` (a fraction).
using Points = std::vector<std::pair<double, double>>;
Points blobPoints(double cx, double cy, double rx, double ry, int count, double rough, uint64_t seed);

}  // namespace assetgen
