// Clothes: each starts just below the neck at the same place on the canvas and keeps within the
// narrowest model's chest, so it lies on the body of all four models.

#include <cmath>

#include "Kit.h"
#include "WornDecorations.h"

namespace assetgen {

namespace {

// Builds the recipes for one category of worn pieces, from single badges to whole jumpers, and
// returns them as a numbered list. A recipe receives an empty canvas and paints back to front, so
// later shapes cover the ends and seams of earlier ones. Outlines are functions that replay a
// path, which lets the same shape be shaded, used as a clip for a pattern and then inked. Fabric
// goes through the panel helper, small trims through the shared part helper. Positions are fixed
// canvas pixels or offsets from X and T, with y growing downwards.
constexpr double PI = 3.14159265358979323846;
using namespace worn;
// Mirrored shapes are written as X + s * offset with s running over -1 and 1, so they stay
// symmetric only while both sides use this same centre line.
constexpr double X = CHEST_X;
constexpr double T = CHEST_TOP;

// The front of a round body: narrow under the neck, widest at mid-height, rounded at the bottom.
PathFn torso(double top = T, double bottom = 320, double scale = 1) {
    return [=](cairo_t* c) {
        double h = bottom - top;
        double w0 = 66 * scale, w1 = 118 * scale, w2 = 98 * scale;
        cairo_new_sub_path(c);
        cairo_move_to(c, X - w0, top);
        cairo_curve_to(c, X - w0 * 0.4, top + 16, X + w0 * 0.4, top + 16, X + w0, top);
        cairo_curve_to(c, X + w1, top + h * 0.2, X + w1 + 4, top + h * 0.6, X + w2, bottom - 10);
        cairo_curve_to(c, X + w2 * 0.5, bottom + 8, X - w2 * 0.5, bottom + 8, X - w2, bottom - 10);
        cairo_curve_to(c, X - w1 - 4, top + h * 0.6, X - w1, top + h * 0.2, X - w0, top);
        cairo_close_path(c);
    };
}

// The points are captured by value, because the returned function is called after the argument is
// gone. The list must hold at least one point, since the first is read unconditionally; the last
// point is joined back to the first.
PathFn poly(Points p) {
    return [p](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(c, p[i].first, p[i].second);
        cairo_close_path(c);
    };
}

// A fabric panel: shading, an optional pattern inside, the outline on top.
void panel(cairo_t* cr, const PathFn& path, Rgb fill, const std::function<void()>& pattern = nullptr) {
    Look look{fill};
    look.outline = 0;
    look.gloss = 0.1;
    shadeShape(cr, path, look);
    if (pattern) pattern();
    strokeInk(cr, path, LINE);
}

void coal(cairo_t* cr, double x, double y, double r, uint64_t seed) {
    // The points are captured by reference below, so the path function is good only during this
    // call.
    Points p = blobPoints(x, y, r, r * 0.9, 9, 0.14, seed);
    Look look{hex(0x3B3F4E)};
    look.outline = LINE;
    look.gloss = 0.5;
    paintShape(
        cr, [&p](cairo_t* c) { smoothClosedPath(c, p); }, look);
}

void coalButtons(Canvas& cv) {
    // The lumps sit at y = 110, 182 and 254, with the middle one 3 px right of the centre line and
    // the others 2 px left. Each has its own seed, 500 to 502.
    for (int i = 0; i < 3; ++i) coal(cv.cr(), X + (i == 1 ? 3 : -2), 110 + i * 72, 20, 500 + i);
}

void heartButtons(Canvas& cv) {
    for (int i = 0; i < 3; ++i)
        part(
            cv.cr(), [=](cairo_t* c) { heartPath(c, X, 112 + i * 72, 48); }, pal::RED, 0.6);
}

// A bow tie centred at (x, y).
void bowTie(cairo_t* cr, double x, double y, double size, Rgb color, bool spotted) {
    // Both wings are loops that start and end at the knot, gathered in one path so they are inked
    // and shaded as a single shape. Stepping s by 2 skips the zero that would collapse a wing to a
    // line.
    auto wings = [=](cairo_t* c) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_sub_path(c);
            cairo_move_to(c, x, y);
            cairo_curve_to(c, x + s * size * 0.5, y - size * 0.6, x + s * size, y - size * 0.55, x + s * size,
                           y);
            cairo_curve_to(c, x + s * size, y + size * 0.55, x + s * size * 0.5, y + size * 0.6, x, y);
            cairo_close_path(c);
        }
    };
    Look look{color};
    look.outline = 0;
    look.gloss = 0.3;
    // The ink goes down first at double width and the shading then covers its inner half, leaving
    // one line width outside the wings. Reversing the two calls would put ink over the fabric.
    strokeInk(cr, wings, LINE * 2);
    shadeShape(cr, wings, look);
    if (spotted) dots(cr, wings, pal::SNOW, size * 0.32, size * 0.07);
    // The knot comes last because it hides the point where the wings meet. For size 66 it is 26.4
    // px wide and about 34 px high.
    part(
        cr,
        [=](cairo_t* c) { roundRectPath(c, x - size * 0.2, y - size * 0.26, size * 0.4, size * 0.52, 6); },
        darker(color, 0.15));
}

