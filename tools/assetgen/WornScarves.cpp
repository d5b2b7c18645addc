// Scarves and other things worn round the neck: the band crosses the neck at the same place on the
// canvas, so each sits where the head meets the body on all four models.

#include <cmath>

#include "Kit.h"
#include "WornDecorations.h"

namespace assetgen {

namespace {

// Paints scarves, necklaces and collars with cairo and returns them as one category through
// wornScarves. Most knitted pieces go through paintPiece, which layers shading, pattern, stitches
// and outline; the Pattern function is what makes one scarf differ from another on the same
// shapes. Necklaces and garlands place their beads, flowers or tufts on points from necklaceArc.
// Painting runs back to front, so hanging tails come before the band that covers their tops.
// Nothing is kept between painters, and the random detail starts from constant seeds.
constexpr double PI = 3.14159265358979323846;
using namespace worn;
// Only shapes written with X and Y follow these constants. The scarf tails, the knots at the side
// and the boa's hanging ends use fixed canvas coordinates, and would have to be moved by hand if
// the neck moved.
constexpr double X = NECK_X;
constexpr double Y = NECK_Y;

// The band wrapped round the neck, sagging a little in front.
PathFn neckBand(double halfWidth, double thickness, double sag = 22) {
    return [=](cairo_t* c) {
        double top = Y - thickness * 0.5, bottom = Y + thickness * 0.5;
        cairo_new_sub_path(c);
        cairo_move_to(c, X - halfWidth, top);
        // The control points sit `sag` lower than the ends, so the middle drops by three quarters
        // of it: the default 22 gives 16.5. The lower edge uses the same amount, which keeps the
        // thickness even.
        cairo_curve_to(c, X - halfWidth * 0.5, top + sag, X + halfWidth * 0.5, top + sag, X + halfWidth, top);
        // Rounds the end outwards, past halfWidth. With a thickness of 52 the controls are 18.2
        // further out and the curve itself bulges by about 13.7.
        cairo_curve_to(c, X + halfWidth + thickness * 0.35, top + thickness * 0.2,
                       X + halfWidth + thickness * 0.35, bottom - thickness * 0.2, X + halfWidth, bottom);
        cairo_curve_to(c, X + halfWidth * 0.5, bottom + sag, X - halfWidth * 0.5, bottom + sag, X - halfWidth,
                       bottom);
        cairo_curve_to(c, X - halfWidth - thickness * 0.35, bottom - thickness * 0.2,
                       X - halfWidth - thickness * 0.35, top + thickness * 0.2, X - halfWidth, top);
        cairo_close_path(c);
    };
}

// A hanging tail from (x1, y1) to (x2, y2), `w1` wide at the knot and `w2` at the end.
PathFn tail(double x1, double y1, double x2, double y2, double w1, double w2, double bend = 0) {
    return [=](cairo_t* c) {
        // Both controls of an edge share one point, set off from this middle by the mean half
        // width. For widths 46 and 52 that is 24.5. The curve moves three quarters of the way
        // towards it, so a `bend` of 10 shifts the middle by 7.5.
        double mx = (x1 + x2) * 0.5 + bend, my = (y1 + y2) * 0.5;
        cairo_new_sub_path(c);
        cairo_move_to(c, x1 - w1 * 0.5, y1);
        cairo_curve_to(c, mx - (w1 + w2) * 0.25, my, mx - (w1 + w2) * 0.25, my, x2 - w2 * 0.5, y2);
        // The right corner hangs 4 lower than the left, which gives the hem a slight slant.
        cairo_line_to(c, x2 + w2 * 0.5, y2 + 4);
        cairo_curve_to(c, mx + (w1 + w2) * 0.25, my, mx + (w1 + w2) * 0.25, my, x1 + w1 * 0.5, y1);
        cairo_close_path(c);
    };
}

// Tassels under a tail's end.
void fringe(cairo_t* cr, double x, double y, double width, Rgb color) {
    for (int i = 0; i < 5; ++i) {
        // Spreads the strands over the middle 80 percent of the width. For x = 248 and width 50
        // they start at 228, 238, 248, 258 and 268. The gap is a fifth of the width, so below 45
        // the strokes, 9 wide, would run together.
        double fx = x - width * 0.4 + width * 0.8 * i / 4;
        inkLine(cr, {{fx, y}, {fx + 2, y + 20}}, 9);
        inkLine(cr, {{fx, y}, {fx + 2, y + 20}}, 4.5, color);
    }
}

using Pattern = std::function<void(cairo_t*, const PathFn&)>;

// The outline is switched off in the shading and inked at the end instead, because the pattern and
// stitches in between would otherwise be painted over it. `pattern` may be null: the check skips
// it, where calling an empty std::function would throw.
void paintPiece(cairo_t* cr, const PathFn& path, Rgb fill, const Pattern& pattern) {
    Look look{fill};
    look.outline = 0;
    look.gloss = 0.1;
    shadeShape(cr, path, look);
    if (pattern) pattern(cr, path);
    knit(cr, path, darker(fill, 0.35), 14);
    strokeInk(cr, path, LINE);
}

// The knitted scarf: two tails hanging on the right over the chest, then the band.
void knottedScarf(cairo_t* cr, Rgb fill, Rgb tassels, const Pattern& bandPattern,
                  const Pattern& tailPattern) {
    // Both tails start close to the knot at (232, 98), which is painted last over their tops. The
    // back one is finished, fringe included, before the front one, and is darker so the two stay
    // apart where they overlap.
    auto back = tail(218, 96, 248, 200, 46, 52, 10);
    auto front = tail(236, 92, 218, 212, 48, 54, -14);
    paintPiece(cr, back, darker(fill, 0.12), tailPattern);
    fringe(cr, 248, 204, 50, tassels);
    paintPiece(cr, front, fill, tailPattern);
    fringe(cr, 218, 216, 52, tassels);
    paintPiece(cr, neckBand(104, 52), fill, bandPattern);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, 232, 98, 26, 22); }, fill, 0.2);
}

