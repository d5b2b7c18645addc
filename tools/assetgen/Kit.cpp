/*
 * Draws shared pictures with cairo: button faces, icon parts, gloves, twigs, leaves, snowflakes,
 * snow masses, pine trees and clouds. Shapes are mostly callbacks that add a path to a context,
 * because one outline is replayed for shadow, ink, shading and clip. Painting runs from back to
 * front, so later parts hide the joins of earlier ones and statement order matters. A Look carries
 * the shading settings, with snowLook as the common base for snow surfaces. The twig, snow and
 * cloud routines draw random numbers in sequence from a seed, so an added draw changes those after
 * it.
 */
#include "Kit.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double PI = 3.14159265358979323846;
}

// Fits a round button into the smaller side of the canvas and draws it raised or pressed. Pressing
// removes the drop shadow, rim and gloss, darkens the disc, shades its inside edge and moves the
// icon down.
void badgeButton(Canvas& canvas, Rgb color, bool pressed, const IconFn& icon) {
    cairo_t* cr = canvas.cr();
    double size = std::min(canvas.width(), canvas.height());
    double cx = canvas.width() * 0.5;
    double cy = canvas.height() * 0.5 - size * 0.015;
    // Leaves a margin for the shadow. On a 200 px square, cy is 97 and R is 89, so the button
    // spans y 8 to 186, with the wider gap below, where the shadow falls.
    double R = size * 0.5 - std::max(3.0, size * 0.055);
    double lw = std::max(2.0, R * 0.065);
    Rgb disc = pressed ? darker(color, 0.16) : color;
    auto outer = [&](cairo_t* c) { ellipsePath(c, cx, cy, R, R); };
    auto inner = [&](cairo_t* c) { ellipsePath(c, cx, cy, R * 0.84, R * 0.84); };
    if (!pressed) dropShadow(canvas, outer, 0, R * 0.07, R * 0.09, 0.35);
    cairo_new_path(cr);
    outer(cr);
    setColor(cr, lighter(pal::SNOW_SHADE, 0.4));
    cairo_fill(cr);
    innerShade(cr, outer, 0, -R * 0.06, pal::SNOW_DEEP, 0.6);
    Look look{disc};
    // The outline is switched off here and stroked at the end, so that the pressed shade, which
    // comes in between, cannot cover it.
    look.outline = 0;
    look.light = pressed ? 0.12 : 0.32;
    look.shade = pressed ? 0.12 : 0.25;
    look.rim = pressed ? 0.0 : 0.3;
    look.gloss = pressed ? 0.0 : 0.55;
    shadeShape(cr, inner, look);
    if (pressed) innerShade(cr, inner, 0, R * 0.12, darker(disc, 0.5), 0.45);
    strokeInk(cr, inner, lw * 0.55, darker(disc, 0.45), 0.8);
    strokeInk(cr, outer, lw);
    cairo_save(cr);
    // Icons draw around 0,0 as the button's centre and receive the inner disc's radius and colour.
    // The offset and scale of a pressed button end with the restore.
    cairo_translate(cr, cx, cy + (pressed ? R * 0.04 : 0));
    if (pressed) cairo_scale(cr, 0.94, 0.94);
    icon(cr, R * 0.84, disc);
    cairo_restore(cr);
}

void iconOutline(cairo_t* cr, const PathFn& path, double s) { strokeInk(cr, path, s * 0.13, pal::INK, 0.92); }