void bowTieOnly(Canvas& cv) { bowTie(cv.cr(), X, 74, 66, pal::PURPLE, true); }

void vest(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb red = pal::CHERRY;
    for (int s = -1; s <= 1; s += 2) {
        // One half of the front, mirrored by s. The inner edges stay 6 to 10 px from the centre
        // line, so a gap of 12 to 20 px lets the body show through between the halves.
        auto side = [s](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + s * 10, T + 4);
            cairo_line_to(c, X + s * 66, T);
            cairo_curve_to(c, X + s * 118, T + 56, X + s * 122, T + 168, X + s * 98, T + 260);
            cairo_curve_to(c, X + s * 60, T + 276, X + s * 30, T + 280, X + s * 6, T + 284);
            cairo_line_to(c, X + s * 8, T + 120);
            cairo_close_path(c);
        };
        panel(cr, side, red, [&] { knit(cr, side, darker(red, 0.35), 14); });
        // Subtracting half the width, 22, after mirroring keeps the pocket centred on X - 60 or X
        // + 60. Mirroring the left edge instead would shift one pocket by its whole width.
        part(
            cr, [s](cairo_t* c) { roundRectPath(c, X + s * 60 - 22, 200, 44, 12, 5); }, darker(red, 0.3));
    }
    // The buttons sit on the right half only, at y = 170, 208, 246 and 284, and are drawn after
    // the loop so that neither half can cover them.
    for (int i = 0; i < 4; ++i) button(cr, X + 18, 170 + i * 38, 8, pal::GOLD);
}

void tuxedo(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb black = hex(0x30344C);
    auto jacket = torso();
    panel(cr, jacket, black);
    // The straight top edge at y = 44 lies above the dip of the jacket's neckline, which falls to
    // 52 at the centre, so the shirt fills that hollow.
    auto shirt = poly({{X - 50, T + 4}, {X + 50, T + 4}, {X, T + 190}});
    panel(cr, shirt, pal::SNOW);
    // Each lapel starts at an upper corner of the shirt and runs down beside its slanted edge, so
    // the shirt's top corners and the lapels must be moved together.
    for (int s = -1; s <= 1; s += 2)
        part(cr,
             poly({{X + s * 50, T + 4}, {X + s * 70, T + 10}, {X + s * 32, T + 150}, {X + s * 8, T + 170}}),
             hex(0x4A4F6A), 0.3);
    bowTie(cr, X, T + 26, 38, pal::RED, false);
    for (int i = 0; i < 2; ++i) button(cr, X, T + 80 + i * 40, 6, hex(0x3B3F4E));
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X + 54, T + 100, 40, 10, 4); }, hex(0x4A4F6A));
    part(
        cr, [](cairo_t* c) { starPath(c, X + 70, T + 96, 12, 5, 3, 0, 0.4); }, pal::RED);
}

void necktie(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto blade =
        poly({{X - 16, T + 36}, {X + 16, T + 36}, {X + 34, T + 230}, {X, T + 270}, {X - 34, T + 230}});
    // The negative angle lifts the right end of the stripes, because positive Cairo rotation turns
    // clockwise when y points down.
    panel(cr, blade, pal::BLUE, [&] { stripes(cr, blade, pal::YELLOW, 34, 9, -0.6); });
    // The knot ends at T + 40 while the blade starts at T + 36. This 4 px overlap, with both 16 px
    // either side of centre at the joint, hides the blade's top edge.
    part(cr, poly({{X - 26, T + 6}, {X + 26, T + 6}, {X + 16, T + 40}, {X - 16, T + 40}}), pal::BLUE, 0.3);
}

