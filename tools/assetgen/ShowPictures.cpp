// The show scene's pictures: its change-background button and the three winter backgrounds the
// snowman is shown in. The backgrounds are drawn at one pixel per design point (768 x 1024); their
// layouts (assets/show/*) place the separate pieces, which must stay at the places drawn for here.

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;
// Size of the full-screen backgrounds. `up`, `stars` and `snowGround` measure against it, so the
// bg.png recipes must ask for the same 768 x 1024.
constexpr double W = 768, H = 1024;

constexpr Rgb NIGHT_TOP = hex(0x1C2451);
constexpr Rgb NIGHT_LOW = hex(0x4A5B9C);
constexpr Rgb WINDOW = hex(0xFFD36B);
constexpr Rgb NIGHT_SNOW = hex(0xD9E3F7);
constexpr Rgb NIGHT_SNOW_SHADE = hex(0x9DAED8);

/// A layout point (origin bottom-left) on a full-screen canvas (origin top-left).
double up(double y) { return H - y; }

// Fills the whole canvas, not just y1 to y2. Cairo pads a linear gradient with its end colours, so
// everything below y2 is plain `low`.
void gradient(cairo_t* cr, double y1, double y2, Rgb top, Rgb low) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y1, 0, y2);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // Drops only our reference; the context keeps its own for as long as the pattern is its
    // source.
    cairo_pattern_destroy(p);
}

// A round light that is strongest in the centre and fades to nothing at radius r, so it leaves no
// visible edge.
void glow(cairo_t* cr, double x, double y, double r, Rgb color, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(p, 0, color.r, color.g, color.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, p);
    // Without this, cairo_arc would join the circle by a straight line to whatever point an
    // earlier path had left.
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Scatters stars between the canvas top and `yMax`, which is a canvas y. The same seed gives the
// same sky; a different order of draws from `rng` would move every star.
void stars(cairo_t* cr, double yMax, int count, uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, W), y = rng.range(0, yMax), r = rng.range(1.0, 2.6);
        // The halo reaches three radii and the hard core only 0.6. For r = 2 that is a glow 6 wide
        // around a dot of radius 1.2.
        glow(cr, x, y, r * 3, pal::WHITE, 0.35);
        cairo_new_path(cr);
        cairo_arc(cr, x, y, r * 0.6, 0, 2 * PI);
        setColor(cr, pal::WHITE, rng.range(0.6, 1.0));
        cairo_fill(cr);
    }
}

// The halo goes down first, so the shaded disc covers its bright middle and only the ring outside
// shows.
void moon(cairo_t* cr, double x, double y, double r) {
    glow(cr, x, y, r * 3.2, hex(0xFFF4C8), 0.35);
    Look look{hex(0xFFF1B8)};
    look.outline = 4;
    look.ink = mix(pal::INK, NIGHT_LOW, 0.3);
    look.gloss = 0.25;
    paintShape(
        cr, [=](cairo_t* c) { ellipsePath(c, x, y, r, r); }, look);
    // Craters as x offset, y offset and radius, all in fractions of r, so they scale with the moon
    // and stay inside the disc. For r = 48 the first lies 14.4 left and 9.6 above the centre, with
    // radius 8.64.
    for (auto& d : {std::array<double, 3>{-0.3, -0.2, 0.18}, {0.28, 0.15, 0.13}, {-0.05, 0.4, 0.1}}) {
        cairo_new_path(cr);
        ellipsePath(cr, x + d[0] * r, y + d[1] * r, d[2] * r, d[2] * r);
        setColor(cr, hex(0xE8D592), 0.7);
        cairo_fill(cr);
    }
}

/// Rolling snowy ground from the left edge to the right; `points` are (x, y) on the canvas.
void snowGround(Canvas& canvas, const std::vector<std::pair<double, double>>& points, Rgb fill, Rgb shade,
                Rgb ink, uint64_t seed) {
    cairo_t* cr = canvas.cr();
    // Captures `points` by copy and is used twice, for the painted shape and as the clip of the
    // snow texture, so both share one edge. `points` must not be empty, because the path reads its
    // first entry.
    auto shape = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // The sides and the bottom run 20 outside the canvas, so that their ink outline is never
        // seen. For the same reason callers start their points at x = -20 and end them at 790.
        cairo_move_to(c, -20, H + 20);
        cairo_line_to(c, points.front().first, points.front().second);
        for (size_t i = 1; i < points.size(); ++i) {
            double px = points[i - 1].first, py = points[i - 1].second;
            double x = points[i].first, y = points[i].second;
            // Both control points sit halfway across, one at each end's height. The ground is
            // therefore level at every point and joins without a kink: the points are the crests
            // and hollows. Between x = -20 and 200 the controls are at x = 90.
            cairo_curve_to(c, px + (x - px) * 0.5, py, px + (x - px) * 0.5, y, x, y);
        }
        cairo_line_to(c, W + 20, H + 20);
        cairo_close_path(c);
    };
    Look look{fill};
    look.outline = 4;
    look.ink = ink;
    look.light = 0.4;
    look.shade = 0.5;
    look.shadeColor = shade;
    look.rim = 0.2;
    paintShape(cr, shape, look);
    Rng rng(seed);
    // Drawn after the shading, which would otherwise cover the flecks.
    snowTexture(cr, shape, rng, 0.5, 1.0);
}