void iconFill(cairo_t* cr, const PathFn& path, double s, Rgb color) {
    Box b = pathBox(cr, path);
    cairo_save(cr);
    cairo_new_path(cr);
    path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, b.y1, 0, b.y2);
    // The two mixes act as a switch on brightness. Channels summing above 2.9, where pure white is
    // 3, fade at the foot towards SNOW_SHADE; other colours fade to a darker tone of themselves.
    // So 1, 1, 0.95 counts as white, and 1, 1, 0.8 does not.
    Rgb low = mix(color, pal::SNOW_SHADE, color.r + color.g + color.b > 2.9 ? 0.9 : 0.0);
    low = mix(low, darker(color, 0.2), color.r + color.g + color.b > 2.9 ? 0.0 : 1.0);
    cairo_pattern_add_color_stop_rgb(g, 0.0, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(g, 0.55, color.r, color.g, color.b);
    cairo_pattern_add_color_stop_rgb(g, 1.0, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    (void)s;
}

// Strokes all parts before filling any, so the fills cover the ink where parts overlap and the
// glyph reads as one silhouette. Doing both part by part would leave ink lines across the joints.
void iconGlyph(cairo_t* cr, const std::vector<PathFn>& parts, double s, Rgb color) {
    for (const auto& p : parts) iconOutline(cr, p, s);
    for (const auto& p : parts) iconFill(cr, p, s, color);
}

// Works in units of size around cx, cy, so the numbers below are fractions of the mitten. A
// negative x scale mirrors it to put the thumb on the left. size must not be zero: it is a
// divisor, and cairo rejects a scale of zero.
void mitten(Canvas& canvas, double cx, double cy, double size, bool thumbRight, Rgb color) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, thumbRight ? size : -size, size);
    // Divided by size because the context is scaled: at size 150 this is 0.03 units, which comes
    // out as 4.5 px again.
    double lw = 4.5 / size;
    auto thumb = [](cairo_t* c) {
        smoothClosedPath(
            c, {{0.12, 0.06}, {0.19, -0.1}, {0.3, -0.2}, {0.4, -0.15}, {0.38, -0.01}, {0.26, 0.13}});
    };
    auto body = [](cairo_t* c) {
        smoothClosedPath(c, {{-0.25, 0.2},
                             {-0.3, -0.04},
                             {-0.27, -0.29},
                             {-0.13, -0.45},
                             {0.05, -0.46},
                             {0.18, -0.35},
                             {0.22, -0.14},
                             {0.21, 0.2}});
    };
    auto cuff = [](cairo_t* c) { roundRectPath(c, -0.31, 0.15, 0.56, 0.29, 0.09); };
    dropShadow(canvas, body, size * 0.02, size * 0.035, size * 0.04, 0.25);
    Look knit{color};
    knit.outline = lw;
    knit.gloss = 0.15;
    // Thumb first, so that the body hides its root. The cuff comes later still and covers the
    // body's lower edge.
    paintShape(cr, thumb, knit);
    paintShape(cr, body, knit);
    // A white band of knitted stitches across the back of the hand.
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 0.035);
    setColor(cr, pal::WHITE, 0.95);
    for (int row = 0; row < 2; ++row) {
        double y = -0.02 + row * 0.08;
        cairo_new_path(cr);
        for (int i = 0; i <= 12; ++i) {
            double x = -0.32 + i * 0.05;
            double yy = y + (i % 2 == 0 ? -0.022 : 0.022);
            if (i == 0)
                cairo_move_to(cr, x, yy);
            else
                cairo_line_to(cr, x, yy);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    heartPath(cr, -0.04, -0.25, 0.17);
    setColor(cr, pal::WHITE, 0.95);
    cairo_fill(cr);
    cairo_restore(cr);
    Look band{pal::SNOW};
    band.outline = lw;
    band.rim = 0.3;
    paintShape(cr, cuff, band);
    cairo_set_line_width(cr, 0.022);
    setColor(cr, pal::SNOW_DEEP, 0.9);
    for (int i = 1; i < 7; ++i) {
        double x = -0.31 + i * 0.08;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0.2);
        cairo_line_to(cr, x, 0.39);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Uses units of size like mitten, with the finger pointing up at angle 0; positive angles turn it
// clockwise, as y points down. size must not be zero.
void pointingGlove(Canvas& canvas, double cx, double cy, double size, double angle, Rgb color) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, size, size);
    double lw = 4.2 / size;
    auto finger = [](cairo_t* c) { capsulePath(c, -0.1, -0.06, -0.1, -0.41, 0.085); };
    auto palm = [](cairo_t* c) { roundRectPath(c, -0.24, -0.13, 0.44, 0.38, 0.13); };
    auto thumb = [](cairo_t* c) { capsulePath(c, -0.17, 0.1, -0.31, -0.05, 0.068); };
    auto cuff = [](cairo_t* c) { roundRectPath(c, -0.24, 0.19, 0.47, 0.24, 0.08); };
    // Joins the pieces into one silhouette for the shadow; separate shadows would darken where
    // pieces overlap.
    auto all = [&](cairo_t* c) {
        finger(c);
        palm(c);
        thumb(c);
        cuff(c);
    };
    dropShadow(canvas, all, size * 0.03, size * 0.05, size * 0.035, 0.16);
    Look knit{color};
    knit.outline = lw;
    knit.gloss = 0.2;
    paintShape(cr, thumb, knit);
    paintShape(cr, finger, knit);
    paintShape(cr, palm, knit);
    // Three curled fingers, stacked knuckles on the palm's far side.
    for (int i = 0; i < 3; ++i) {
        double y = -0.07 + i * 0.095;
        Look curl{color};
        curl.outline = lw * 0.85;
        curl.light = 0.25;
        paintShape(
            cr, [=](cairo_t* c) { capsulePath(c, 0.0, y, 0.21, y, 0.052); }, curl);
    }
    Look band{pal::SNOW};
    band.outline = lw;
    band.rim = 0.3;
    paintShape(cr, cuff, band);
    cairo_set_line_width(cr, 0.022);
    setColor(cr, pal::SNOW_DEEP, 0.9);
    for (int i = 1; i < 6; ++i) {
        double x = -0.24 + i * 0.078;
        cairo_new_path(cr);
        cairo_move_to(cr, x, 0.24);
        cairo_line_to(cr, x, 0.38);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

namespace {

// A tapered, gently bent branch from a to b: thick at a, `tip` times as thick at b.
Points branchOutline(double x1, double y1, double x2, double y2, double thick, double tip, double bend) {
    double dx = x2 - x1, dy = y2 - y1;
    // The two ends must differ: len divides the direction and the normal, and a zero length would
    // turn the outline into NaN.
    double len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    const int n = 8;
    Points left, right;
    for (int i = 0; i <= n; ++i) {
        double t = static_cast<double>(i) / n;
        // The factor 4t(1 - t) is 0 at both ends and 1 halfway, so bend is the largest sideways
        // shift as a share of the length: 0.05 on a 200 px branch moves the middle by 10 px.
        double off = bend * len * 4 * t * (1 - t);
        double px = x1 + dx * t + nx * off, py = y1 + dy * t + ny * off;
        // Half the width at t. With thick 20 and tip 0.45 it falls from 10 at the start to 7.25
        // halfway and 4.5 at the end.
        double w = thick * 0.5 * (1 - (1 - tip) * t);
        left.push_back({px + nx * w, py + ny * w});
        right.push_back({px - nx * w, py - ny * w});
    }
    Points pts;
    pts.push_back({x1 - dx / len * thick * 0.35, y1 - dy / len * thick * 0.35});
    for (auto& p : left) pts.push_back(p);
    pts.push_back({x2 + dx / len * thick * tip * 0.45, y2 + dy / len * thick * tip * 0.45});
    // The right side goes in backwards so that the points run once round the branch; in forward
    // order the outline would cross itself.
    for (auto it = right.rbegin(); it != right.rend(); ++it) pts.push_back(*it);
    return pts;
}

}  // namespace

// Grows a main stem from x1, y1 to x2, y2 with shoots on alternating sides, all kept as outlines
// in parts, where index 0 is the stem. The ends must differ because the length is a divisor.
void twig(Canvas& canvas, double x1, double y1, double x2, double y2, double thickness, int shoots,
          uint64_t seed) {
    cairo_t* cr = canvas.cr();
    Rng rng(seed);
    double len = std::hypot(x2 - x1, y2 - y1);
    double ux = (x2 - x1) / len, uy = (y2 - y1) / len;
    double bend = rng.range(-0.05, 0.05);
    std::vector<Points> parts;
    parts.push_back(branchOutline(x1, y1, x2, y2, thickness, 0.45, bend));
    double side = rng.unit() < 0.5 ? 1 : -1;
    for (int i = 0; i < shoots; ++i) {
        double t = rng.range(0.3, 0.75);
        // Finds the point on the bent centre line by the same formula branchOutline uses. If the
        // bend changes in one place it must change in the other, or shoots come away from the
        // stem.
        double off = bend * len * 4 * t * (1 - t);
        double px = x1 + (x2 - x1) * t - uy * off, py = y1 + (y2 - y1) * t + ux * off;
        double a = std::atan2(uy, ux) + side * rng.range(0.5, 0.85);
        double l = len * rng.range(0.22, 0.34);
        double w = thickness * (1 - 0.55 * t) * 0.7;
        // Starts the shoot 0.3 of its width behind the attachment point, so its rounded base is
        // buried in the stem.
        parts.push_back(branchOutline(px - std::cos(a) * w * 0.3, py - std::sin(a) * w * 0.3,
                                      px + std::cos(a) * l, py + std::sin(a) * l, w, 0.45,
                                      rng.range(-0.08, 0.08)));
        side = -side;
    }
    auto all = [&](cairo_t* c) {
        for (auto& p : parts) smoothClosedPath(c, p);
    };
    dropShadow(canvas, all, thickness * 0.12, thickness * 0.22, thickness * 0.25, 0.22);
    double lw = std::max(3.0, thickness * 0.2);
    // Inks all branches before any is filled. The fills hide the inner half of each stroke, so lw
    // remains of the doubled width and no line crosses the forks.
    for (auto& p : parts)
        strokeInk(
            cr, [&](cairo_t* c) { smoothClosedPath(c, p); }, lw * 2);
    for (auto& p : parts) {
        Look bark{pal::BROWN};
        bark.outline = 0;
        bark.light = 0.3;
        shadeShape(
            cr, [&](cairo_t* c) { smoothClosedPath(c, p); }, bark);
    }
    // Bark lines along the main stem.
    cairo_save(cr);
    cairo_new_path(cr);
    smoothClosedPath(cr, parts[0]);
    cairo_clip(cr);
    cairo_set_line_width(cr, lw * 0.6);
    setColor(cr, darker(pal::BROWN, 0.45), 0.6);
    for (int i = 0; i < 4; ++i) {
        double t = 0.15 + 0.2 * i + rng.range(-0.04, 0.04);
        double px = x1 + (x2 - x1) * t, py = y1 + (y2 - y1) * t;
        double o = thickness * rng.range(-0.15, 0.15);
        double l = len * 0.07;
        cairo_new_path(cr);
        cairo_move_to(cr, px - uy * o - ux * l, py + ux * o - uy * l);
        cairo_line_to(cr, px - uy * o + ux * l, py + ux * o + uy * l);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // The cut end shows light wood.
    cairo_save(cr);
    // Painted last, over the stem's end. After the turn x runs along the twig, so the ellipse is
    // narrow lengthwise and wide across, like a round cut seen at a slant.
    cairo_translate(cr, x1 + ux * thickness * 0.05, y1 + uy * thickness * 0.05);
    cairo_rotate(cr, std::atan2(uy, ux));
    Look cut{pal::WOOD};
    cut.outline = lw * 0.9;
    cut.rim = 0.1;
    paintShape(
        cr, [&](cairo_t* c) { ellipsePath(c, 0, 0, thickness * 0.2, thickness * 0.42); }, cut);
    cairo_restore(cr);
}

// Draws along +x from the stem, with sizes as shares of L. The two kinds differ in blade path,
// stem position and veins, and share the shadow, ink and shading steps.
void leaf(Canvas& canvas, double x, double y, double L, double angle, Rgb color, bool maple) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    // Shifts the drawing so that x, y falls near the leaf's middle and the rotation turns it
    // there; for a maple it is exactly c0, the centre the lobes radiate from.
    cairo_translate(cr, (maple ? -0.46 : -0.42) * L, 0);
    double lw = std::max(3.0, L * 0.045);
    PathFn blade;
    if (maple) {
        // Five lobes, each with a pointed tip and a tooth on either side, round from the stem.
        const double lobeAngle[] = {-1.8, -0.92, 0, 0.92, 1.8};
        const double lobeLength[] = {0.34, 0.5, 0.56, 0.5, 0.34};
        double c0 = 0.46 * L;
        auto polar = [&](double a, double r) {
            return std::pair<double, double>{c0 + std::cos(a) * r * L, std::sin(a) * r * L};
        };
        Points pts;
        pts.push_back(polar(PI, 0.16));
        for (int i = 0; i < 5; ++i) {
            double a = lobeAngle[i], R = lobeLength[i];
            // Traces one lobe as tooth, dip, tip, dip, tooth. The middle one has its tip at 0.56,
            // teeth at 0.448 and dips at about 0.403 of L. Notches at 0.24 separate the lobes, so
            // the outline has 30 points.
            pts.push_back(polar(a - 0.36, R * 0.8));
            pts.push_back(polar(a - 0.16, R * 0.72));
            pts.push_back(polar(a, R));
            pts.push_back(polar(a + 0.16, R * 0.72));
            pts.push_back(polar(a + 0.36, R * 0.8));
            if (i < 4) pts.push_back(polar((a + lobeAngle[i + 1]) * 0.5, 0.24));
        }
        // Copies pts, since this callback is used after the block that owns them has ended; a
        // reference would dangle.
        blade = [pts](cairo_t* c) {
            // Slightly rounded tips keep the leaf friendly.
            cairo_new_sub_path(c);
            const Points& p = pts;
            size_t n = p.size();
            for (size_t i = 0; i < n; ++i) {
                // Adding n before subtracting keeps the unsigned index from wrapping below zero:
                // for i = 0 and n = 30 it picks point 29.
                auto prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
                double k = 0.22;
                std::pair<double, double> a{cur.first + (prev.first - cur.first) * k,
                                            cur.second + (prev.second - cur.second) * k};
                std::pair<double, double> b{cur.first + (next.first - cur.first) * k,
                                            cur.second + (next.second - cur.second) * k};
                if (i == 0)
                    cairo_move_to(c, a.first, a.second);
                else
                    cairo_line_to(c, a.first, a.second);
                cairo_curve_to(c, cur.first, cur.second, cur.first, cur.second, b.first, b.second);
            }
            cairo_close_path(c);
        };
    } else {
        blade = [L](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 0.02 * L, 0);
            cairo_curve_to(c, 0.25 * L, -0.42 * L, 0.72 * L, -0.36 * L, L, -0.02 * L);
            cairo_curve_to(c, 0.74 * L, 0.3 * L, 0.3 * L, 0.4 * L, 0.02 * L, 0);
            cairo_close_path(c);
        };
    }
    // Both stems end a little inside the blade, whose fill is painted later and hides the join.
    double stemStart = maple ? 0.06 : -0.16, stemEnd = maple ? 0.34 : 0.08;
    auto stem = [=](cairo_t* c) {
        capsulePath(c, stemStart * L, 0.03 * L, stemEnd * L, 0, (maple ? 0.035 : 0.028) * L);
    };
    auto all = [&](cairo_t* c) {
        blade(c);
        stem(c);
    };
    dropShadow(canvas, all, L * 0.02, L * 0.04, L * 0.04, 0.22);
    strokeInk(cr, stem, lw * 2);
    strokeInk(cr, blade, lw * 2);
    Look look{darker(color, 0.2)};
    look.outline = 0;
    shadeShape(cr, stem, look);
    Look face{color};
    face.outline = 0;
    face.gloss = 0.25;
    shadeShape(cr, blade, face);
    // Veins.
    cairo_save(cr);
    cairo_new_path(cr);
    blade(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, lw * 0.55);
    setColor(cr, darker(color, 0.4), 0.7);
    if (maple) {
        double c0 = 0.46 * L;
        // Repeats the angles of lobeAngle, so the veins point at the lobe tips; change the two
        // together. The lengths are 0.1 to 0.12 shorter than the lobes, which stops the veins
        // before the tips.
        const double tips[] = {-1.8, -0.92, 0, 0.92, 1.8};
        const double lens[] = {0.24, 0.38, 0.44, 0.38, 0.24};
        for (int k = 0; k < 5; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, c0 - 0.1 * L, 0);
            cairo_line_to(cr, c0 + std::cos(tips[k]) * lens[k] * L, std::sin(tips[k]) * lens[k] * L);
            cairo_stroke(cr);
        }
    } else {
        cairo_new_path(cr);
        cairo_move_to(cr, 0.05 * L, 0);
        cairo_curve_to(cr, 0.4 * L, -0.03 * L, 0.7 * L, -0.03 * L, 0.92 * L, -0.02 * L);
        cairo_stroke(cr);
        for (int i = 1; i <= 3; ++i) {
            double t = 0.2 * i + 0.05;
            for (int s = -1; s <= 1; s += 2) {
                cairo_new_path(cr);
                cairo_move_to(cr, t * L, -0.02 * L);
                cairo_line_to(cr, (t + 0.16) * L, s * 0.2 * L * (1 - t * 0.6) - 0.02 * L);
                cairo_stroke(cr);
            }
        }
    }
    cairo_restore(cr);
    cairo_restore(cr);
}