// The settings are copied into the Pattern, so it stays valid after this call returns.
Pattern stripesAcross(Rgb color, double spacing, double width, double angle) {
    return [=](cairo_t* cr, const PathFn& p) { stripes(cr, p, color, spacing, width, angle); };
}

void striped(Canvas& cv) {
    // The band and the tails get different angles because the band lies sideways while the tails
    // hang down.
    knottedScarf(cv.cr(), pal::RED, pal::SNOW, stripesAcross(pal::SNOW, 40, 14, PI / 2),
                 stripesAcross(pal::SNOW, 40, 14, -0.1));
}

// A long scarf hanging down both sides of the chest.
void longScarf(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb fill = pal::BLUE;
    auto left = tail(100, 84, 96, 214, 44, 48, -6);
    auto right = tail(262, 84, 268, 214, 44, 48, 6);
    paintPiece(cr, left, fill, nullptr);
    paintPiece(cr, right, fill, nullptr);
    // These are the x positions of the two tail ends, and comparing with 180 picks the matching
    // tail. The same number is the pompom's last argument, so the two pompoms get different
    // values, 96 and 268.
    for (double x : {96.0, 268.0}) {
        stripes(cr, x < 180 ? left : right, pal::SNOW, 200, 12, 0);
        pompom(cr, x + 2, 218, 16, pal::SNOW, static_cast<uint64_t>(x));
    }
    paintPiece(cr, neckBand(104, 50), fill, nullptr);
}

// One tail blown out sideways by the wind.
void blown(cairo_t* cr, Rgb fill, const Pattern& pattern) {
    auto flying = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 110, 74);
        cairo_curve_to(c, 86, 60, 62, 90, 32, 70);
        cairo_line_to(c, 42, 118);
        cairo_curve_to(c, 60, 130, 90, 110, 118, 112);
        cairo_close_path(c);
    };
    auto hanging = tail(240, 96, 236, 208, 46, 50, 8);
    paintPiece(cr, hanging, darker(fill, 0.1), pattern);
    fringe(cr, 236, 212, 48, pal::SNOW);
    paintPiece(cr, flying, fill, pattern);
    for (int i = 0; i < 4; ++i) {
        // The strands follow the slanted free edge, from (32, 70) to (42, 118), and start about 4
        // inside it so that no gap opens between cloth and fringe.
        double y = 72 + i * 13;
        inkLine(cr, {{36 + i * 3.0, y}, {18 + i * 2.0, y + 4}}, 9);
        inkLine(cr, {{36 + i * 3.0, y}, {18 + i * 2.0, y + 4}}, 4.5, pal::SNOW);
    }
    // Comes last, over the place where both tails meet the neck.
    paintPiece(cr, neckBand(104, 52), fill, pattern);
}