void overalls(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb denim = hex(0x4F7FC4);
    for (int s = -1; s <= 1; s += 2) {
        // The straps end at y = 150 to 156 and the bib begins at 140, so they must be painted
        // first for the bib to cover their lower ends.
        auto strap = poly({{X + s * 48, 150}, {X + s * 72, T + 8}, {X + s * 92, T + 14}, {X + s * 72, 156}});
        panel(cr, strap, denim);
    }
    auto bib = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 70, 140);
        cairo_line_to(c, X + 70, 140);
        cairo_line_to(c, X + 76, 230);
        cairo_curve_to(c, X + 118, 240, X + 112, 300, X + 96, 322);
        cairo_curve_to(c, X + 40, 338, X - 40, 338, X - 96, 322);
        cairo_curve_to(c, X - 112, 300, X - 118, 240, X - 76, 230);
        cairo_close_path(c);
    };
    panel(cr, bib, denim, [&] { stripes(cr, bib, darker(denim, 0.2), 10, 2, 1.0, 0.5); });
    auto pocket = [](cairo_t* c) { roundRectPath(c, X - 34, 160, 68, 50, 10); };
    panel(cr, pocket, lighter(denim, 0.15));
    inkLine(cr, {{X - 28, 172}, {X + 28, 172}}, 2.5, pal::YELLOW);
    // X + s * 60 is midway between the strap's lower corners at 48 and 72, so each button looks as
    // if it fastens its strap.
    for (int s = -1; s <= 1; s += 2) button(cr, X + s * 60, 152, 9, pal::GOLD);
    inkLine(cr, {{X, 236}, {X, 330}}, 3, darker(denim, 0.4));
}

void apron(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The neck loop is drawn twice along the same points, 11 px wide in ink and then 6 px wide in
    // red, which leaves a 2.5 px ink border on each side. Its ends at y = 110 disappear under the
    // cloth, whose top edge is at 100.
    inkLine(cr, {{X - 54, 110}, {X - 40, T + 6}, {X + 40, T + 6}, {X + 54, 110}}, 11);
    inkLine(cr, {{X - 54, 110}, {X - 40, T + 6}, {X + 40, T + 6}, {X + 54, 110}}, 6, pal::RED);
    auto cloth = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 62, 100);
        cairo_line_to(c, X + 62, 100);
        cairo_curve_to(c, X + 64, 170, X + 100, 190, X + 96, 320);
        cairo_curve_to(c, X + 40, 336, X - 40, 336, X - 96, 320);
        cairo_curve_to(c, X - 100, 190, X - 64, 170, X - 62, 100);
        cairo_close_path(c);
    };
    panel(cr, cloth, pal::SNOW, [&] {
        // Two half-clear sets of stripes at right angles make the checks. Where they cross,
        // coverage rises from 0.35 to 1 - 0.65 * 0.65, about 0.58, so the squares come out darker
        // without a third colour.
        stripes(cr, cloth, pal::RED, 28, 12, 0, 0.35);
        stripes(cr, cloth, pal::RED, 28, 12, PI / 2, 0.35);
    });
    auto pocket = [](cairo_t* c) { roundRectPath(c, X - 40, 220, 80, 60, 14); };
    panel(cr, pocket, pal::SNOW);
    part(
        cr, [](cairo_t* c) { heartPath(c, X, 250, 34); }, pal::RED, 0.5);
}