// The common look of walls, roofs and doors at night. Only the stronger rim differs from the
// defaults of `Look`.
Look nightLook(Rgb fill) {
    Look look{fill};
    look.outline = 4;
    look.ink = pal::INK;
    look.rim = 0.3;
    return look;
}

/// A snow cap lying on a roof or a ledge from (x1, y) to (x2, y), `depth` thick.
void snowCap(cairo_t* cr, double x1, double x2, double y, double depth) {
    auto cap = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, x1 - 6, y + depth * 0.3);
        // The controls lie a full `depth` above y, but a Bezier curve only approaches them, so the
        // top rises about 0.68 of `depth`. With depth 10 the cap stands almost 7 above the ledge.
        cairo_curve_to(c, x1 - 8, y - depth, x2 + 8, y - depth, x2 + 6, y + depth * 0.3);
        double step = (x2 - x1) / 4;
        // The lower edge runs back from right to left in four drips, so that the outline closes at
        // the left end. Odd `i` pulls to 1.2 of `depth` and even `i` to 0.9, which makes long and
        // short drips alternate.
        for (int i = 4; i > 0; --i) {
            double xa = x1 + step * i, xb = x1 + step * (i - 1);
            cairo_curve_to(c, xa - step * 0.2, y + depth * (0.9 + 0.3 * (i % 2)), xb + step * 0.2,
                           y + depth * (0.9 + 0.3 * (i % 2)), xb, y + depth * 0.35);
        }
        cairo_close_path(c);
    };
    Look look{NIGHT_SNOW};
    look.outline = 3;
    look.light = 0.6;
    look.shadeColor = NIGHT_SNOW_SHADE;
    look.shade = 0.6;
    paintShape(cr, cap, look);
}

// A lit window also throws light on the wall around it; an unlit one is only a dull blue pane
// without gloss.
void litWindow(cairo_t* cr, double x, double y, double w, double h, bool lit) {
    // Must come before the pane, which would otherwise be washed out by its own halo. The radius
    // is 1.2 times the longer side: 52.8 for a window of 36 x 44.
    if (lit) glow(cr, x + w / 2, y + h / 2, std::max(w, h) * 1.2, WINDOW, 0.35);
    Look look{lit ? WINDOW : hex(0x3B4A7A)};
    look.outline = 3;
    look.gloss = lit ? 0.3 : 0;
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, x, y, w, h, 4); }, look);
    cairo_new_path(cr);
    // The glazing bars are two separate lines stroked together, crossing in the middle of the
    // pane.
    cairo_move_to(cr, x + w / 2, y);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h / 2);
    cairo_line_to(cr, x + w, y + h / 2);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, pal::INK, 0.8);
    cairo_stroke(cr);
}

/// A house with a gabled roof standing on (x, ground), its body w x h, the roof `roof` high.
void house(cairo_t* cr, double x, double ground, double w, double h, double roof, Rgb wall, Rgb roofColor,
           int windows, uint64_t seed) {
    // Used only to choose which windows are lit, one draw a window, so a house keeps its pattern
    // for a given seed and window count.
    Rng rng(seed);
    paintShape(
        cr, [=](cairo_t* c) { cairo_rectangle(c, x, ground - h, w, h); }, nightLook(wall));
    auto roofShape = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // The eaves reach 14 past the walls and 4 below their top, which hides the wall's upper
        // outline under the roof.
        cairo_move_to(c, x - 14, ground - h + 4);
        cairo_line_to(c, x + w / 2, ground - h - roof);
        cairo_line_to(c, x + w + 14, ground - h + 4);
        cairo_close_path(c);
    };
    paintShape(cr, roofShape, nightLook(roofColor));
    // Snow lies along both slopes.
    auto snow = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // The snow starts a little outside the roof, 2 at the eaves and 4 above the ridge, so no
        // roof colour shows over it.
        cairo_move_to(c, x - 16, ground - h + 2);
        cairo_line_to(c, x + w / 2, ground - h - roof - 4);
        cairo_line_to(c, x + w + 16, ground - h + 2);
        // The underside curves back through a point 14 below the ridge, leaving the lower middle
        // of the roof bare. At the ridge the snow is 18 thick.
        cairo_curve_to(c, x + w + 4, ground - h + 12, x + w * 0.8, ground - h - roof * 0.2, x + w / 2,
                       ground - h - roof + 14);
        cairo_curve_to(c, x + w * 0.2, ground - h - roof * 0.2, x - 4, ground - h + 12, x - 16,
                       ground - h + 2);
        cairo_close_path(c);
    };
    Look snowy{NIGHT_SNOW};
    snowy.outline = 3;
    snowy.shadeColor = NIGHT_SNOW_SHADE;
    snowy.shade = 0.6;
    snowy.light = 0.6;
    paintShape(cr, snow, snowy);
    // Windows shrink on narrow houses and stop at 30 wide. A wall of 100 with two windows gives
    // 100 / 3.5 = 28.6; a wall of 150 would give 42.9 and is held to 30.
    const double ww = std::min(30.0, w / (windows + 1.5)), wh = ww * 1.15;
    for (int i = 0; i < windows; ++i) {
        // Equal gaps on both sides and between the windows. With w = 150 and two windows of 30
        // each gap is 90 / 3 = 30, so they start at x + 30 and x + 90.
        double wx = x + (w - windows * ww) / (windows + 1) * (i + 1) + ww * i;
        litWindow(cr, wx, ground - h * 0.72, ww, wh, rng.unit() < 0.8);
    }
    // A door at the foot.
    double dw = std::min(32.0, w * 0.22), dh = std::min(h * 0.38, dw * 1.6);
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, x + w * 0.5 - dw / 2, ground - dh, dw, dh, dw * 0.3); },
        nightLook(pal::BROWN));
}