void dotted(Canvas& cv) {
    blown(cv.cr(), pal::GREEN, [](cairo_t* cr, const PathFn& p) { dots(cr, p, pal::YELLOW, 26, 5.5); });
}

void snowflakes(Canvas& cv) {
    blown(cv.cr(), pal::NAVY, [](cairo_t* cr, const PathFn& p) {
        // The path's bounds tell the loops where to put flakes, and the clip then cuts them to the
        // cloth. Odd rows shift by 17, half the spacing of 34, and both loops run up to 20 past
        // the box so that flakes are also cut off at the far edges.
        Box b = pathBox(cr, p);
        cairo_save(cr);
        cairo_new_path(cr);
        p(cr);
        cairo_clip(cr);
        int row = 0;
        for (double y = b.y1 + 14; y < b.y2 + 20; y += 34, ++row)
            for (double x = b.x1 + (row % 2 ? 17 : 0); x < b.x2 + 20; x += 34)
                snowflake(cr, x, y, 10, 2.5, pal::SNOW, 0.95);
        cairo_restore(cr);
    });
}

void tartan(Canvas& cv) {
    // Both directions of the wide dark stripes go down before the thin yellow ones, so the yellow
    // runs unbroken over the crossings. All four share the spacing of 36, which keeps the checks
    // square.
    Pattern plaid = [](cairo_t* cr, const PathFn& p) {
        stripes(cr, p, pal::PINE_DARK, 36, 14, 0, 0.8);
        stripes(cr, p, pal::PINE_DARK, 36, 14, PI / 2, 0.8);
        stripes(cr, p, pal::YELLOW, 36, 3, 0, 0.9);
        stripes(cr, p, pal::YELLOW, 36, 3, PI / 2, 0.9);
    };
    knottedScarf(cv.cr(), pal::CHERRY, pal::CHERRY, plaid, plaid);
}

void rainbow(Canvas& cv) {
    cairo_t* cr = cv.cr();
    const Rgb bands[] = {pal::RED, pal::ORANGE, pal::YELLOW, pal::GREEN, pal::BLUE, pal::PURPLE};
    // Holds `bands` by reference, so this pattern may be used only while rainbow is running.
    // Passing it on to something that keeps it would leave the reference dangling.
    Pattern colours = [&bands](cairo_t* c, const PathFn& p) {
        Box b = pathBox(c, p);
        cairo_save(c);
        cairo_new_path(c);
        p(c);
        cairo_clip(c);
        // Twelve rows of 22 starting 10 above the box reach 254 below its top, more than enough
        // for a tail about 134 long. The first row shows only 12 of its height, and the six
        // colours repeat from row 6 on.
        for (int i = 0; i < 12; ++i) {
            setColor(c, bands[i % 6], 0.9);
            cairo_rectangle(c, b.x1 - 10, b.y1 + i * 22 - 10, b.w() + 20, 22);
            cairo_fill(c);
        }
        cairo_restore(c);
    };
    auto left = tail(100, 84, 96, 214, 44, 48, -6);
    auto right = tail(262, 84, 268, 214, 44, 48, 6);
    paintPiece(cr, left, pal::RED, colours);
    paintPiece(cr, right, pal::RED, colours);
    fringe(cr, 96, 218, 46, pal::PURPLE);
    fringe(cr, 268, 218, 46, pal::PURPLE);
    // The band lies sideways, so the colours become columns here. Twelve of 22 make 264, which
    // covers the band's 208 plus its rounded ends.
    paintPiece(cr, neckBand(104, 50), pal::RED, [&bands](cairo_t* c, const PathFn& p) {
        Box b = pathBox(c, p);
        cairo_save(c);
        cairo_new_path(c);
        p(c);
        cairo_clip(c);
        for (int i = 0; i < 12; ++i) {
            setColor(c, bands[i % 6], 0.9);
            cairo_rectangle(c, b.x1 + i * 22, b.y1 - 10, 22, b.h() + 20);
            cairo_fill(c);
        }
        cairo_restore(c);
    });
}

