// The decoration scene's bar: the nine category buttons and their pressed looks, the strip behind
// them and the strip behind the thumbnail list that slides up above it.

#include <cmath>
#include <cstdio>

#include "DecorationArt.h"
#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

using namespace deco;

constexpr int BUTTON_SIZE = 110;  // 130-point slots, centred 60 points up a 130-point bar
constexpr int BAR_WIDTH = 768;
constexpr int BAR_HEIGHT = 130;

// This icon and the ones after it are drawn around the origin with every length a multiple of s, y
// pointing down. None uses the colour argument; it is there so that all fit the table's function
// type.
void iconEye(cairo_t* cr, double s, Rgb) {
    auto almond = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.56 * s, 0);
        cairo_curve_to(k, -0.3 * s, -0.44 * s, 0.3 * s, -0.44 * s, 0.56 * s, 0);
        cairo_curve_to(k, 0.3 * s, 0.44 * s, -0.3 * s, 0.44 * s, -0.56 * s, 0);
        cairo_close_path(k);
    };
    iconGlyph(cr, {almond}, s);
    // Pupil and shine come after the glyph so they lie on top of it.
    flat(cr, circle(0.02 * s, 0.02 * s, 0.22 * s), pal::INK);
    shine(cr, -0.06 * s, -0.06 * s, 0.07 * s, 0.07 * s, 1.0);
}

void iconNose(cairo_t* cr, double s, Rgb) {
    auto carrot = smooth(taper(-0.42 * s, -0.2 * s, 0.5 * s, 0.22 * s, 0.2 * s, 0.03 * s, 0.02));
    iconOutline(cr, carrot, s);
    iconFill(cr, carrot, s, pal::ORANGE);
    for (int i = 0; i < 3; ++i) {
        // The marks step 0.2 across and 0.1 down, close to the slope of the carrot's axis (0.42
        // over 0.92), so they stay along its middle as it narrows.
        double x = -0.2 * s + i * 0.2 * s, y = -0.1 * s + i * 0.1 * s;
        line(cr, x, y - 0.1 * s, x + 0.03 * s, y + 0.02 * s, 0.045 * s, darker(pal::ORANGE, 0.4), 0.8);
    }
}

void iconMouth(cairo_t* cr, double s, Rgb) {
    auto smile = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.54 * s, -0.16 * s);
        cairo_curve_to(k, -0.2 * s, -0.04 * s, 0.2 * s, -0.04 * s, 0.54 * s, -0.16 * s);
        cairo_curve_to(k, 0.44 * s, 0.34 * s, -0.44 * s, 0.34 * s, -0.54 * s, -0.16 * s);
        cairo_close_path(k);
    };
    iconGlyph(cr, {smile}, s);
    // The tongue reaches from 0.10 to 0.38 below the centre, but the lower lip only gets to about
    // 0.215. The clip cuts off the rest, and the restore lifts the clip again.
    cairo_save(cr);
    cairo_new_path(cr);
    smile(cr);
    cairo_clip(cr);
    flat(cr, ellipse(0, 0.24 * s, 0.24 * s, 0.14 * s), pal::PINK);
    cairo_restore(cr);
}

void iconScarf(cairo_t* cr, double s, Rgb) {
    auto band = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.56 * s, -0.3 * s);
        cairo_curve_to(k, -0.2 * s, -0.12 * s, 0.2 * s, -0.12 * s, 0.56 * s, -0.3 * s);
        cairo_line_to(k, 0.56 * s, -0.02 * s);
        cairo_curve_to(k, 0.2 * s, 0.14 * s, -0.2 * s, 0.14 * s, -0.56 * s, -0.02 * s);
        cairo_close_path(k);
    };
    auto tail = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 0.1 * s, 0.0);
        cairo_line_to(k, 0.38 * s, 0.0);
        cairo_line_to(k, 0.32 * s, 0.58 * s);
        cairo_line_to(k, 0.06 * s, 0.54 * s);
        cairo_close_path(k);
    };
    // Both outlines go down before either fill, so the fills cover the outline where band and tail
    // overlap and the two read as one piece. The band is filled last and hides the tail's upper
    // end.
    iconOutline(cr, band, s);
    iconOutline(cr, tail, s);
    iconFill(cr, tail, s);
    iconFill(cr, band, s);
    for (double x : {-0.3 * s, 0.0, 0.3 * s})
        line(cr, x, -0.18 * s + std::abs(x) * 0.2, x, 0.04 * s, 0.09 * s, pal::RED, 0.9);
    line(cr, 0.1 * s, 0.3 * s, 0.34 * s, 0.32 * s, 0.08 * s, pal::RED, 0.9);
}