// A knitted jumper front with a ribbed collar and hem.
void jumper(cairo_t* cr, Rgb wool, const std::function<void(const PathFn&)>& motif) {
    auto body = torso();
    panel(cr, body, wool, [&] {
        knit(cr, body, darker(wool, 0.35), 14);
        motif(body);
    });
    // The band is deliberately larger than the body: its ends are at 104 px from the centre where
    // the body is about 101, and its middle reaches y = 330 where the body stops near 323. The
    // clip below trims it to the body's curve.
    auto hem = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 104, 294);
        cairo_curve_to(c, X - 50, 312, X + 50, 312, X + 104, 294);
        cairo_curve_to(c, X + 100, 312, X + 96, 318, X + 92, 318);
        cairo_curve_to(c, X + 50, 334, X - 50, 334, X - 92, 318);
        cairo_curve_to(c, X - 96, 318, X - 100, 312, X - 104, 294);
        cairo_close_path(c);
    };
    cairo_save(cr);
    // Cairo's save and restore do not cover the current path, so leftovers from earlier drawing
    // must be cleared before the clip is built. The restore afterwards is what removes the clip
    // again.
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    setColor(cr, darker(wool, 0.2));
    cairo_new_path(cr);
    hem(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, T + 8, 62, 14); }, darker(wool, 0.2), 0.1);
}

void heartJumper(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The motif ignores the body path because the heart lies well inside the jumper and needs no
    // clip.
    jumper(cr, pal::GREEN, [cr](const PathFn&) {
        part(
            cr, [](cairo_t* c) { heartPath(c, X, 170, 110); }, pal::RED, 0.4);
    });
}

void snowflakeJumper(Canvas& cv) {
    cairo_t* cr = cv.cr();
    jumper(cr, pal::RED, [cr](const PathFn& body) {
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        for (double y : {96.0, 250.0}) {
            cairo_new_path(cr);
            // Even points fall 9 px below the row's height and odd ones 9 px above. The first
            // cairo_line_to acts as a move, because the path has just been cleared. The zigzag
            // runs from X - 130 to X + 134, past both sides of the body, so the clip gives it
            // clean ends.
            for (int i = 0; i <= 24; ++i) cairo_line_to(cr, X - 130 + i * 11, y + (i % 2 ? -9 : 9));
            cairo_set_line_width(cr, 6);
            setColor(cr, pal::SNOW);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
        // The same flake is drawn in ink and then more thinly in snow, so the ink remains as a
        // border that separates it from the wool.
        snowflake(cr, X, 172, 46, 8, pal::INK, 0.9);
        snowflake(cr, X, 172, 46, 4.5, pal::SNOW, 1);
    });
}

void sheriff(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto star = [](cairo_t* c) { starPath(c, X - 40, 150, 56, 32, 6, 0, 0.1); };
    part(cr, star, pal::GOLD, 0.6);
    for (int i = 0; i < 6; ++i) {
        // The balls start at the top and step 60 degrees, at the same radius of 56 as the star's
        // outer size. The first is at (150, 94), the second at about (198, 122).
        double a = -PI / 2 + PI * i / 3;
        part(
            cr, [=](cairo_t* c) { ellipsePath(c, X - 40 + std::cos(a) * 56, 150 + std::sin(a) * 56, 8, 8); },
            pal::YELLOW, 0.5);
    }
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X - 40, 150, 20, 20); }, pal::YELLOW, 0.4);
}

void belt(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb leather = hex(0x7A4E34);
    auto strap = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 114, 214);
        cairo_curve_to(c, X - 50, 240, X + 50, 240, X + 114, 214);
        cairo_line_to(c, X + 114, 250);
        cairo_curve_to(c, X + 50, 276, X - 50, 276, X - 114, 250);
        cairo_close_path(c);
    };
    panel(cr, strap, leather, [&] {
        cairo_save(cr);
        cairo_new_path(cr);
        strap(cr);
        cairo_clip(cr);
        // Three points make inkLine draw a curve, which follows the sag of the strap. At the
        // centre the upper seam is at y = 240, about 6 px under the strap's edge at 233.5; the
        // height of 246 given here is only a control point.
        inkLine(cr, {{X - 110, 222}, {X, 246}, {X + 110, 222}}, 2, lighter(leather, 0.3), 0.8);
        inkLine(cr, {{X - 110, 244}, {X, 268}, {X + 110, 244}}, 2, lighter(leather, 0.3), 0.8);
        cairo_restore(cr);
    });
    auto buckle = [](cairo_t* c) {
        roundRectPath(c, X - 34, 222, 68, 52, 10);
        roundRectPath(c, X - 20, 234, 40, 28, 4);
    };
    // Under the even-odd rule the inner rectangle becomes a hole, so the leather shows through the
    // frame. The rule stays set on the context, so it is put back to winding before anything else
    // is drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    part(cr, buckle, pal::GOLD, 0.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The prong spans y = 232 to 264 and the opening 234 to 262, so it rests 2 px on the frame at
    // either end.
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 4, 232, 8, 32, 3); }, pal::YELLOW);
}