void bandana(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto triangle = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 104, Y - 10);
        cairo_curve_to(c, X - 40, Y + 10, X + 40, Y + 10, X + 104, Y - 10);
        cairo_curve_to(c, X + 80, Y + 60, X + 30, Y + 120, X + 4, Y + 160);
        cairo_curve_to(c, X - 30, Y + 120, X - 80, Y + 60, X - 104, Y - 10);
        cairo_close_path(c);
    };
    Look look{pal::RED};
    look.outline = 0;
    shadeShape(cr, triangle, look);
    dots(cr, triangle, pal::SNOW, 24, 4);
    strokeInk(cr, triangle, LINE);
    // x is an offset from the centre. The folds start at X - 40 and X + 30 and close in on X + 4,
    // the line of the cloth's lowest point.
    for (double x : {-40.0, 30.0})
        inkLine(cr, {{X + x, Y + 20}, {X + x * 0.6, Y + 60}, {X + 4, Y + 100}}, 3, darker(pal::RED, 0.5),
                0.6);
    // Covers the triangle's upper edge, so the cloth seems to hang from the band.
    part(cr, neckBand(104, 26, 18), pal::RED, 0.1);
    // The knot and its two ends at the side.
    part(cr, tail(92, 84, 62, 134, 20, 26, -6), pal::CHERRY);
    // Begins at (92, 84) like the other end; the oval drawn afterwards hides where they meet.
    part(cr, tail(92, 84, 98, 140, 20, 26, 6), pal::RED);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, 90, 82, 16, 14); }, pal::CHERRY);
}

// Points along the front of the neck, where a necklace or garland hangs, from left to right.
Points necklaceArc(int count, double rx = 104, double ry = 56) {
    Points p;
    for (int i = 0; i < count; ++i) {
        // Runs from 0.98 PI down to 0.02 PI, so the points go left to right and bulge downwards.
        // With 11 points, i = 5 gives PI / 2 and lands on (X, Y + 42). `count` has to be at least
        // 2, as the step divides by count - 1.
        double a = PI * (0.98 - 0.96 * i / (count - 1));
        p.push_back({X + std::cos(a) * rx, Y - 14 + std::sin(a) * ry});
    }
    return p;
}

void lei(Canvas& cv) {
    cairo_t* cr = cv.cr();
    const Rgb petals[] = {pal::PINK, pal::YELLOW, pal::RED, pal::SNOW, pal::PURPLE, pal::ORANGE};
    Points arc = necklaceArc(11);
    for (size_t i = 0; i < arc.size(); ++i)
        flower(cr, arc[i].first, arc[i].second, 22, petals[i % 6], i % 2 ? pal::ORANGE : pal::GOLD);
    leaf(cv, X + 40, Y + 70, 34, 1.2, pal::GREEN, false);
    // Hangs below the arc's lowest flower and comes last, so it also lies over the leaf.
    flower(cr, X, Y + 60, 26, pal::PINK, pal::YELLOW);
}