// Painted from back to front, as each layer covers part of the one before: sky, stars, moon, far
// hills, pines, houses, near ground and sparkles.
void housesBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    // The sky reaches its low colour at canvas y 724, behind the near snow.
    gradient(cr, 0, up(300), NIGHT_TOP, NIGHT_LOW);
    stars(cr, up(430), 90, 91);
    moon(cr, 620, up(820), 48);
    // Far hills under the moon.
    Rgb farInk = mix(pal::INK, NIGHT_LOW, 0.4);
    snowGround(canvas, {{-20, up(470)}, {200, up(540)}, {430, up(480)}, {640, up(560)}, {790, up(500)}},
               mix(NIGHT_SNOW_SHADE, NIGHT_LOW, 0.45), NIGHT_LOW, farInk, 92);
    for (double x : {60.0, 110.0, 690.0, 740.0}) pineTree(canvas, x, up(510), 90, farInk);
    // Two more houses down the lane on the right; the town itself is a picture of its own.
    house(cr, 530, up(310), 150, 200, 90, hex(0x7E6BB0), pal::CHERRY, 2, 93);
    // These two stand on the near ground and so come before it: the snow painted next laps over
    // their feet where it rises higher.
    house(cr, 690, up(300), 110, 150, 70, hex(0x5C7BC4), hex(0x3F5CA8), 1, 96);
    snowGround(canvas, {{-20, up(330)}, {180, up(300)}, {420, up(350)}, {620, up(300)}, {790, up(320)}},
               NIGHT_SNOW, NIGHT_SNOW_SHADE, pal::INK, 94);
    Rng rng(95);
    // Soft sparkles on the near snow only, from 280 above the bottom edge down to 20 above it.
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(20, W - 20), y = rng.range(up(280), H - 20);
        glow(cr, x, y, 4, pal::WHITE, 0.7);
    }
}

// A glowing star for a square canvas: the centre and all radii come from the width alone.
void houseLight(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.width() / 2.0;
    // The glow fades to zero exactly at the picture's edge, so the square border cannot be seen.
    // On 160 x 160 both centre and radius are 80.
    glow(cr, c, c, c, hex(0xFFF2B0), 0.55);
    glow(cr, c, c, c * 0.45, pal::WHITE, 0.8);
    Look look{hex(0xFFE58A)};
    look.outline = 3;
    look.ink = hex(0xC48A2A);
    look.gloss = 0.4;
    paintShape(
        cr, [=](cairo_t* k) { starPath(k, c, c, c * 0.42, c * 0.17, 4, -PI / 2, 0.2); }, look);
}

// A cloud made of a rounded bar with four puffs on it. All measures are fractions of the canvas,
// so it fits each width it is asked for.
void nightCloud(Canvas& canvas, uint64_t seed) {
    cairo_t* cr = canvas.cr();
    Rng rng(seed);
    const double w = canvas.width(), h = canvas.height();
    std::vector<std::array<double, 3>> puffs = {{w * 0.26, h * 0.62, h * 0.3},
                                                {w * 0.45, h * 0.42, h * 0.4},
                                                {w * 0.66, h * 0.5, h * 0.33},
                                                {w * 0.82, h * 0.66, h * 0.22}};
    // Varies each puff's radius from 90 to 105 percent, which is what tells clouds of different
    // seeds apart. It must happen before `body` is made, because `body` copies the puffs.
    for (auto& p : puffs) p[2] *= rng.range(0.9, 1.05);
    auto body = [=](cairo_t* c) {
        roundRectPath(c, w * 0.1, h * 0.55, w * 0.8, h * 0.32, h * 0.16);
        for (auto& p : puffs) ellipsePath(c, p[0], p[1], p[2], p[2] * 0.9);
    };
    // Ink first, fill second: the fill hides the lines where bar and puffs overlap and leaves one
    // outline around the whole cloud.
    strokeInk(cr, body, 6, mix(pal::INK, NIGHT_LOW, 0.35));
    cairo_new_path(cr);
    body(cr);
    setColor(cr, hex(0xA9B4DC));
    cairo_fill(cr);
    for (auto& p : puffs) {
        // Each puff is lit from the upper left, and the clip keeps that light inside the cloud.
        // Saving and restoring in every round also drops the clip before the next one.
        cairo_save(cr);
        cairo_new_path(cr);
        body(cr);
        cairo_clip(cr);
        glow(cr, p[0] - p[2] * 0.25, p[1] - p[2] * 0.3, p[2], hex(0xE4E9FA), 0.9);
        cairo_restore(cr);
    }
}