void hero(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto shield = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 80, 90);
        cairo_curve_to(c, X - 30, 80, X + 30, 80, X + 80, 90);
        cairo_curve_to(c, X + 84, 170, X + 50, 220, X, 250);
        cairo_curve_to(c, X - 50, 220, X - 84, 170, X - 80, 90);
        cairo_close_path(c);
    };
    part(cr, shield, pal::RED, 0.4);
    // A smaller copy of the shield leaves a red border, 14 px at the top corners and 20 px at the
    // tip. The two outlines are separate numbers, so a change to one needs a matching change to
    // the other.
    auto inner = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 62, 104);
        cairo_curve_to(c, X - 20, 96, X + 20, 96, X + 62, 104);
        cairo_curve_to(c, X + 64, 166, X + 38, 206, X, 230);
        cairo_curve_to(c, X - 38, 206, X - 64, 166, X - 62, 104);
        cairo_close_path(c);
    };
    part(cr, inner, pal::YELLOW, 0.3);
    part(cr, poly({{X + 14, 110}, {X - 30, 172}, {X - 2, 172}, {X - 16, 220}, {X + 30, 152}, {X + 4, 152}}),
         pal::RED, 0.3);
}

void breton(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto body = torso();
    panel(cr, body, pal::SNOW, [&] { stripes(cr, body, pal::NAVY, 34, 14, 0); });
    // The collar covers y = 34 to 62, enough to hide the neckline's dip to 52 and the stripes
    // beside it.
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, T + 8, 62, 14); }, pal::NAVY, 0.1);
    button(cr, X + 74, T + 60, 8, pal::RED);
}

void suspenders(Canvas& cv) {
    cairo_t* cr = cv.cr();
    for (int s = -1; s <= 1; s += 2) {
        auto strap = [s](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + s * 52, T + 4);
            cairo_curve_to(c, X + s * 70, 120, X + s * 76, 220, X + s * 70, 330);
            cairo_line_to(c, X + s * 46, 332);
            cairo_curve_to(c, X + s * 50, 220, X + s * 46, 120, X + s * 30, T + 8);
            cairo_close_path(c);
        };
        // Subtracting s * 0.1 from a right angle tilts the stripes by opposite amounts on the two
        // straps, keeping them mirror images.
        panel(cr, strap, pal::RED, [&] { stripes(cr, strap, pal::SNOW, 60, 3, PI / 2 - s * 0.1, 0.6); });
        part(
            cr, [s](cairo_t* c) { roundRectPath(c, X + s * 60 - 16, 246, 32, 26, 6); }, pal::SLATE, 0.5);
    }
    part(cr, poly({{X - 24, 134}, {X + 24, 134}, {X + 24, 146}, {X - 24, 146}}), pal::RED);
}

void jersey(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto body = torso();
    panel(cr, body, pal::ORANGE, [&] { stripes(cr, body, pal::SNOW, 300, 16, 0.0, 0.0); });
    // The V is one closed band: down and up its outer edge, then back along the inner one. It is
    // 20 px wide at the shoulders and 22 px deep at the point.
    auto collar = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 60, T + 2);
        cairo_line_to(c, X, T + 60);
        cairo_line_to(c, X + 60, T + 2);
        cairo_line_to(c, X + 40, T + 2);
        cairo_line_to(c, X, T + 38);
        cairo_line_to(c, X - 40, T + 2);
        cairo_close_path(c);
    };
    part(cr, collar, pal::NAVY);
    // The number one.
    part(cr,
         poly({{X - 10, 118},
               {X + 22, 104},
               {X + 22, 236},
               {X + 44, 236},
               {X + 44, 262},
               {X - 40, 262},
               {X - 40, 236},
               {X - 12, 236},
               {X - 12, 146},
               {X - 32, 152}}),
         pal::SNOW, 0.2);
}