void tinsel(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Points arc = necklaceArc(40);
    Rng rng(41);
    // The wide strands are laid for the whole garland before any coloured one. They then show as a
    // dark edge around the mass and in its gaps, instead of cutting across gold strands already
    // painted.
    for (const auto& p : arc) {
        for (int k = 0; k < 6; ++k) {
            double a = rng.range(0, 2 * PI), l = rng.range(8, 16);
            inkLine(cr, {{p.first, p.second}, {p.first + std::cos(a) * l, p.second + std::sin(a) * l}}, 6);
        }
    }
    for (const auto& p : arc) {
        for (int k = 0; k < 6; ++k) {
            // Carries on with the same generator, so these strands do not retrace the first set.
            // Changing the number of draws in the first loop changes this one as well.
            double a = rng.range(0, 2 * PI), l = rng.range(8, 14);
            Rgb c = k % 2 ? pal::GOLD : pal::YELLOW;
            inkLine(cr, {{p.first, p.second}, {p.first + std::cos(a) * l, p.second + std::sin(a) * l}}, 3, c);
        }
    }
    // Starts at the arc's lowest height, Y + 42, and ends at Y + 70, just under the top of the
    // star, which reaches up to Y + 66.
    inkLine(cr, {{X, Y + 42}, {X, Y + 70}}, 3);
    part(
        cr, [](cairo_t* c) { starPath(c, X, Y + 96, 30, 14, 5, 0, 0.2); }, pal::YELLOW, 0.5);
}

void pearls(Canvas& cv) {
    cairo_t* cr = cv.cr();
    for (const auto& p : necklaceArc(17))
        part(
            cr, [&p](cairo_t* c) { ellipsePath(c, p.first, p.second, 9, 9); }, pal::CREAM, 0.7);
    // The middle pearl reaches down to Y + 51, so starting at Y + 50 leaves no gap.
    inkLine(cr, {{X, Y + 50}, {X, Y + 62}}, 3, pal::GOLD);
    part(
        cr, [](cairo_t* c) { heartPath(c, X, Y + 84, 44); }, pal::PINK, 0.6);
}

void bell(Canvas& cv) {
    cairo_t* cr = cv.cr();
    part(cr, neckBand(100, 30, 26), pal::RED, 0.2);
    for (double dx = -70; dx <= 70; dx += 35)
        if (std::fabs(dx) > 1) button(cr, X + dx, Y + 14 - std::fabs(dx) * 0.18, 5, pal::GOLD);
    auto body = [](cairo_t* c) { ellipsePath(c, X, Y + 66, 34, 32); };
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 10, Y + 16, 20, 22, 5); }, pal::GOLD);
    // Drawn after the strap piece, which ends at Y + 38, so the top of the bell at Y + 34 overlaps
    // it.
    part(cr, body, pal::GOLD, 0.6);
    inkLine(cr, {{X - 32, Y + 62}, {X, Y + 70}, {X + 32, Y + 62}}, 3);
    inkLine(cr, {{X, Y + 76}, {X, Y + 96}}, 4);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, Y + 78, 6, 6); }, pal::INK, 0);
}

// A fluffy rope of feathers or fur along a path, as overlapping tufts.
void fluffyRope(Canvas& cv, const Points& along, Rgb color, double radius, uint64_t seed) {
    cairo_t* cr = cv.cr();
    // All tufts are inked before any is filled. The fills then cover the lines between neighbours
    // and leave only the outer edge of the whole rope. Half of a stroke lies inside its path and
    // gets covered, hence twice LINE.
    for (size_t i = 0; i < along.size(); ++i)
        strokeInk(
            cr, [&](cairo_t* c) { ellipsePath(c, along[i].first, along[i].second, radius, radius * 0.9); },
            LINE * 2);
    for (size_t i = 0; i < along.size(); ++i) {
        // Adding i to the seed gives each tuft its own value, so the rope does not repeat one
        // shape.
        Points p = blobPoints(along[i].first, along[i].second, radius, radius * 0.9, 14, 0.16, seed + i);
        Look look{color};
        look.outline = 0;
        look.rim = 0.3;
        shadeShape(
            cr, [&p](cairo_t* c) { smoothClosedPath(c, p); }, look);
    }
}

void boa(Canvas& cv) {
    Points rope;
    // Climbs the left side from (98, 226) to (90, 90); the arc follows, and the right side comes
    // down from (270, 90) to (262, 226). Steps of 17 are smaller than the tuft radius of 22, so
    // the tufts overlap.
    for (int i = 0; i <= 8; ++i) rope.push_back({98 - i * 1.0, 226 - i * 17.0});
    for (const auto& p : necklaceArc(10, 96, 40)) rope.push_back(p);
    for (int i = 8; i >= 0; --i) rope.push_back({262 + i * 1.0, 226 - i * 17.0});
    fluffyRope(cv, rope, pal::PINK, 22, 90);
}

