// The widget set's pictures: a twinkling star (one-digit frame names) and a blinking eye (three-digit
// names), a repeating ice tile and one whose sides are not powers of two, the track bar's dot and
// highlight, the wheel's disc and its eight item badges, and a list card.

#include <cmath>
#include <string>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

// Paints the pictures of a widget set with cairo and registers each one under a file name.
// addWidgetPictures is the way in: it appends one entry per picture to the caller's list, made
// from a path, a pixel size and a function that paints on a Canvas. The picture painters measure
// from the canvas they are given, mostly in fractions of its width and height, which lets iceTile
// serve two sizes. The glyph functions work differently: they draw round the origin at a given
// size and reach a canvas through badgeButton.
constexpr double PI = 3.14159265358979323846;

/// A five-pointed star whose glow and size follow `phase` (0 dim to 1 bright).
void twinkleStar(Canvas& c, double phase) {
    cairo_t* cr = c.cr();
    const double cx = c.width() * 0.5, cy = c.height() * 0.5;
    // At 64 px the star's radius grows from about 20.2 at phase 0.15 to 25.6 at phase 1, inside a
    // glow whose radius stays at 32.
    const double outer = c.width() * (0.3 + 0.1 * phase);
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, c.width() * 0.5);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.55 * phase);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.7, 0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    // The context keeps its own reference to the pattern set as source, so this gives up only
    // ours; without it each painted frame would leak a pattern.
    cairo_pattern_destroy(glow);
    Look look{lighter(pal::YELLOW, 0.2 * phase)};
    look.outline = 3;
    look.gloss = 0.4;
    paintShape(
        cr, [&](cairo_t* p) { starPath(p, cx, cy, outer, outer * 0.48, 5, -PI / 2, 0.25); }, look);
}