// The side houses come first, because the middle one, from x = 100 to 200, overlaps both: the left
// ends at 112 and the right begins at 180.
void town(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    // With the picture 270 high this is 264, which puts the tallest ridge at 264 - 180 - 74 = 10.
    // Changing the picture's height or that house moves the spot where the weather vane stands.
    const double g = canvas.height() - 6;  // the ridge of the tallest house is at g - 254
    house(cr, 22, g, 90, 120, 70, hex(0x5C7BC4), hex(0x3F5CA8), 2, 31);
    house(cr, 180, g, 96, 140, 80, hex(0x6BA38E), pal::CHERRY, 2, 32);
    // A chimney on the right slope of the right-hand house, whose ridge is at x = 228. It must
    // follow that roof and precede its own snow.
    paintShape(
        cr, [=](cairo_t* c) { cairo_rectangle(c, 236, g - 200, 18, 40); }, nightLook(hex(0x8E5C3C)));
    snowCap(cr, 234, 256, g - 200, 10);
    // The tallest in the middle: the weather vane stands on its ridge, 10 below the picture's top.
    house(cr, 100, g, 100, 180, 74, hex(0xE0A35A), hex(0x8D4F9E), 2, 33);
    // Snow drifts against the walls.
    snowCap(cr, 4, canvas.width() - 4, g - 4, 12);
}

// Built around the vertical axis `cx`. Heights are fixed from the top, except for the pole's
// length and the foot, which follow the canvas height.
void weatherVane(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0, h = canvas.height();
    Look iron{hex(0x3A3F5C)};
    iron.outline = 2.5;
    iron.light = 0.5;
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, cx - 4, 40, 8, h - 44, 3); }, iron);
    paintShape(
        cr, [=](cairo_t* c) { capsulePath(c, cx - 36, 92, cx + 36, 92, 3.5); }, iron);
    // The arrow, its feather on the left.
    auto arrow = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        // Outlined clockwise from the tip. The shaft is 6 thick around y = 60, the barbs reach 10
        // to either side and the feather 13.
        cairo_move_to(c, cx + 44, 60);
        cairo_line_to(c, cx + 26, 50);
        cairo_line_to(c, cx + 26, 57);
        cairo_line_to(c, cx - 30, 57);
        cairo_line_to(c, cx - 42, 47);
        cairo_line_to(c, cx - 42, 73);
        cairo_line_to(c, cx - 30, 63);
        cairo_line_to(c, cx + 26, 63);
        cairo_line_to(c, cx + 26, 70);
        cairo_close_path(c);
    };
    Look gold{pal::GOLD};
    gold.outline = 3;
    gold.gloss = 0.35;
    paintShape(cr, arrow, gold);
    // A little cockerel on the tip.
    auto bird = [=](cairo_t* c) {
        Points p = {{cx - 16, 34}, {cx - 4, 38},  {cx + 6, 30}, {cx + 12, 14}, {cx + 20, 10},
                    {cx + 18, 22}, {cx + 14, 36}, {cx + 4, 46}, {cx - 12, 44}, {cx - 22, 24}};
        // The lowest points lie at y 44 and 46, below the pole's top at 40, so the bird joins the
        // pole without a gap.
        smoothClosedPath(c, p);
    };
    paintShape(cr, bird, gold);
    // Comes last to cover the end of the pole, which stops at h - 4.
    paintShape(
        cr, [=](cairo_t* c) { ellipsePath(c, cx, h - 8, 12, 6); }, iron);
}