void iconArm(cairo_t* cr, double s, Rgb) {
    // The three twigs start on the axis of the first, longest capsule: at x = 0.2 that axis is at
    // about y = -0.18, where the second begins. Moving the stem means moving these starting points
    // too.
    std::vector<PathFn> parts = {
        [=](cairo_t* k) { capsulePath(k, -0.5 * s, 0.4 * s, 0.34 * s, -0.3 * s, 0.08 * s); },
        [=](cairo_t* k) { capsulePath(k, 0.2 * s, -0.18 * s, 0.24 * s, -0.54 * s, 0.06 * s); },
        [=](cairo_t* k) { capsulePath(k, 0.26 * s, -0.24 * s, 0.56 * s, -0.3 * s, 0.06 * s); },
        [=](cairo_t* k) { capsulePath(k, -0.12 * s, 0.08 * s, -0.3 * s, -0.16 * s, 0.055 * s); },
    };
    iconGlyph(cr, parts, s, pal::BROWN_LIGHT);
}

void iconCloth(cairo_t* cr, double s, Rgb) {
    auto sweater = [=](cairo_t* k) {
        // Runs from the left of the collar along the neckline, down the right sleeve and side,
        // across the hem and back up the left. Each point has its mirror image in x, so a change
        // on one side needs the same on the other.
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.18 * s, -0.48 * s);
        cairo_curve_to(k, -0.08 * s, -0.38 * s, 0.08 * s, -0.38 * s, 0.18 * s, -0.48 * s);
        cairo_line_to(k, 0.56 * s, -0.26 * s);
        cairo_line_to(k, 0.44 * s, 0.02 * s);
        cairo_line_to(k, 0.32 * s, -0.04 * s);
        cairo_line_to(k, 0.32 * s, 0.48 * s);
        cairo_line_to(k, -0.32 * s, 0.48 * s);
        cairo_line_to(k, -0.32 * s, -0.04 * s);
        cairo_line_to(k, -0.44 * s, 0.02 * s);
        cairo_line_to(k, -0.56 * s, -0.26 * s);
        cairo_close_path(k);
    };
    iconGlyph(cr, {sweater}, s);
    for (int i = 0; i < 3; ++i) flat(cr, circle(0, -0.16 * s + i * 0.2 * s, 0.06 * s), pal::RED);
}

void iconOrnament(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* k) { starPath(k, 0, 0.04 * s, 0.58 * s, 0.27 * s, 5, 0, 0.18); }}, s,
              pal::YELLOW);
    shine(cr, -0.14 * s, -0.06 * s, 0.07 * s, 0.05 * s, 0.8);
}

void iconItem(cairo_t* cr, double s, Rgb) {
    auto box = [=](cairo_t* k) { roundRectPath(k, -0.44 * s, -0.12 * s, 0.88 * s, 0.6 * s, 0.06 * s); };
    auto lid = [=](cairo_t* k) { roundRectPath(k, -0.52 * s, -0.3 * s, 1.04 * s, 0.2 * s, 0.06 * s); };
    auto bow = [=](cairo_t* k) {
        ellipsePath(k, -0.16 * s, -0.42 * s, 0.16 * s, 0.11 * s);
        ellipsePath(k, 0.16 * s, -0.42 * s, 0.16 * s, 0.11 * s);
    };
    // The bow's outline goes beneath the box and lid, which cover whatever reaches down over them;
    // its red fill follows afterwards.
    iconOutline(cr, bow, s);
    iconGlyph(cr, {box, lid}, s);
    iconFill(cr, bow, s, pal::RED);
    // The ribbon spans 0.78, from the lid's top at -0.3 to the box's bottom at 0.48.
    flat(cr, rrect(-0.08 * s, -0.3 * s, 0.16 * s, 0.78 * s, 0), pal::RED);
}

void iconHat(cairo_t* cr, double s, Rgb) {
    auto crown = [=](cairo_t* k) { roundRectPath(k, -0.3 * s, -0.52 * s, 0.6 * s, 0.78 * s, 0.06 * s); };
    auto brim = [=](cairo_t* k) { ellipsePath(k, 0, 0.28 * s, 0.56 * s, 0.14 * s); };
    iconGlyph(cr, {crown, brim}, s);
    // The band is exactly as wide as the crown and goes on after the brim, so its lower edge stays
    // visible where the two meet.
    flat(cr, rrect(-0.3 * s, 0.02 * s, 0.6 * s, 0.14 * s, 0), pal::RED);
}

struct Category {
    Rgb color;
    IconFn icon;
};