/// An eye in a snow-white rim; `open` from 1 (wide open) to 0 (shut).
void blinkingEye(Canvas& c, double open) {
    cairo_t* cr = c.cr();
    const double cx = c.width() * 0.5, cy = c.height() * 0.5;
    const double rx = c.width() * 0.4, ry = c.height() * 0.32;
    auto ball = [&](cairo_t* p) { ellipsePath(p, cx, cy, rx, ry); };
    Look white{pal::SNOW};
    white.outline = 3;
    white.shade = 0.15;
    paintShape(cr, ball, white);
    // The matching restore lifts the clip again, so the lashes and the final rim can be drawn past
    // the ball's edge.
    cairo_save(cr);
    cairo_new_path(cr);
    ball(cr);
    cairo_clip(cr);
    Look iris{pal::BLUE};
    iris.outline = 0;
    iris.gloss = 0.5;
    shadeShape(
        cr, [&](cairo_t* p) { ellipsePath(p, cx, cy, ry * 0.7, ry * 0.7); }, iris);
    setColor(cr, pal::INK);
    cairo_new_path(cr);
    ellipsePath(cr, cx, cy, ry * 0.32, ry * 0.32);
    cairo_fill(cr);
    setColor(cr, pal::WHITE, 0.9);
    cairo_new_path(cr);
    ellipsePath(cr, cx - ry * 0.22, cy - ry * 0.24, ry * 0.14, ry * 0.14);
    cairo_fill(cr);
    // The lid comes down from the top; shut, its edge sags below the middle with three lashes.
    const double lidEdge = cy - ry + 1.3 * ry * (1 - open);
    // On the 80 by 64 canvas ry is 20.48. Open 1 puts lidEdge at 11.52, the top of the ball, with
    // no sag; 0.55 gives 23.5 and a sag of 3.2; 0 gives 38.1 and 7.2. The middle of the curve
    // hangs half a sag below lidEdge, so the shut lid reaches down to about 41.7.
    const double sag = ry * 0.35 * (1 - open);
    auto lid = [&](cairo_t* p) {
        cairo_move_to(p, cx - rx, lidEdge - sag);
        cairo_curve_to(p, cx - rx * 0.4, lidEdge + sag, cx + rx * 0.4, lidEdge + sag, cx + rx, lidEdge - sag);
    };
    // The iris reaches down to about 46.3, lower than the shut lid's edge, so the whole ball is
    // covered first; the clip keeps this paint inside it. The exact compare holds because the shut
    // frame passes a literal 0.0.
    if (open == 0) {
        setColor(cr, pal::SNOW_SHADE);
        cairo_paint(cr);
    }
    cairo_new_path(cr);
    lid(cr);
    // Carries the lid's edge up to the top of the canvas to close an area, which the clip trims to
    // the ball. At open 1 that area lies wholly above the ball, so no lid shows.
    cairo_line_to(cr, cx + rx, 0);
    cairo_line_to(cr, cx - rx, 0);
    cairo_close_path(cr);
    setColor(cr, pal::SNOW_SHADE);
    cairo_fill(cr);
    if (open < 1) {
        cairo_new_path(cr);
        lid(cr);
        setColor(cr, pal::INK);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    if (open == 0) {
        setColor(cr, pal::INK);
        cairo_set_line_width(cr, 2.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        for (int k = -1; k <= 1; ++k) {
            // The factor k places the lashes left, middle and right and also leans the outer two
            // outward.
            const double x = cx + k * rx * 0.45, y = lidEdge + sag * 0.75;
            cairo_new_path(cr);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + k * rx * 0.12, y + ry * 0.32);
            cairo_stroke(cr);
        }
    }
    // The clipped fills run right up to the ball's edge, so the rim is drawn once more on top of
    // them.
    strokeInk(cr, ball, 3);
}

/// Ice with snowflakes that cross no edge, so copies side by side meet without a seam.
void iceTile(Canvas& c) {
    cairo_t* cr = c.cr();
    const double w = c.width(), h = c.height();
    // Both ends of the gradient have the same colour, so the bottom row matches the top row of the
    // copy below. Nothing varies across the width, so side edges match too.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, pal::ICE.r, pal::ICE.g, pal::ICE.b);
    const Rgb low = mix(pal::ICE, pal::SKY_LOW, 0.6);
    cairo_pattern_add_color_stop_rgb(g, 0.5, low.r, low.g, low.b);
    cairo_pattern_add_color_stop_rgb(g, 1, pal::ICE.r, pal::ICE.g, pal::ICE.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Sizes follow the width in both directions, which keeps the marks in proportion on the 60 by
    // 40 tile. There this flake sits 12.8 px below the top with a size of 12, so it has little
    // room to grow.
    snowflake(cr, w * 0.3, h * 0.32, w * 0.2, w * 0.035, pal::WHITE, 0.95);
    snowflake(cr, w * 0.74, h * 0.72, w * 0.15, w * 0.03, pal::WHITE, 0.85);
    setColor(cr, pal::WHITE, 0.8);
    cairo_new_path(cr);
    ellipsePath(cr, w * 0.78, h * 0.22, w * 0.04, w * 0.04);
    ellipsePath(cr, w * 0.22, h * 0.8, w * 0.03, w * 0.03);
    cairo_fill(cr);
}

// Both states share one radius, 8.64 px on a 24 px canvas, so swapping the pictures changes colour
// and gloss without moving the edge.
void dot(Canvas& c, bool highlighted) {
    const double cx = c.width() * 0.5, cy = c.height() * 0.5, r = c.width() * 0.36;
    Look look{highlighted ? pal::GOLD : pal::SNOW_SHADE};
    look.outline = 2.5;
    look.gloss = highlighted ? 0.6 : 0.3;
    paintShape(
        c.cr(), [&](cairo_t* p) { ellipsePath(p, cx, cy, r, r); }, look);
}

/// The wheel's disc: a snowy ring with spokes drawn faintly, under the item badges.
void wheelDisc(Canvas& c) {
    cairo_t* cr = c.cr();
    // The 6 px inset leaves room for the outline: a 420 px canvas gives r = 204. The shadow goes
    // down first so that the disc covers its inner part.
    const double cx = c.width() * 0.5, cy = c.height() * 0.5, r = c.width() * 0.5 - 6;
    dropShadow(
        c, [&](cairo_t* p) { ellipsePath(p, cx, cy, r, r); }, 0, 6, 8, 0.3);
    Look look{pal::SNOW};
    look.outline = 4;
    look.shade = 0.2;
    paintShape(
        cr, [&](cairo_t* p) { ellipsePath(p, cx, cy, r, r); }, look);
    Look hub{pal::SLATE};
    hub.outline = 3;
    hub.gloss = 0.5;
    paintShape(
        cr, [&](cairo_t* p) { ellipsePath(p, cx, cy, r * 0.16, r * 0.16); }, hub);
    strokeInk(
        cr, [&](cairo_t* p) { ellipsePath(p, cx, cy, r * 0.62, r * 0.62); }, 2, pal::SNOW_DEEP, 0.8);
}

// Pairs a button colour with the glyph drawn on it. The glyphs share one parameter list to fit
// IconFn, which is why most of them take an Rgb they leave unnamed.
struct Badge {
    Rgb color;
    IconFn icon;
};

// A star with one point up reaches 0.5 s above its centre but only about 0.4 s below, so the
// centre is moved down 0.03 s to look balanced.
void glyphStar(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* c) { starPath(c, 0, 0.03 * s, 0.5 * s, 0.24 * s, 5, -PI / 2, 0.2); }}, s);
}
void glyphHeart(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* c) { heartPath(c, 0, 0.02 * s, 0.9 * s); }}, s);
}
// The same flake twice: the white strokes, 0.06 s thick, lie on ink ones of 0.11 s, leaving a dark
// edge of about 0.025 s on each side.
void glyphFlake(cairo_t* cr, double s, Rgb) {
    snowflake(cr, 0, 0, 0.5 * s, 0.11 * s, pal::INK, 0.92);
    snowflake(cr, 0, 0, 0.5 * s, 0.06 * s, pal::WHITE, 1);
}
// The crescent is a cream disc with a second disc painted over its upper right. That second disc
// also spills past the first, so its colour must match the button behind it.
void glyphMoon(cairo_t* cr, double s, Rgb badge) {
    iconGlyph(cr, {[=](cairo_t* c) { ellipsePath(c, 0, 0, 0.42 * s, 0.42 * s); }}, s, pal::CREAM);
    cairo_new_path(cr);
    ellipsePath(cr, 0.2 * s, -0.14 * s, 0.34 * s, 0.34 * s);
    setColor(cr, badge);
    cairo_fill(cr);
}
void glyphTree(cairo_t* cr, double s, Rgb) {
    auto tree = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 0, -0.5 * s);
        cairo_line_to(c, 0.42 * s, 0.3 * s);
        cairo_line_to(c, -0.42 * s, 0.3 * s);
        cairo_close_path(c);
    };
    // The trunk starts at 0.26 s, a little above the tree's base at 0.3 s, so no gap opens between
    // them.
    auto trunk = [=](cairo_t* c) { roundRectPath(c, -0.08 * s, 0.26 * s, 0.16 * s, 0.22 * s, 0.03 * s); };
    iconGlyph(cr, {tree, trunk}, s);
}
// The ball's top is at -0.32 s and the cap ends at -0.28 s, so the two overlap by 0.04 s.
void glyphBall(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr,
              {[=](cairo_t* c) { ellipsePath(c, 0, 0.06 * s, 0.38 * s, 0.38 * s); },
               [=](cairo_t* c) { roundRectPath(c, -0.1 * s, -0.44 * s, 0.2 * s, 0.16 * s, 0.04 * s); }},
              s);
}
void glyphDiamond(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* c) {
                  cairo_new_sub_path(c);
                  cairo_move_to(c, 0, -0.48 * s);
                  cairo_line_to(c, 0.36 * s, 0);
                  cairo_line_to(c, 0, 0.48 * s);
                  cairo_line_to(c, -0.36 * s, 0);
                  cairo_close_path(c);
              }},
              s);
}
// The control points next to the arc lie straight above its ends, so the sides run into the round
// bottom without a corner. Angles 0 to PI pass through the bottom because y grows downward.
void glyphDrop(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* c) {
                  cairo_new_sub_path(c);
                  cairo_move_to(c, 0, -0.5 * s);
                  cairo_curve_to(c, 0.2 * s, -0.2 * s, 0.38 * s, 0.02 * s, 0.38 * s, 0.16 * s);
                  cairo_arc(c, 0, 0.16 * s, 0.38 * s, 0, PI);
                  cairo_curve_to(c, -0.38 * s, 0.02 * s, -0.2 * s, -0.2 * s, 0, -0.5 * s);
                  cairo_close_path(c);
              }},
              s);
}