// Works in units of 200 x 100 on a canvas of 400 x 200. The order of painting matters: reindeer
// and reins, then load and rider, then the sleigh's body in front of them.
void sleigh(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    // Drawn at twice its size on screen: the scene shows it at half scale.
    cairo_scale(cr, 2, 2);
    Look red{pal::RED};
    red.outline = 3;
    red.gloss = 0.3;
    Look brown{pal::BROWN_LIGHT};
    brown.outline = 3;
    // Reindeer in front, legs stretched in flight.
    for (double dx : {0.0}) {
        // The centre of the reindeer's body. Every part of the animal is placed from it, while the
        // reins further down use fixed coordinates and would not follow a change.
        const double x = 150 + dx;
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, 52, 28, 13); }, brown);
        // Legs left of the centre stretch 10 backwards and those right of it 8 forwards. The one
        // at -18 runs from x = 132 to 122, the one at 12 from 162 to 170.
        for (double lx : {-18.0, -8.0, 12.0, 22.0})
            paintShape(
                cr, [=](cairo_t* c) { capsulePath(c, x + lx, 58, x + lx + (lx < 0 ? -10 : 8), 74, 3); },
                brown);
        paintShape(
            cr, [=](cairo_t* c) { capsulePath(c, x + 22, 46, x + 32, 30, 6); }, brown);
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x + 38, 28, 10, 8); }, brown);
        // Two antlers, each a stem and one side branch. `a` tilts them: the stems, both rooted at
        // x + 34, end at x + 20 and x + 34.
        for (double a : {-0.5, 0.2}) {
            cairo_new_path(cr);
            cairo_move_to(cr, x + 34, 21);
            cairo_line_to(cr, x + 30 + a * 20, 6);
            cairo_move_to(cr, x + 32 + a * 10, 13);
            cairo_line_to(cr, x + 40 + a * 12, 8);
            cairo_set_line_width(cr, 3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            setColor(cr, pal::BROWN);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        cairo_arc(cr, x + 47, 29, 3.5, 0, 2 * PI);
        setColor(cr, pal::RED);
        cairo_fill(cr);
    }
    // Reins from the sleigh to the reindeer.
    cairo_new_path(cr);
    // From the rider's side to the foot of the reindeer's neck, sagging because the control points
    // lie lower than both ends.
    cairo_move_to(cr, 100, 52);
    cairo_curve_to(cr, 120, 64, 140, 60, 168, 48);
    cairo_set_line_width(cr, 2);
    setColor(cr, pal::INK);
    cairo_stroke(cr);
    // The rider in a red coat and a white-trimmed hat, a sack of presents behind.
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 46, 44, 20, 18); }, brown);
    // The presents follow the sack so that they lie on top of it; the second value of `Look` is
    // the ink width.
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 34, 26, 14, 14, 3); }, Look{pal::GREEN, 2.5});
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 50, 30, 14, 12, 3); }, Look{pal::BLUE, 2.5});
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 84, 46, 14, 16); }, red);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 88, 26, 10, 10); }, Look{hex(0xF5C9A8), 2.5});
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            // The hat leans right to a tip at (100, 12). The white trim then covers its lower edge
            // and the bobble its tip.
            cairo_move_to(c, 78, 22);
            cairo_curve_to(c, 80, 6, 92, 4, 100, 12);
            cairo_line_to(c, 98, 22);
            cairo_close_path(c);
        },
        red);
    paintShape(
        cr, [](cairo_t* c) { capsulePath(c, 78, 22, 98, 22, 3.5); }, Look{pal::WHITE, 2});
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 101, 12, 4, 4); }, Look{pal::WHITE, 2});
    // The sleigh's body and runner.
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            // The upper rim lies at y = 56 while the sack and the rider reach down to 62, so
            // painting the body after them makes them sit inside it.
            cairo_move_to(c, 20, 44);
            cairo_curve_to(c, 18, 70, 40, 74, 70, 74);
            cairo_line_to(c, 100, 74);
            cairo_curve_to(c, 112, 74, 116, 62, 112, 52);
            cairo_line_to(c, 100, 56);
            cairo_line_to(c, 34, 56);
            cairo_close_path(c);
        },
        red);
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 86);
    cairo_line_to(cr, 104, 86);
    cairo_curve_to(cr, 118, 86, 122, 76, 118, 70);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::INK);
    // Keeps the path for a second stroke. Gold 2.5 wide over ink 5 wide leaves a border of 1.25 on
    // each side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, pal::GOLD);
    cairo_stroke(cr);
    // Two struts across the gap between the body's underside at y = 74 and the runner at 86.
    for (double x : {44.0, 90.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x, 74);
        cairo_line_to(cr, x, 86);
        cairo_set_line_width(cr, 3);
        setColor(cr, pal::INK);
        cairo_stroke(cr);
    }
    // Sparkles trailing behind.
    Rng rng(7);
    // The trail keeps to the leftmost 22 units, behind the sleigh, which flies to the right.
    for (int i = 0; i < 7; ++i)
        glow(cr, rng.range(0, 22), rng.range(40, 90), rng.range(2, 4), pal::YELLOW, 0.9);
}