// In the bar's order: eye, nose, mouth, scarf, arm, cloth, ornament, item, hat.
const Category CATEGORIES[] = {
    {pal::BLUE, iconEye},      {pal::GREEN, iconNose}, {pal::RED, iconMouth},
    {pal::TEAL, iconScarf},    {pal::GOLD, iconArm},   {pal::PURPLE, iconCloth},
    {pal::PINK, iconOrnament}, {pal::NAVY, iconItem},  {pal::SLATE, iconHat},
};

void categoryButton(Canvas& c, const Category& cat, bool pressed) {
    badgeButton(c, cat.color, pressed, cat.icon);
    if (!pressed) return;
    // The chosen category wears a gold ring, so it reads as chosen while the finger is away.
    double size = c.width();
    // For a 110-pixel button this gives 55 - 6.05 = 48.95. The 7-wide dark stroke and the 4-wide
    // yellow one share a centre line, which leaves a dark rim of 1.5 on each side of the gold.
    double r = size * 0.5 - std::max(3.0, size * 0.055);
    strokeInk(c.cr(), circle(size * 0.5, size * 0.5 - size * 0.015, r + 1), 7, pal::INK);
    strokeInk(c.cr(), circle(size * 0.5, size * 0.5 - size * 0.015, r + 1), 4, pal::YELLOW);
}

// A strip with rounded upper corners and snow lying along its top edge.
void barStrip(Canvas& c, Rgb top, Rgb bottom, uint64_t seed, bool flakes) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    // The height runs past the picture on purpose: at H = 130 the panel ends at 174, so its lower
    // rounded corners fall outside and the strip meets the bottom edge square.
    auto panel = [=](cairo_t* k) { roundRectPath(k, 3, 14, W - 6, H + 30, 26); };
    // Everything up to the restore is confined to the panel. The outline is stroked after it,
    // because the clip would cut away the outer half of the line.
    cairo_save(cr);
    cairo_new_path(cr);
    panel(cr);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 14, 0, H);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    Rng rng(seed);
    // Flake centres start at y = 40, below the deepest the snow can hang.
    if (flakes)
        for (int i = 0; i < 22; ++i)
            snowflake(cr, rng.range(10, W - 10), rng.range(40, H - 8), rng.range(5, 10), 1.8, pal::WHITE,
                      rng.range(0.18, 0.35));
    innerShade(cr, panel, 0, -8, darker(bottom, 0.3), 0.4);
    // The drift: a wavy white band along the top edge.
    auto drift = [=](cairo_t* k) {
        // The generator is made anew inside the path function, so each call traces the same wave
        // however often the path is run. One shared between calls would give a different edge each
        // time.
        Rng wave(seed + 1);
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, 0);
        cairo_line_to(k, W + 10, 0);
        cairo_line_to(k, W + 10, 26);
        double x = W + 10;
        // Walks from right to left in bumps until past the left side; the clip trims the
        // overshoot. A curve with both control points at `depth` sags three quarters of it, so the
        // snow's edge stays between 26 and about 34.
        while (x > -10) {
            double step = wave.range(50, 90), depth = wave.range(4, 11);
            cairo_curve_to(k, x - step * 0.2, 26 + depth, x - step * 0.8, 26 + depth, x - step, 26);
            x -= step;
        }
        cairo_close_path(k);
    };
    paintShape(cr, drift, snowLook(3.5));
    cairo_restore(cr);
    strokeInk(cr, panel, 5);
}

}  // namespace

void addDecorationBar(AssetList& out) {
    int number = 0;
    for (const Category& cat : CATEGORIES) {
        // The position in the table is the file number: the third entry becomes 003.png and
        // 003_press.png. Reordering the table therefore changes which picture each name holds.
        ++number;
        for (bool pressed : {false, true}) {
            char path[48];
            std::snprintf(path, sizeof path, "snow/P006/button/%03d%s.png", number, pressed ? "_press" : "");
            // The recipe keeps a pointer to the table entry, which lives as long as the program,
            // so it stays valid after this function returns.
            const Category* c = &cat;
            out.push_back(picture(path, BUTTON_SIZE, BUTTON_SIZE,
                                  [c, pressed](Canvas& canvas) { categoryButton(canvas, *c, pressed); }));
        }
    }
    // The two strips differ in colours, in the seed that shapes their snow edge, and in the
    // flakes, which only this one has.
    out.push_back(picture("snow/P006/button/scrollBg.png", BAR_WIDTH, BAR_HEIGHT,
                          [](Canvas& c) { barStrip(c, hex(0x4F7FC4), pal::NAVY, 40, true); }));
    out.push_back(picture("snow/P006/button/sideBar.png", BAR_WIDTH, BAR_HEIGHT,
                          [](Canvas& c) { barStrip(c, lighter(pal::ICE, 0.4), pal::ICE, 50, false); }));
}

}  // namespace assetgen