/// A rounded white card with a snowflake; the lists tint it per item.
void card(Canvas& c) {
    cairo_t* cr = c.cr();
    const double m = 6, w = c.width() - 2 * m, h = c.height() - 2 * m;
    auto shape = [&](cairo_t* p) { roundRectPath(p, m, m, w, h, 16); };
    dropShadow(c, shape, 0, 4, 5, 0.3);
    Look look{pal::WHITE};
    look.outline = 3;
    look.shade = 0.12;
    look.gloss = 0.3;
    paintShape(cr, shape, look);
    snowflake(cr, c.width() * 0.5, c.height() * 0.5, c.width() * 0.26, 4, pal::SNOW_DEEP, 0.9);
}

}  // namespace

// The lambdas capture their values by copy, as the arrays here are gone once the function returns.
void addWidgetPictures(AssetList& out) {
    // The fourth phase repeats the second, so playing frames 1 to 4 in a loop brightens and dims
    // without a jump.
    const double starPhases[] = {0.15, 0.55, 1.0, 0.55};
    for (int i = 0; i < 4; ++i) {
        const double phase = starPhases[i];
        out.push_back(picture("widgets/star/" + std::to_string(i + 1) + ".png", 64, 64,
                              [phase](Canvas& c) { twinkleStar(c, phase); }));
    }
    // The fixed "00" prefix gives three-digit names only up to frame 9.
    const double eyeOpen[] = {1.0, 0.55, 0.0};
    for (int i = 0; i < 3; ++i) {
        const double open = eyeOpen[i];
        out.push_back(picture("widgets/eye/00" + std::to_string(i + 1) + ".png", 80, 64,
                              [open](Canvas& c) { blinkingEye(c, open); }));
    }
    out.push_back(picture("widgets/tile.png", 64, 64, iceTile));
    out.push_back(picture("widgets/tileOdd.png", 60, 40, iceTile));
    out.push_back(picture("widgets/dot.png", 24, 24, [](Canvas& c) { dot(c, false); }));
    out.push_back(picture("widgets/dotOn.png", 24, 24, [](Canvas& c) { dot(c, true); }));
    out.push_back(picture("widgets/wheelDisc.png", 420, 420, wheelDisc));
    // The position sets the file name: the heart becomes 1.png and the diamond 8.png, so
    // reordering renames pictures. The loop's bound of 8 must match the number of entries.
    const Badge badges[] = {{pal::RED, glyphHeart},  {pal::ORANGE, glyphStar},   {pal::GOLD, glyphBall},
                            {pal::GREEN, glyphTree}, {pal::TEAL, glyphDrop},     {pal::BLUE, glyphFlake},
                            {pal::NAVY, glyphMoon},  {pal::PURPLE, glyphDiamond}};
    for (int i = 0; i < 8; ++i) {
        const Badge badge = badges[i];
        out.push_back(picture("widgets/wheel/" + std::to_string(i + 1) + ".png", 84, 84,
                              [badge](Canvas& c) { badgeButton(c, badge.color, false, badge.icon); }));
    }
    out.push_back(picture("widgets/card.png", 120, 120, card));
}

}  // namespace assetgen