// Painted from back to front: sky, house fronts, shop, then the snowy ground over the foot of the
// houses.
void streetBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    gradient(cr, 0, up(400), hex(0x16204A), hex(0x3D4E8F));
    stars(cr, up(700), 60, 41);
    moon(cr, 150, up(900), 36);
    // A row of houses along the street, their fronts facing us.
    struct Front {
        // Left edge, width and height above the ground. Each front begins where the last one ends,
        // from -10 to 780, so the row fills the picture's width without gaps.
        double x, w, h;
        Rgb wall, roof;
    };
    const Front fronts[] = {{-10, 150, 330, hex(0xB86B5A), hex(0x5B3A6E)},
                            {140, 170, 400, hex(0x6F86C7), hex(0x35549E)},
                            {310, 150, 360, hex(0xE2B25E), pal::CHERRY},
                            {460, 170, 420, hex(0x6BA38E), hex(0x3D5F7F)},
                            {630, 150, 350, hex(0x9A7AC2), hex(0x4A3A7E)}};
    const double ground = up(300);
    Rng rng(42);
    for (const Front& f : fronts) {
        paintShape(
            cr, [=](cairo_t* c) { cairo_rectangle(c, f.x, ground - f.h, f.w, f.h); }, nightLook(f.wall));
        // The flat roof is a band 22 high that sticks out 6 on both sides. It therefore laps over
        // the neighbour painted before it.
        paintShape(
            cr, [=](cairo_t* c) { cairo_rectangle(c, f.x - 6, ground - f.h - 22, f.w + 12, 22); },
            nightLook(f.roof));
        snowCap(cr, f.x - 6, f.x + f.w + 6, ground - f.h - 22, 12);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) {
                double wy = ground - f.h + 40 + row * 95;
                // Leaves out windows that would start less than 110 above the ground. In the third
                // row the front of 330 has 330 - 230 = 100 left and is skipped, while the one of
                // 350 has 120 and keeps it. Skipped windows take no number from `rng`, so changing
                // a height can also change which later windows are lit.
                if (wy > ground - 110) continue;
                litWindow(cr, f.x + f.w * (0.2 + 0.38 * col), wy, 36, 44, rng.unit() < 0.75);
                // Snow on the sill, 2 below the window's lower edge.
                snowCap(cr, f.x + f.w * (0.2 + 0.38 * col), f.x + f.w * (0.2 + 0.38 * col) + 36, wy + 46, 5);
            }
    }
    // A shop with an awning and a lit window in the middle house.
    litWindow(cr, 330, ground - 100, 110, 70, true);
    Look awning{pal::RED};
    awning.outline = 3;
    paintShape(
        cr,
        [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 318, ground - 130);
            cairo_line_to(c, 452, ground - 130);
            cairo_line_to(c, 462, ground - 102);
            // Seven half circles form the scalloped edge, drawn from right to left to continue the
            // outline. Canvas y grows downwards, so an arc from 0 to PI hangs below its centre.
            // Centres 24 apart with radius 12 make neighbours just touch.
            for (int i = 6; i >= 0; --i) cairo_arc(c, 318 + i * 24 + 3, ground - 102, 12, 0, PI);
            cairo_close_path(c);
        },
        awning);
    snowCap(cr, 318, 452, ground - 130, 8);
    // Pavement and road, covered in snow.
    snowGround(canvas, {{-20, up(300)}, {200, up(290)}, {400, up(305)}, {600, up(292)}, {790, up(300)}},
               NIGHT_SNOW, NIGHT_SNOW_SHADE, pal::INK, 43);
    cairo_new_path(cr);
    // The line between pavement and road, with both ends outside the canvas so that no line end
    // shows.
    cairo_move_to(cr, -10, up(150));
    cairo_curve_to(cr, 250, up(170), 520, up(140), 780, up(160));
    cairo_set_line_width(cr, 3);
    setColor(cr, NIGHT_SNOW_SHADE, 0.8);
    cairo_stroke(cr);
}

/// A street lamp whose lantern hangs near the top; `bright` is the glowing frame.
void streetLamp(Canvas& canvas, bool bright, bool twin) {
    // `bright` changes only light and lamp colour, never a position, so the two frames of a lamp
    // can replace each other without a jump.
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0, h = canvas.height();
    Look iron{hex(0x2F3656)};
    iron.outline = 3;
    iron.light = 0.5;
    const double lanternY = 70;
    // The light lies behind the ironwork. With `twin` there is still one glow, centred between the
    // lanterns.
    if (bright) {
        glow(cr, cx, lanternY, canvas.width() * 0.5, hex(0xFFE9A0), 0.95);
        glow(cr, cx, lanternY, canvas.width() * 0.28, pal::WHITE, 0.6);
    } else {
        glow(cr, cx, lanternY, canvas.width() * 0.25, hex(0xFFE9A0), 0.25);
    }
    // The pole starts at y = 90, where the lanterns end, and stops at h - 14, hidden by the foot
    // that spans h - 24 to h - 4.
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, cx - 6, lanternY + 20, 12, h - lanternY - 34, 4); }, iron);
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, cx - 18, h - 24, 36, 20, 6); }, iron);
    const std::vector<double> lanterns =
        twin ? std::vector<double>{cx - 28, cx + 28} : std::vector<double>{cx};
    // The arm reaches 30 to each side, just past the lantern centres at 28, and carries both of
    // them.
    if (twin)
        paintShape(
            cr, [=](cairo_t* c) { capsulePath(c, cx - 30, lanternY + 22, cx + 30, lanternY + 22, 4); }, iron);
    for (double lx : lanterns) {
        Look lamp{bright ? hex(0xFFF8D6) : hex(0xC9A24A)};
        lamp.outline = 3;
        lamp.gloss = 0.4;
        paintShape(
            cr, [=](cairo_t* c) { roundRectPath(c, lx - 15, lanternY - 18, 30, 38, 6); }, lamp);
        paintShape(
            cr,
            [=](cairo_t* c) {
                // The lantern's roof overhangs the glass by 7 on each side and starts 2 below its
                // top, which leaves no gap between them.
                cairo_new_sub_path(c);
                cairo_move_to(c, lx - 22, lanternY - 16);
                cairo_line_to(c, lx, lanternY - 34);
                cairo_line_to(c, lx + 22, lanternY - 16);
                cairo_close_path(c);
            },
            iron);
        snowCap(cr, lx - 20, lx + 20, lanternY - 24, 6);
    }
}

