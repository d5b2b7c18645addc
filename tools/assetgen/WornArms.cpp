// Arms: each reaches up and out from the shoulder, which lies 223 px from the left and 40 px from the
// bottom of the canvas, where the decoration scene's arm anchor puts the model's shoulder point. The
// right arm is the same picture mirrored. Arm 001 is the pair the scene puts on both sides at once.

#include <cmath>

#include "Kit.h"
#include "WornDecorations.h"

namespace assetgen {

namespace {

// Paints a set of arms for a snowman-like figure, one function per arm, and lists them in the
// category that wornArms returns. Each painter places its shapes by fixed pixel positions, with
// the shoulder end tied to ROOT_X and ROOT_Y where the arm itself begins. Order of painting does
// the layering: an arm that holds something paints the object first and calls stickArm last, so
// the twig fingers lie over the handle or string. Wool, wood, ice and candy arms build their own
// shape instead of calling stickArm.
constexpr double PI = 3.14159265358979323846;
using namespace worn;

// The stick starts a little inside the body, so its cut end hides under the shoulder point.
constexpr double ROOT_X = SHOULDER_X + 8, ROOT_Y = SHOULDER_Y + 6;

// Three twig fingers spread round `angle` at the end of an arm.
void fingers(Canvas& cv, double x, double y, double angle, uint64_t seed) {
    for (int i = -1; i <= 1; ++i) {
        // The outer fingers turn 0.55 radians, about 32 degrees, to either side and are 30 px long
        // against 40 for the middle one.
        double a = angle + i * 0.55;
        double l = i == 0 ? 40 : 30;
        // Adding 1 before the cast keeps the value from going negative: i = -1, 0, 1 gives seed,
        // seed + 1 and seed + 2.
        twig(cv, x, y, x + std::cos(a) * l, y + std::sin(a) * l, 8, 0, seed + static_cast<uint64_t>(i + 1));
    }
}

// A twig from the shoulder to (x, y), ending in twig fingers pointing along it.
void stickArm(Canvas& cv, double x, double y, int shoots, uint64_t seed, bool withFingers = true) {
    twig(cv, ROOT_X, ROOT_Y, x, y, 17, shoots, seed);
    // The fingers continue the line from the root to (x, y). Their seeds start at three times the
    // arm's own, so seed 11 leads to 33, 34 and 35 and none repeats the arm's.
    if (withFingers) fingers(cv, x, y, std::atan2(y - ROOT_Y, x - ROOT_X), seed * 3);
}

// Runs `draw` rotated by `angle` about (x, y).
template <typename F>
void rotated(cairo_t* cr, double x, double y, double angle, F draw) {
    // Cairo applies the last transform to a point first: (x, y) moves to the origin, the turn
    // happens there, and the first translate moves it back. So `draw` can use its usual canvas
    // positions, and (x, y) stays where it was.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -x, -y);
    draw();
    cairo_restore(cr);
}

void twigPair(Canvas& cv) { stickArm(cv, 52, 58, 2, 11); }

// The stick has no fingers because the mitten is painted over its end. The mitten turns about its
// own position, so changing the angle tilts it without shifting that point.
void mittenArm(Canvas& cv) {
    stickArm(cv, 80, 90, 1, 21, false);
    rotated(cv.cr(), 66, 70, -0.7, [&] { mitten(cv, 66, 70, 88, true, pal::RED); });
}

// Wool, stripes and knit are laid on before the outline, which is why the wool's own outline is 0:
// ink drawn earlier would be covered by the pattern. The glove comes last, over the sleeve's far
// end.
void sleeveArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto sleeve = [](cairo_t* c) { capsulePath(c, SHOULDER_X - 4, SHOULDER_Y - 4, 96, 96, 20); };
    Look wool{pal::GREEN};
    wool.outline = 0;
    shadeShape(cr, sleeve, wool);
    stripes(cr, sleeve, pal::SNOW, 34, 10, std::atan2(ROOT_Y - 96, ROOT_X - 96) + PI / 2, 0.9);
    knit(cr, sleeve, darker(pal::GREEN, 0.4), 13);
    strokeInk(cr, sleeve, LINE);
    pointingGlove(cv, 72, 68, 92, -0.78, pal::YELLOW);
}

void candyCane(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto cane = [](cairo_t* c) {
        cairo_move_to(c, ROOT_X, ROOT_Y);
        cairo_line_to(c, 70, 64);
        // The arc starts at 50 + 28 cos(-45°) = 69.8 and 84 + 28 sin(-45°) = 64.2, practically
        // where the straight part ends, so the hook joins without a kink. Change the centre or
        // radius and that line end must move too.
        cairo_arc(c, 50, 84, 28, -PI * 0.25, PI * 0.85);
    };
    // Ink 36 px wide under a 27 px white stroke leaves a 4.5 px edge on each side.
    strokeInk(cr, cane, 36);
    cairo_save(cr);
    cairo_set_line_width(cr, 27);
    setColor(cr, pal::SNOW);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    cane(cr);
    // The path is kept so that the red bands can be stroked along the very same line.
    cairo_stroke_preserve(cr);
    double dash[] = {14, 16};
    cairo_set_dash(cr, dash, 2, 0);
    // Round caps would add 13.5 px to both ends of each 14 px dash and close the 16 px gaps,
    // turning the cane solid red.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, pal::RED);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_new_path(cr);
    cane(cr);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::WHITE, 0.55);
    cairo_translate(cr, -5, -3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void pineArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    twig(cv, ROOT_X, ROOT_Y, 40, 50, 14, 0, 51);
    // Tufts of needles along the branch, darker ones behind.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 9; ++i) {
            // Tufts run from t = 0.2 to 1 in steps of 0.1, leaving the first fifth at the shoulder
            // bare.
            double t = 0.2 + 0.8 * i / 8;
            double x = ROOT_X + (40 - ROOT_X) * t, y = ROOT_Y + (50 - ROOT_Y) * t;
            for (int s = -1; s <= 1; s += 2) {
                double a = std::atan2(50 - ROOT_Y, 40 - ROOT_X) + s * 0.9;
                double ex = x + std::cos(a) * 30, ey = y + std::sin(a) * 30;
                // All the wide dark strokes go down in the first pass and the thinner coloured
                // ones in the second, so one tuft's dark edge cannot cover its neighbour's green.
                if (pass == 0)
                    inkLine(cr, {{x, y}, {ex, ey}}, 10);
                else
                    inkLine(cr, {{x, y}, {ex, ey}}, 5, i % 2 ? pal::PINE : pal::GREEN);
            }
        }
    // A pine cone hanging below.
    auto cone = [](cairo_t* c) { ellipsePath(c, 120, 140, 17, 26); };
    part(cr, cone, pal::BROWN_LIGHT, 0.2);
    for (int r = 0; r < 4; ++r)
        inkLine(cr, {{106, 124 + r * 10.0}, {120, 130 + r * 10.0}, {134, 124 + r * 10.0}}, 2.5,
                darker(pal::BROWN, 0.3));
    Look snow = snowLook(LINE);
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 90, 92, 22, 9); }, snow);
}

void balloonArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    inkLine(cr, {{80, 98}, {60, 90}, {56, 84}}, 2.5);
    // The ellipse reaches down to y = 88 and so overlaps the tip of the knot at 86. The string's
    // upper end at (56, 84) lies inside it and is hidden.
    auto balloon = [](cairo_t* c) { ellipsePath(c, 52, 46, 38, 42); };
    Look rubber{pal::RED};
    rubber.outline = LINE;
    rubber.gloss = 0.8;
    paintShape(cr, balloon, rubber);
    part(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 52, 86);
            cairo_line_to(c, 60, 96);
            cairo_line_to(c, 44, 96);
            cairo_close_path(c);
        },
        pal::RED);
    stickArm(cv, 92, 104, 1, 61);
}

void flowerArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The stem is stroked twice, 10 px dark and then 5 px green, which leaves 2.5 px of edge on
    // each side. Its top ends under the daisy's middle.
    inkLine(cr, {{86, 100}, {70, 76}, {56, 52}}, 10);
    inkLine(cr, {{86, 100}, {70, 76}, {56, 52}}, 5, pal::GREEN);
    leaf(cv, 72, 80, 34, -2.5, pal::LEAF_GREEN, false);
    stickArm(cv, 92, 108, 1, 71);
    // A daisy: white petals round a yellow middle.
    Look petal{pal::SNOW};
    petal.outline = 0;
    auto petals = [](cairo_t* c) {
        for (int i = 0; i < 12; ++i) {
            // Cairo fixes path points through the transform in force when they are added, so each
            // petal keeps its own 30 degree step after the restore, and all twelve end up in one
            // path.
            cairo_save(c);
            cairo_translate(c, 52, 46);
            cairo_rotate(c, 2 * PI * i / 12);
            ellipsePath(c, 24, 0, 17, 8);
            cairo_restore(c);
        }
    };
    // Stroked at double width before the fill, so the petals cover the inner half. About LINE of
    // ink stays outside, and no lines show where petals overlap.
    strokeInk(cr, petals, LINE * 2);
    shadeShape(cr, petals, petal);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, 52, 46, 15, 15); }, pal::YELLOW, 0.4);
}

void lollipopArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    inkLine(cr, {{92, 104}, {58, 58}}, 11);
    inkLine(cr, {{92, 104}, {58, 58}}, 6, pal::SNOW);
    auto disc = [](cairo_t* c) { ellipsePath(c, 50, 48, 40, 40); };
    part(cr, disc, pal::PINK, 0.5);
    cairo_save(cr);
    cairo_new_path(cr);
    disc(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    // The radius grows 2 px per radian, so the three turns lie about 12.6 px apart and the 7 px
    // line leaves some 5.6 px of pink between them. The last radius, near 40.7, just passes the
    // disc's 40, and the clip trims it.
    for (double a = 0; a < 6 * PI; a += 0.1) {
        double r = 3 + a * 2;
        double x = 50 + std::cos(a) * r, y = 48 + std::sin(a) * r;
        if (a == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_set_line_width(cr, 7);
    setColor(cr, pal::SNOW);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The swirl reaches the rim, so the outline is drawn again over it.
    strokeInk(cr, disc, LINE);
    stickArm(cv, 100, 112, 1, 81);
}

void spoonArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // Handle and bowl form one path and are painted as one piece. The bowl's x axis points back to
    // the shoulder, so its centre at -8 lies 8 px further out than (62, 66).
    auto spoon = [](cairo_t* c) {
        capsulePath(c, ROOT_X, ROOT_Y, 86, 90, 11);
        cairo_save(c);
        cairo_translate(c, 62, 66);
        cairo_rotate(c, std::atan2(ROOT_Y - 90, ROOT_X - 86));
        ellipsePath(c, -8, 0, 46, 32);
        cairo_restore(c);
    };
    part(cr, spoon, pal::WOOD, 0.3);
    // The hollow uses the bowl's position and turn with smaller radii, 36 by 23 inside 46 by 32,
    // leaving a rim of 9 to 10 px. Move the bowl and both hollow ellipses must follow.
    innerShade(
        cr,
        [](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 62, 66);
            cairo_rotate(c, std::atan2(ROOT_Y - 90, ROOT_X - 86));
            ellipsePath(c, -8, 0, 36, 23);
            cairo_restore(c);
        },
        6, 6, darker(pal::WOOD, 0.4), 0.6);
    strokeInk(
        cr,
        [](cairo_t* c) {
            cairo_save(c);
            cairo_translate(c, 62, 66);
            cairo_rotate(c, std::atan2(ROOT_Y - 90, ROOT_X - 86));
            ellipsePath(c, -8, 0, 36, 23);
            cairo_restore(c);
        },
        2.5, darker(pal::WOOD, 0.5), 0.7);
    part(
        cr, [](cairo_t* c) { heartPath(c, 170, 164, 22); }, pal::RED);
}

void flagArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    inkLine(cr, {{100, 116}, {40, 14}}, 11);
    inkLine(cr, {{100, 116}, {40, 14}}, 6, pal::SLATE);
    // The corner at (104, 50) cuts back between the tips at x = 130 and 132, giving the flag its
    // swallowtail.
    auto pennant = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 44, 20);
        cairo_curve_to(c, 70, 4, 100, 30, 130, 20);
        cairo_line_to(c, 104, 50);
        cairo_line_to(c, 132, 76);
        cairo_curve_to(c, 104, 86, 86, 64, 64, 74);
        cairo_close_path(c);
    };
    part(cr, pennant, pal::YELLOW, 0.2);
    stripes(cr, pennant, pal::RED, 40, 10, 0.3);
    // The stripes run up to the pennant's edge, so its outline is stroked again on top.
    strokeInk(cr, pennant, LINE);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, 40, 14, 8, 8); }, pal::GOLD, 0.5);
    stickArm(cv, 104, 120, 1, 101);
}

void birchArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // One path holds the main branch and its three side twigs, so the same shape serves for
    // painting and for the clip that keeps the bark marks on the wood.
    auto branch = [](cairo_t* c) {
        capsulePath(c, ROOT_X, ROOT_Y, 90, 92, 10);
        capsulePath(c, 96, 96, 40, 68, 7);
        capsulePath(c, 96, 96, 70, 30, 7);
        capsulePath(c, 84, 86, 30, 108, 5);
    };
    part(cr, branch, pal::SNOW, 0.2);
    cairo_save(cr);
    cairo_new_path(cr);
    branch(cr);
    cairo_clip(cr);
    Rng rng(111);
    setColor(cr, pal::INK, 0.85);
    for (int i = 0; i < 14; ++i) {
        double t = rng.range(0.05, 1.0);
        // Marks are spread along the main branch only, from the root to (90, 92).
        double x = ROOT_X + (90 - ROOT_X) * t, y = ROOT_Y + (92 - ROOT_Y) * t;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, 0.75);
        cairo_rectangle(cr, -rng.range(3, 8), -14, rng.range(6, 14), 4);
        cairo_restore(cr);
    }
    // Filling all the marks at once keeps overlapping ones at one strength; filled singly, 0.85
    // ink would darken where they cross.
    cairo_fill(cr);
    cairo_restore(cr);
    // These leaves sit on the ends of two side twigs, (40, 68) and (70, 30), so they have to move
    // along with them.
    leaf(cv, 40, 68, 30, -2.8, pal::YELLOW, false);
    leaf(cv, 70, 30, 30, -1.9, pal::LEAF_GREEN, false);
}

void iceArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The outline starts and ends on opposite sides of the root, giving the crystal a base about
    // 27 px wide at the shoulder.
    auto crystal = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, ROOT_X + 6, ROOT_Y - 12);
        cairo_line_to(c, 130, 104);
        cairo_line_to(c, 96, 46);
        cairo_line_to(c, 70, 18);
        cairo_line_to(c, 30, 36);
        cairo_line_to(c, 52, 70);
        cairo_line_to(c, 92, 120);
        cairo_line_to(c, ROOT_X - 6, ROOT_Y + 12);
        cairo_close_path(c);
    };
    Look ice{pal::ICE};
    ice.outline = LINE;
    ice.gloss = 0.9;
    ice.light = 0.5;
    paintShape(cr, crystal, ice);
    // Both facet lines pass through or end at (62, 44), and the second runs between two corners of
    // the outline, so the edges look cut from one block.
    inkLine(cr, {{ROOT_X, ROOT_Y}, {112, 110}, {62, 44}}, 2.5, pal::BLUE, 0.6);
    inkLine(cr, {{96, 46}, {62, 44}, {52, 70}}, 2.5, pal::BLUE, 0.6);
    snowflake(cr, 150, 120, 14, 3, pal::SNOW, 1);
    snowflake(cr, 46, 100, 9, 2.5, pal::ICE, 1);
}

void wandArm(Canvas& cv) {
    cairo_t* cr = cv.cr();
    inkLine(cr, {{96, 110}, {48, 54}}, 12);
    inkLine(cr, {{96, 110}, {48, 54}}, 7, pal::PURPLE);
    part(
        cr, [](cairo_t* c) { starPath(c, 44, 46, 36, 16, 5, -0.3, 0.18); }, pal::YELLOW, 0.6);
    // Only the first entry names its type; the bare pairs after it are converted to match.
    for (auto s : {std::pair<double, double>{96, 28}, {18, 96}, {110, 60}})
        part(
            cr, [=](cairo_t* c) { starPath(c, s.first, s.second, 10, 3.5, 4, 0, 0.1); }, pal::SNOW, 0.4);
    // The hand comes last so its fingers cross the wand's lower end at (96, 110).
    stickArm(cv, 100, 116, 1, 131);
}

}  // namespace

// The list's order counts: twigPair must stay first to be arm 001, and it alone sets the second
// field to true. The other entries leave that field at its default.
WornCategory wornArms() {
    return {"hand",
            ARM_W,
            ARM_H,
            {{twigPair, true},
             {mittenArm},
             {sleeveArm},
             {candyCane},
             {pineArm},
             {balloonArm},
             {flowerArm},
             {lollipopArm},
             {spoonArm},
             {flagArm},
             {birchArm},
             {iceArm},
             {wandArm}}};
}

}  // namespace assetgen