// Draws six arms 60 degrees apart, the first pointing up. An arm and its two barbs form one path
// and one stroke, so a translucent colour does not build up where they meet.
void snowflake(cairo_t* cr, double cx, double cy, double r, double width, Rgb color, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color, alpha);
    for (int i = 0; i < 6; ++i) {
        double a = PI / 3 * i - PI / 2;
        double ca = std::cos(a), sa = std::sin(a);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, ca * r, sa * r);
        for (int s = -1; s <= 1; s += 2) {
            double b = a + s * 0.75;
            double bx = ca * r * 0.55, by = sa * r * 0.55;
            cairo_move_to(cr, bx, by);
            cairo_line_to(cr, bx + std::cos(b) * r * 0.32, by + std::sin(b) * r * 0.32);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace assetgen

namespace assetgen {

// Base shading for snow. Callers adjust the returned copy, and pass 0 where the outline is left
// out or inked separately.
Look snowLook(double outline) {
    Look l{mix(pal::SNOW, pal::SNOW_SHADE, 0.3)};
    l.outline = outline;
    l.light = 0.9;
    l.shade = 0.8;
    l.shadeColor = pal::SNOW_DEEP;
    l.rim = 0.55;
    return l;
}

// Shades the body, adds clipped lumps, then texture, and inks the outline last so that nothing
// covers it. One generator serves lumps and texture, so changing the number of lumps also alters
// the texture. Zero or fewer lumps skips that stage.
void paintSnow(Canvas& canvas, const Points& outline, double lw, int lumps, uint64_t seed) {
    cairo_t* cr = canvas.cr();
    auto shape = [&outline](cairo_t* c) { smoothClosedPath(c, outline); };
    Look look = snowLook(lw);
    shadeShape(cr, shape, look);
    Box b = pathBox(cr, shape);
    Rng rng(seed);
    if (lumps > 0) {
        cairo_save(cr);
        cairo_new_path(cr);
        shape(cr);
        cairo_clip(cr);
        double scale = std::min(b.w(), b.h());
        for (int i = 0; i < lumps; ++i) {
            // Lumps sit mostly towards the rim, where piled snow breaks up.
            double a = rng.range(0, 2 * PI);
            double d = std::sqrt(rng.range(0.15, 0.85));
            double x = b.cx() + std::cos(a) * d * b.w() * 0.42;
            double y = b.cy() + std::sin(a) * d * b.h() * 0.42;
            double r = scale * rng.range(0.06, 0.13);
            Points p = blobPoints(x, y, r, r * rng.range(0.7, 0.95), 9, 0.12, rng.next());
            auto lump = [&p](cairo_t* c) { smoothClosedPath(c, p); };
            Look l = snowLook(0);
            l.light = 0.5;
            l.rim = 0.35;
            shadeShape(cr, lump, l);
            // A short shade stroke under each lump reads as a crease in the snow.
            cairo_save(cr);
            cairo_new_path(cr);
            // Angles grow clockwise with y pointing down, so this arc covers the lump's lower
            // side.
            cairo_arc(cr, x, y, r * 0.98, 0.15 * PI, 0.85 * PI);
            cairo_set_line_width(cr, std::max(1.5, lw * 0.55));
            setColor(cr, pal::SNOW_DEEP, 0.75);
            cairo_stroke(cr);
            cairo_restore(cr);
        }
        cairo_restore(cr);
    }
    snowTexture(cr, shape, rng, 0.5, std::max(1.0, lw * 0.35));
    strokeInk(cr, shape, lw);
}

void snowShadow(Canvas& canvas, double cx, double cy, double rx, double ry, double alpha) {
    dropShadow(
        canvas, [=](cairo_t* c) { ellipsePath(c, cx, cy, rx, ry); }, 0, 0, ry * 0.6, alpha,
        mix(pal::SNOW_DEEP, pal::INK, 0.35));
}

}  // namespace assetgen

namespace assetgen {

// Stacks the tree from the trunk up, each higher tier covering the apex of the one below. groundY
// is the foot of the trunk, and ink colours the outlines of the wood, the needles and the snow.
void pineTree(Canvas& canvas, double x, double groundY, double height, Rgb ink) {
    cairo_t* cr = canvas.cr();
    double lw = std::max(2.0, height * 0.022);
    double trunkW = height * 0.1;
    auto trunk = [=](cairo_t* c) {
        roundRectPath(c, x - trunkW / 2, groundY - height * 0.16, trunkW, height * 0.16, trunkW * 0.2);
    };
    Look bark{pal::BROWN};
    bark.outline = lw;
    bark.ink = ink;
    paintShape(cr, trunk, bark);
    const int tiers = 3;
    for (int i = 0; i < tiers; ++i) {
        double t = static_cast<double>(i) / tiers;
        // From the ground, in shares of height, the tiers span 0.12 to 0.62, 0.39 to 0.81 and 0.66
        // to 1.0, so the last apex lies exactly height above groundY. The half widths are 0.36,
        // 0.27 and 0.18.
        double base = groundY - height * (0.12 + 0.27 * i);
        double top = base - height * (0.5 - 0.08 * i);
        double half = height * (0.36 - 0.09 * i);
        auto tier = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, x, top);
            cairo_curve_to(c, x + half * 0.35, top + (base - top) * 0.35, x + half * 0.8,
                           base - (base - top) * 0.2, x + half, base - height * 0.015);
            cairo_curve_to(c, x + half * 0.6, base + height * 0.03, x - half * 0.6, base + height * 0.03,
                           x - half, base - height * 0.015);
            cairo_curve_to(c, x - half * 0.8, base - (base - top) * 0.2, x - half * 0.35,
                           top + (base - top) * 0.35, x, top);
            cairo_close_path(c);
        };
        Look needles{mix(pal::PINE, pal::GREEN, 0.25 * t)};
        needles.outline = lw;
        needles.ink = ink;
        needles.gloss = 0.0;
        paintShape(cr, tier, needles);
        // Snow lying on the tier: a wavy white cap hugging its upper edge.
        double capY = top + (base - top) * 0.55;
        auto cap = [=](cairo_t* c) {
            double capHalf = half * 0.55;
            cairo_new_sub_path(c);
            cairo_move_to(c, x, top - lw * 0.3);
            cairo_curve_to(c, x + capHalf * 0.45, top + (capY - top) * 0.4, x + capHalf * 0.9,
                           capY - (capY - top) * 0.3, x + capHalf * 1.02, capY);
            cairo_curve_to(c, x + capHalf * 0.7, capY + height * 0.05, x + capHalf * 0.45,
                           capY - height * 0.01, x + capHalf * 0.2, capY + height * 0.03);
            cairo_curve_to(c, x, capY + height * 0.06, x - capHalf * 0.3, capY - height * 0.01,
                           x - capHalf * 0.55, capY + height * 0.035);
            cairo_curve_to(c, x - capHalf * 0.8, capY + height * 0.05, x - capHalf * 1.0,
                           capY + height * 0.01, x - capHalf * 1.02, capY);
            cairo_curve_to(c, x - capHalf * 0.9, capY - (capY - top) * 0.3, x - capHalf * 0.45,
                           top + (capY - top) * 0.4, x, top - lw * 0.3);
            cairo_close_path(c);
        };
        Look snow = snowLook(lw * 0.8);
        snow.ink = ink;
        paintShape(cr, cap, snow);
    }
}

