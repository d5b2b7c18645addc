#pragma once

#include <functional>

#include "Canvas.h"
#include "Paint.h"

namespace assetgen {

/// Draws an icon centred on the origin; `s` is the radius of the badge it sits on.
using IconFn = std::function<void(cairo_t* cr, double s, Rgb badge)>;

/// A round sticker button: soft shadow, white rim, shaded disc of `color`, glossy top, and the icon.
/// `pressed` gives the selected look of the same button: darker, the icon pushed in a little.
void badgeButton(Canvas& canvas, Rgb color, bool pressed, const IconFn& icon);

/// Paints an icon part: a white shape whose ink outline shows only outside the union of the parts.
/// Draw every part's `iconOutline` first, then every part's `iconFill`.
void iconOutline(cairo_t* cr, const PathFn& path, double s);
void iconFill(cairo_t* cr, const PathFn& path, double s, Rgb color = pal::WHITE);
/// Outline then fill for a set of parts that form one white glyph.
void iconGlyph(cairo_t* cr, const std::vector<PathFn>& parts, double s, Rgb color = pal::WHITE);

/// A knitted mitten pointing up, thumb on the right when `thumbRight`; fits a box of `size`.
void mitten(Canvas& canvas, double cx, double cy, double size, bool thumbRight, Rgb color);
/// A gloved hand with the index finger pointing up, drawn around (cx, cy) and rotated by `angle`
/// (radians, clockwise). The fingertip lies at distance 0.5 * size above the centre before rotation.
void pointingGlove(Canvas& canvas, double cx, double cy, double size, double angle, Rgb color);
/// A twig from (x1, y1) to (x2, y2) with side shoots; `seed` picks their places.
void twig(Canvas& canvas, double x1, double y1, double x2, double y2, double thickness, int shoots,
          uint64_t seed);
/// An autumn leaf centred on (x, y), its tip pointing at `angle`; `maple` gives a lobed leaf.
void leaf(Canvas& canvas, double x, double y, double length, double angle, Rgb color, bool maple);
/// The home scene's robin whole, in its art space (points, y down, facing right, about 120 x 80 round
/// the origin): `wingLift` raises both wings (radians), `happy` shuts its eyes in a smile.
void drawRobin(cairo_t* cr, double wingLift, bool happy);
/// A six-armed snowflake of radius r.
void snowflake(cairo_t* cr, double cx, double cy, double r, double width, Rgb color, double alpha);

}  // namespace assetgen

namespace assetgen {

/// The look of packed snow: white where the light falls, soft blue in the shade.
Look snowLook(double outline);
/// Paints a snow shape: shading, lumps when `lumps` > 0 (rough, freshly piled snow), sparkle texture and
/// outline. `seed` fixes where the lumps and sparkles go.
void paintSnow(Canvas& canvas, const Points& outline, double lineWidth, int lumps, uint64_t seed);
/// A soft blue-grey shadow ellipse lying on the snow.
void snowShadow(Canvas& canvas, double cx, double cy, double rx, double ry, double alpha);

}  // namespace assetgen

namespace assetgen {

/// A snowy fir standing on (x, groundY), `height` tall; `ink` lets distant trees take a paler line.
void pineTree(Canvas& canvas, double x, double groundY, double height, Rgb ink);
/// A puffy cloud of overlapping balls around (cx, cy), `width` wide.
void cloud(Canvas& canvas, double cx, double cy, double width, uint64_t seed);

}  // namespace assetgen