// A royal fur collar: white fluff with the little black tail tips of ermine, and a jewelled clasp.
void fur(Canvas& cv) {
    Points rope = necklaceArc(12, 106, 36);
    fluffyRope(cv, rope, pal::SNOW, 27, 120);
    cairo_t* cr = cv.cr();
    // Puts a tip on every second tuft, the odd ones from 1 to 11. Each is a drop, pointed at the
    // top and round below.
    for (size_t i = 1; i < rope.size(); i += 2) {
        double x = rope[i].first, y = rope[i].second + 4;
        setColor(cr, pal::INK);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y - 9);
        cairo_curve_to(cr, x + 7, y, x + 5, y + 7, x, y + 8);
        cairo_curve_to(cr, x - 5, y + 7, x - 7, y, x, y - 9);
        cairo_fill(cr);
    }
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, Y + 40, 16, 16); }, pal::GOLD, 0.6);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, Y + 40, 7, 7); }, pal::RED, 0.6);
}

void snood(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb wool = pal::TEAL;
    auto tube = neckBand(112, 84, 16);
    paintPiece(cr, tube, wool, nullptr);
    // Two cables twisting down the front.
    for (double cx : {X - 44, X + 44})
        for (int k = 0; k < 4; ++k) {
            // Gives Y - 20, Y, Y + 20 and Y + 40: a stack of four V stitches for each cable,
            // ending inside the tube's lower edge.
            double y = Y - 28 + k * 20 + 8;
            inkLine(cr, {{cx - 12, y - 6}, {cx, y + 4}, {cx + 12, y - 6}}, 5, darker(wool, 0.35));
        }
    inkLine(cr, {{X - 108, Y - 20}, {X, Y - 4}, {X + 108, Y - 20}}, 3, darker(wool, 0.4), 0.7);
}

void holly(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Points arc = necklaceArc(10, 106, 50);
    for (size_t i = 0; i < arc.size(); ++i) {
        double a = i % 2 ? 0.5 : -0.5;
        // The left five leaves turn around 2.6 and the right five around 0.5, so the halves face
        // opposite ways. The alternating 0.5 spreads neighbours: leaf 0 gets 2.1 and leaf 1 gets
        // 3.1.
        leaf(cv, arc[i].first, arc[i].second, 46, a + (i < 5 ? 2.6 : 0.5), i % 2 ? pal::PINE : pal::GREEN,
             false);
    }
    for (size_t i = 0; i < arc.size(); i += 2)
        for (int b = 0; b < 3; ++b)
            button(cr, arc[i].first + (b - 1) * 10, arc[i].second + (b == 1 ? -8 : 2), 7, pal::RED);
}

// A round lace collar: two white flaps meeting under the chin, their edges scalloped.
void laceCollar(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // s takes only -1 and 1 and mirrors every x offset. Both flaps start 4 from the centre, and
    // the heart painted after the loop covers the gap between them.
    for (int s = -1; s <= 1; s += 2) {
        auto flap = [s](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + s * 4, Y - 8);
            cairo_curve_to(c, X + s * 50, Y - 4, X + s * 90, Y - 14, X + s * 112, Y - 22);
            cairo_curve_to(c, X + s * 128, Y + 30, X + s * 96, Y + 78, X + s * 40, Y + 80);
            cairo_curve_to(c, X + s * 14, Y + 80, X + s * 2, Y + 60, X + s * 4, Y - 8);
            cairo_close_path(c);
        };
        part(cr, flap, pal::SNOW, 0.2);
        // Lace holes along the rim and a stitched line inside it.
        for (int i = 0; i < 7; ++i) {
            double t = (i + 0.5) / 7;
            // Walks a little over a quarter turn along the outer lower rim. The first hole has a =
            // -0.05, about 98 from the centre at Y + 28; the last has a = 1.75, about 51 from it
            // at Y + 61.
            double a = -0.2 + t * 2.1;
            double x = X + s * (58 + std::cos(a) * 40), y = Y + 30 + std::sin(a) * 32;
            setColor(cr, pal::SNOW_DEEP);
            cairo_new_path(cr);
            ellipsePath(cr, x, y, 4.5, 4.5);
            cairo_fill(cr);
        }
        inkLine(cr, {{X + s * 14, Y + 4}, {X + s * 100, Y + 6}, {X + s * 44, Y + 66}}, 2.5, pal::SNOW_DEEP);
    }
    part(
        cr, [](cairo_t* c) { heartPath(c, X, Y + 6, 30); }, pal::PINK, 0.5);
}