// The daylight scene, again from back to front: sky, sun, clouds, hills, pines, fence, birdhouse,
// bushes and the near ground.
void gardenBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    gradient(cr, 0, up(320), hex(0x8FB8EA), hex(0xF4D9E8));
    // A low winter sun behind the hills.
    glow(cr, 580, up(560), 220, hex(0xFFE7B8), 0.6);
    Look sun{hex(0xFFE08A)};
    sun.outline = 3;
    sun.ink = mix(pal::INK, pal::SKY_TOP, 0.45);
    // Comes before the hills, which then hide its lowest part and make it look low in the sky.
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 580, up(560), 46, 46); }, sun);
    cloud(canvas, 160, up(880), 220, 51);
    cloud(canvas, 600, up(940), 180, 52);
    Rgb farInk = mix(pal::INK, pal::SKY_LOW, 0.45);
    snowGround(canvas, {{-20, up(520)}, {220, up(580)}, {470, up(520)}, {790, up(570)}},
               mix(pal::SNOW_SHADE, pal::SKY_LOW, 0.3), pal::SNOW_DEEP, farInk, 53);
    for (double x : {420.0, 470.0, 700.0}) pineTree(canvas, x, up(540), 110, farInk);
    // A wooden fence across the garden.
    Look wood{pal::WOOD};
    wood.outline = 3;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, -10, up(420), 790, 16, 5); }, wood);
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, -10, up(380), 790, 16, 5); }, wood);
    // Pickets 28 wide every 58, so 30 stays open between them and the rails show through. They run
    // from x = 10 to 764, the last one cut off by the picture's edge.
    for (double x = 10; x < W; x += 58) {
        paintShape(
            cr,
            [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, x, up(330));
                cairo_line_to(c, x, up(440));
                cairo_line_to(c, x + 14, up(458));
                cairo_line_to(c, x + 28, up(440));
                cairo_line_to(c, x + 28, up(330));
                cairo_close_path(c);
            },
            wood);
        snowCap(cr, x + 2, x + 26, up(448), 6);
    }
    // A birdhouse on a post at the right.
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 624, up(520), 12, 200, 3); }, wood);
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 596, up(590), 68, 72, 8); }, Look{pal::RED, 3});
    // The entrance hole; an ink width of 0 means no outline.
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 630, up(560), 13, 13); }, Look{pal::INK, 0});
    snowCap(cr, 590, 670, up(592), 12);
    // Bushes under their snow, and the garden's snowy ground.
    for (auto& b : {std::array<double, 3>{90, up(330), 70}, {700, up(325), 80}}) {
        Points p = blobPoints(b[0], b[1], b[2], b[2] * 0.55, 12, 0.1, 54);
        paintShape(
            cr, [&p](cairo_t* c) { smoothClosedPath(c, p); }, Look{pal::PINE, 3});
        snowCap(cr, b[0] - b[2] * 0.8, b[0] + b[2] * 0.8, b[1] - b[2] * 0.35, 14);
    }
    snowGround(canvas, {{-20, up(320)}, {260, up(300)}, {520, up(330)}, {790, up(305)}}, pal::SNOW,
               pal::SNOW_SHADE, pal::INK, 55);
}

// The trunk first, then the tiers from the lowest up, so that every tier hangs over the snow of
// the one below.
void snowyTree(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double cx = canvas.width() / 2.0, h = canvas.height();
    Look bark{pal::BROWN};
    bark.outline = 4;
    paintShape(
        cr, [=](cairo_t* c) { roundRectPath(c, cx - 16, h - 110, 32, 104, 8); }, bark);
    // Three tiers of branches, each carrying a thick cushion of snow.
    for (int i = 0; i < 3; ++i) {
        // Higher tiers are narrower and slightly shorter. On a canvas 400 high the first spans y
        // 160 to 310 with half width 130, the second 82 to 220 with 100, the third 4 to 130 with
        // 70. Each begins above the base of the next lower one's tip, so no trunk shows between
        // them.
        const double base = h - 90 - i * 90, top = base - 150 + i * 12, half = 130 - i * 30;
        // Each tier is 15 percent further from pine towards the lighter green: 0, 0.15 and 0.30.
        Look needles{mix(pal::PINE, pal::GREEN, 0.15 * i)};
        needles.outline = 4;
        paintShape(
            cr,
            [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, cx, top);
                cairo_curve_to(c, cx + half * 0.4, top + 50, cx + half * 0.8, base - 30, cx + half, base);
                cairo_curve_to(c, cx + half * 0.5, base + 16, cx - half * 0.5, base + 16, cx - half, base);
                cairo_curve_to(c, cx - half * 0.8, base - 30, cx - half * 0.4, top + 50, cx, top);
                cairo_close_path(c);
            },
            needles);
        Points cushion = blobPoints(cx, base - 18, half * 0.9, 20, 14, 0.15, 60 + i);
        paintSnow(canvas, cushion, 3, 0, 70 + i);
    }
    Points crown = blobPoints(cx, 40, 34, 26, 10, 0.12, 64);
    paintSnow(canvas, crown, 3, 0, 65);
}

void snowball(Canvas& canvas) {
    const double c = canvas.width() / 2.0;
    // The radii stay 5 and 6 short of the edge. A wobble of 6 percent adds about 2 on the 80 px
    // picture, so the lumps do not reach the border.
    Points p = blobPoints(c, c, c - 5, c - 6, 14, 0.06, 81);
    paintSnow(canvas, p, 3.5, 5, 82);
    // A twig stuck in it shows the ball turning.
    twig(canvas, c - 6, c - 4, c + 22, c - 24, 6, 1, 83);
}