void tutu(Canvas& cv) {
    cairo_t* cr = cv.cr();
    for (int layer = 0; layer < 2; ++layer) {
        // The second layer starts 8 px lower but is narrower and shorter, so the darker first
        // layer shows below it. At the middle the hems reach y = 336 and 320.
        double y0 = 236 + layer * 8, half = 132 - layer * 16, depth = 90 - layer * 24;
        auto skirt = [=](cairo_t* c) {
            const int n = 11;
            cairo_new_sub_path(c);
            cairo_move_to(c, X - half * 0.7, y0);
            cairo_curve_to(c, X - half * 0.3, y0 + 14, X + half * 0.3, y0 + 14, X + half * 0.7, y0);
            for (int i = 0; i < n; ++i) {
                double a = static_cast<double>(i) / (n - 1);
                // The hem runs right to left because the waist curve ended on the right; the other
                // direction would make the outline cross itself. For the first layer the points go
                // from (322, 300) to (58, 300) in steps of 26.4 px, alternating up and down, with
                // the lowest at y = 336 in the middle.
                double x = X + half - 2 * half * a;
                double y = y0 + depth - std::fabs(a - 0.5) * 40;
                cairo_line_to(c, x, y + (i % 2 ? 10 : -6));
            }
            cairo_close_path(c);
        };
        part(cr, skirt, layer ? lighter(pal::PINK, 0.3) : pal::PINK, 0.2);
    }
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 94, 226, 188, 26, 12); }, pal::PINK, 0.3);
    flower(cr, X + 60, 238, 18, pal::SNOW, pal::YELLOW);
}

void hoodie(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto body = torso();
    panel(cr, body, pal::PURPLE);
    auto pocket = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 60, 214);
        cairo_line_to(c, X + 60, 214);
        cairo_line_to(c, X + 88, 290);
        cairo_line_to(c, X - 88, 290);
        cairo_close_path(c);
    };
    part(cr, pocket, lighter(pal::PURPLE, 0.1), 0.1);
    for (int s = -1; s <= 1; s += 2) {
        // Ink 8 px wide under snow 4 px wide gives each cord a 2 px border. The tip starts at T +
        // 106, over the cord's last 4 px, and so hides its end.
        inkLine(cr, {{X + s * 24, T + 14}, {X + s * 28, T + 60}, {X + s * 22, T + 110}}, 8);
        inkLine(cr, {{X + s * 24, T + 14}, {X + s * 28, T + 60}, {X + s * 22, T + 110}}, 4, pal::SNOW);
        part(
            cr, [s](cairo_t* c) { roundRectPath(c, X + s * 22 - 6, T + 106, 12, 18, 4); }, pal::SLATE);
    }
    part(
        cr, [](cairo_t* c) { starPath(c, X, 250, 18, 8, 5, 0, 0.2); }, pal::YELLOW, 0.4);
}

void sash(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto band = poly({{X - 76, T + 40}, {X - 40, T + 20}, {X + 100, 282}, {X + 76, 306}});
    panel(cr, band, pal::GREEN);
    // The badges are placed by hand along the band, each 54 px further right and about 70 px lower
    // than the one before. They do not follow the band's corners if those are moved.
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X - 38, 104, 22, 22); }, pal::YELLOW, 0.4);
    part(
        cr, [](cairo_t* c) { starPath(c, X - 38, 106, 14, 6, 5, 0, 0.2); }, pal::RED);
    flower(cr, X + 16, 176, 22, pal::SNOW, pal::ORANGE);
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X + 50, 226, 40, 40, 10); }, pal::BLUE, 0.4);
    part(
        cr, [](cairo_t* c) { heartPath(c, X + 70, 246, 24); }, pal::PINK);
}

}  // namespace

// The order is part of the output: a piece's position plus one becomes the number in its picture's
// path, so coalButtons is 1 and bowTieOnly is 19. Inserting or reordering entries renumbers
// everything behind them, while appending leaves existing numbers alone.
WornCategory wornClothes() {
    return {"cloth",
            CLOTH_W,
            CLOTH_H,
            {{coalButtons},
             {vest},
             {tuxedo},
             {necktie},
             {overalls},
             {apron},
             {heartJumper},
             {sheriff},
             {belt},
             {hero},
             {breton},
             {suspenders},
             {jersey},
             {tutu},
             {hoodie},
             {heartButtons},
             {sash},
             {snowflakeJumper},
             {bowTieOnly}}};
}

}  // namespace assetgen
