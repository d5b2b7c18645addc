// The program's icon for desktop menus: a snowman's face in a woolly hat on a winter-sky tile, drawn
// at every size the icon theme asks for. Small sizes leave out the fine details and keep the lines
// a pixel or more wide, so the face still reads at 16 pixels.

#include <algorithm>
#include <string>

#include "DecorationArt.h"
#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

using namespace deco;

constexpr Rgb COAL = hex(0x2B2D3C);
constexpr Rgb CHEEK = hex(0xF6A9C4);

// Everything is drawn on a 256-unit square scaled to the picture.
constexpr double UNIT = 256;

void drawDesktopIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double size = c.width();
    const bool small = size <= 32;
    // Ink never thinner than about one pixel of the real picture.
    const double lw = std::max(6.0, (small ? 1.0 : 1.3) * UNIT / size);
    const bool tiny = size <= 24;
    cairo_save(cr);
    cairo_scale(cr, size / UNIT, size / UNIT);

    const double inset = lw / 2 + 2;
    auto tile = [=](cairo_t* k) { roundRectPath(k, inset, inset, UNIT - 2 * inset, UNIT - 2 * inset, 58); };
    cairo_save(cr);
    cairo_new_path(cr);
    tile(cr);
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, UNIT);
    cairo_pattern_add_color_stop_rgb(sky, 0, pal::SKY_TOP.r, pal::SKY_TOP.g, pal::SKY_TOP.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, pal::SKY_LOW.r, pal::SKY_LOW.g, pal::SKY_LOW.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    if (!small) {
        Rng rng(11);
        for (int i = 0; i < 7; ++i) {
            double x = rng.range(20, 236), y = rng.range(20, 120);
            if (x > 60 && x < 196) continue;  // behind the hat
            snowflake(cr, x, y, rng.range(7, 11), 3, pal::WHITE, 0.9);
        }
    }

    // The head fills the lower tile and runs out of it, as a face seen close up.
    const double cx = 128, cy = 158, r = 92;
    Look snow = snowLook(lw);
    paintShape(cr, circle(cx, cy, r), snow);

    // Hat: a red knitted cap with a white brim and bobble, worn a little tilted.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.12);
    auto cap = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -80, -58);
        cairo_curve_to(k, -78, -132, 78, -132, 80, -58);
        cairo_close_path(k);
    };
    part(cr, cap, pal::RED, lw, small ? 0 : 0.3);
    if (!small)
        for (int i = -2; i <= 2; ++i) line(cr, i * 26, -70, i * 22, -108, 4, darker(pal::RED, 0.25), 0.6);
    part(cr, rrect(-90, -72, 180, 30, 15), pal::CREAM, lw, 0);
    if (!tiny) part(cr, circle(6, -130, small ? 20 : 17), pal::CREAM, lw, 0);
    cairo_restore(cr);

    // Face: coal eyes, a carrot nose pointing right, a smile of coal dots and rosy cheeks.
    const double eyeR = tiny ? 17 : small ? 13 : 11;
    for (int side = -1; side <= 1; side += 2) {
        part(cr, circle(cx + side * 34, cy - 8, eyeR), COAL, small ? 0 : lw * 0.6, 0);
        if (!small) shine(cr, cx + side * 34 - 3, cy - 12, 3.5, 3.5);
        if (!small) flat(cr, ellipse(cx + side * 58, cy + 20, 14, 9), CHEEK, 0.7);
    }
    Points nose = taper(cx - 4, cy + 16, cx + 62, cy + 26, tiny ? 19 : small ? 15 : 13, 3, 0.03);
    part(cr, smooth(nose), pal::ORANGE, small ? lw * 0.8 : lw * 0.7, 0.3);
    if (small) {
        strokeInk(
            cr, [=](cairo_t* k) { cairo_arc(k, cx, cy + 22, 40, 0.55, 3.14159265358979323846 - 0.55); }, lw,
            COAL);
    } else {
        for (int i = 0; i < 5; ++i) {
            double t = i / 4.0;
            double x = cx - 38 + 76 * t, y = cy + 44 + 14 * 4 * t * (1 - t);
            part(cr, circle(x, y, 5.5), COAL, 0, 0.4);
        }
    }
    cairo_restore(cr);
    strokeInk(cr, tile, lw);
    cairo_restore(cr);
}

}  // namespace

void addDesktopIcon(AssetList& out) {
    for (int size : DESKTOP_ICON_SIZES)
        out.push_back(picture("icon/frostbud-" + std::to_string(size) + ".png", size, size, drawDesktopIcon));
}

}  // namespace assetgen