void sailor(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto flap = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 110, Y - 16);
        cairo_line_to(c, X - 100, Y + 56);
        cairo_line_to(c, X, Y + 130);
        cairo_line_to(c, X + 100, Y + 56);
        cairo_line_to(c, X + 110, Y - 16);
        cairo_curve_to(c, X + 50, Y + 6, X - 50, Y + 6, X - 110, Y - 16);
        cairo_close_path(c);
    };
    part(cr, flap, pal::NAVY, 0.15);
    auto trim = [](double inset) {
        // A larger inset moves the sides inwards and lifts the point. For 6 the point is at Y +
        // 113.6 and for 16 at Y + 99.6, so the two white lines stay apart. The line is left open
        // at the neck.
        Points p = {{X - 100 + inset, Y - 6 + inset * 0.4},
                    {X - 92 + inset, Y + 52},
                    {X, Y + 122 - inset * 1.4},
                    {X + 92 - inset, Y + 52},
                    {X + 100 - inset, Y - 6 + inset * 0.4}};
        return p;
    };
    for (double inset : {6.0, 16.0}) {
        Points p = trim(inset);
        strokeInk(
            cr,
            [&p](cairo_t* c) {
                cairo_move_to(c, p[0].first, p[0].second);
                for (size_t i = 1; i < p.size(); ++i) cairo_line_to(c, p[i].first, p[i].second);
            },
            4, pal::SNOW);
    }
    // The red neckerchief knot with two ends.
    part(cr, tail(X, Y + 118, X - 24, Y + 170, 22, 30, -4), pal::RED);
    // Both ends start at (X, Y + 118), and the knot from Y + 104 to Y + 130 then hides that start
    // along with the tip of the collar.
    part(cr, tail(X, Y + 118, X + 24, Y + 170, 22, 30, 4), pal::RED);
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 16, Y + 104, 32, 26, 8); }, pal::CHERRY);
}

void medal(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The ribbons narrow in towards the centre and end between Y + 70 and Y + 82. The disc, whose
    // top is at Y + 70, is painted afterwards and covers the cut ends.
    auto ribbon = [](double side) {
        return [side](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + side * 96, Y - 20);
            cairo_line_to(c, X + side * 66, Y - 26);
            cairo_line_to(c, X + side * 2, Y + 70);
            cairo_line_to(c, X + side * 24, Y + 82);
            cairo_close_path(c);
        };
    };
    part(cr, ribbon(-1), pal::BLUE, 0.2);
    part(cr, ribbon(1), pal::RED, 0.2);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, Y + 112, 42, 42); }, pal::GOLD, 0.6);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, Y + 112, 30, 30); }, pal::YELLOW, 0.3);
    part(
        cr, [](cairo_t* c) { starPath(c, X, Y + 114, 22, 10, 5, 0, 0.2); }, pal::GOLD, 0.5);
}

}  // namespace

// The order of this list, not that of the definitions above, is the order the caller receives. A
// painter left out of it cannot be reached from outside.
WornCategory wornScarves() {
    return {"scarf",
            SCARF_W,
            SCARF_H,
            {{striped},
             {longScarf},
             {dotted},
             {bandana},
             {lei},
             {tinsel},
             {pearls},
             {bell},
             {boa},
             {snood},
             {tartan},
             {rainbow},
             {holly},
             {laceCollar},
             {sailor},
             {fur},
             {medal},
             {snowflakes}}};
}

}  // namespace assetgen