/// The change-background button's icon: a little landscape card with a turning arrow.
void glyphChangeBackground(cairo_t* cr, double s, Rgb badge) {
    // All measures are fractions of `s` around the origin, so the caller has to place the origin
    // where the icon's centre belongs.
    auto card = [=](cairo_t* c) { roundRectPath(c, -0.46 * s, -0.36 * s, 0.8 * s, 0.64 * s, 0.1 * s); };
    iconOutline(cr, card, s);
    iconFill(cr, card, s);
    cairo_save(cr);
    // The hills overshoot the card at the left, right and bottom; the clip trims them to its
    // rounded corners.
    cairo_new_path(cr);
    card(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.5 * s, 0.3 * s);
    cairo_curve_to(cr, -0.3 * s, -0.02 * s, -0.12 * s, 0.0, 0.02 * s, 0.12 * s);
    cairo_curve_to(cr, 0.14 * s, 0.0, 0.26 * s, -0.04 * s, 0.4 * s, 0.1 * s);
    cairo_line_to(cr, 0.4 * s, 0.4 * s);
    cairo_line_to(cr, -0.5 * s, 0.4 * s);
    cairo_close_path(cr);
    setColor(cr, darker(badge, 0.05));
    cairo_fill(cr);
    cairo_new_path(cr);
    ellipsePath(cr, 0.16 * s, -0.16 * s, 0.07 * s, 0.07 * s);
    setColor(cr, pal::YELLOW);
    cairo_fill(cr);
    // The clip must be gone before the outline, or the half of the ink that lies outside the card
    // would be cut away.
    cairo_restore(cr);
    strokeInk(cr, card, s * 0.045);
    // The turning arrow at the lower right corner.
    cairo_new_path(cr);
    // Runs from -36 to 198 degrees, clockwise on screen. The same arc follows again in white,
    // because stroking clears the path: 0.11 over 0.2 leaves an ink border of 0.045 on each side.
    // Change both arcs together.
    cairo_arc(cr, 0.3 * s, 0.3 * s, 0.2 * s, -0.2 * PI, 1.1 * PI);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.2 * s);
    setColor(cr, pal::INK);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0.3 * s, 0.3 * s, 0.2 * s, -0.2 * PI, 1.1 * PI);
    cairo_set_line_width(cr, 0.11 * s);
    setColor(cr, pal::WHITE);
    cairo_stroke(cr);
    // The start point of the arc, about (0.46, 0.18) times `s`, to which the arrow head is fixed.
    // The angle has to match the one in the two arcs above.
    const double ax = 0.3 * s + 0.2 * s * std::cos(-0.2 * PI), ay = 0.3 * s + 0.2 * s * std::sin(-0.2 * PI);
    auto head = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, ax - 0.14 * s, ay - 0.02 * s);
        cairo_line_to(c, ax + 0.12 * s, ay - 0.1 * s);
        cairo_line_to(c, ax + 0.06 * s, ay + 0.16 * s);
        cairo_close_path(c);
    };
    iconGlyph(cr, {head}, s);
}

}  // namespace

// Only queues the recipes; nothing is drawn until an asset's `make` runs. The recipes must
// therefore not depend on local variables here by reference.
void addShowPictures(AssetList& out) {
    out.push_back(picture("show/button.png", 100, 100,
                          [](Canvas& c) { badgeButton(c, pal::TEAL, false, glyphChangeBackground); }));

    const std::string houses = "show/houses/";
    Asset bg = picture(houses + "bg.png", 768, 1024, housesBackground);
    // These full-screen pictures have by far the most pixels here, so they ask to be started
    // early.
    bg.slow = true;
    out.push_back(bg);
    out.push_back(picture(houses + "light.png", 160, 160, houseLight));
    // Three clouds with seeds 101 to 103. The odd ones are 240 wide and the second 200.
    for (int i = 1; i <= 3; ++i)
        out.push_back(picture(houses + "cloud" + std::to_string(i) + ".png", 200 + 40 * (i % 2), 100,
                              [i](Canvas& c) { nightCloud(c, 100 + i); }));
    out.push_back(picture(houses + "town.png", 300, 270, town));
    out.push_back(picture(houses + "indicator.png", 100, 160, weatherVane));
    out.push_back(picture(houses + "santa.png", 400, 200, sleigh));

    const std::string street = "show/street/";
    Asset streetBg = picture(street + "bg.png", 768, 1024, streetBackground);
    streetBg.slow = true;
    out.push_back(streetBg);
    for (int frame = 1; frame <= 2; ++frame) {
        // Frame 1 is the dim lamp and frame 2 the glowing one. The recipes capture the value by
        // copy, because it is gone when they run.
        const bool bright = frame == 2;
        out.push_back(picture(street + "light1/" + std::to_string(frame) + ".png", 120, 320,
                              [bright](Canvas& c) { streetLamp(c, bright, false); }));
        out.push_back(picture(street + "light2/" + std::to_string(frame) + ".png", 150, 340,
                              [bright](Canvas& c) { streetLamp(c, bright, true); }));
    }

    const std::string garden = "show/garden/";
    Asset gardenBg = picture(garden + "bg.png", 768, 1024, gardenBackground);
    gardenBg.slow = true;
    out.push_back(gardenBg);
    out.push_back(picture(garden + "tree.png", 280, 400, snowyTree));
    out.push_back(picture(garden + "snowball.png", 80, 80, snowball));
}

}  // namespace assetgen