// Joins a rounded base bar and four puffs of slightly random size into one body, then shades the
// puffs one by one inside it.
void cloud(Canvas& canvas, double cx, double cy, double width, uint64_t seed) {
    cairo_t* cr = canvas.cr();
    Rng rng(seed);
    struct Puff {
        double x, y, r;
    };
    std::vector<Puff> puffs;
    double h = width * 0.16;
    puffs.push_back({cx - width * 0.3, cy + h * 0.25, width * 0.17});
    puffs.push_back({cx - width * 0.08, cy - h * 0.35, width * 0.24});
    puffs.push_back({cx + width * 0.18, cy - h * 0.1, width * 0.2});
    puffs.push_back({cx + width * 0.36, cy + h * 0.3, width * 0.14});
    for (auto& p : puffs) p.r *= rng.range(0.9, 1.08);
    // Copies puffs, so it has to come after the loop that varies their radii.
    auto body = [=](cairo_t* c) {
        roundRectPath(c, cx - width * 0.45, cy, width * 0.9, width * 0.2, width * 0.1);
        for (auto& p : puffs) ellipsePath(c, p.x, p.y, p.r, p.r * 0.92);
    };
    double lw = std::max(2.5, width * 0.012);
    Rgb ink = mix(pal::INK, pal::SKY_TOP, 0.45);
    // Inked first: the flat fill then hides the inner half of the stroke and the arcs where puffs
    // cross, leaving one outer contour.
    strokeInk(cr, body, lw * 2, ink);
    Look look = snowLook(0);
    look.rim = 0.35;
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    setColor(cr, lighter(pal::SNOW_SHADE, 0.5));
    cairo_fill(cr);
    cairo_restore(cr);
    for (auto& p : puffs) {
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        // The shaded ellipse is smaller than its puff and raised by 0.08 of the radius, so its
        // foot sits at 0.74 r and the flat tint shows beneath it, down to 0.92 r.
        shadeShape(
            cr, [=](cairo_t* c) { ellipsePath(c, p.x, p.y - p.r * 0.08, p.r * 0.92, p.r * 0.82); }, look);
        cairo_restore(cr);
    }
}

}  // namespace assetgen
