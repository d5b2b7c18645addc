// The photo album's pictures (its wall, shelf, photo mat, check mark and toolbar buttons) and the
// parent gate's (the panel with its question drawn in, the three count digits, the flapping bird and
// the close button).

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// The album wall runs down to a 13:6 window: the album scales it by the visible width and hangs it
// from the window's top, so on a tall phone it reaches much further down than 1024 points.
constexpr int ALBUM_BG_W = 768;
constexpr int ALBUM_BG_H = 1664;
// The toolbar's strip along the top edge of the wall.
constexpr double ALBUM_HEADER = 96;

void albumWall(Canvas& c) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
    Rgb top = hex(0xCFE9F8), low = hex(0xEAF5FC);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    // Wallpaper: faint stripes and a scattering of snowflakes on a jittered grid.
    for (double x = 24; x < W; x += 64) {
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 0, 22, H);
        setColor(cr, pal::WHITE, 0.22);
        cairo_fill(cr);
    }
    Rng rng(77);
    for (double y = ALBUM_HEADER + 40; y < H; y += 86)
        for (double x = 56; x < W; x += 128) {
            double ox = (static_cast<int>(y / 86) % 2) * 64;
            snowflake(cr, x + ox + rng.range(-10, 10), y + rng.range(-10, 10), rng.range(9, 15), 2.2,
                      pal::WHITE, rng.range(0.55, 0.85));
        }
    // A soft darkening towards the sides frames the shelves.
    cairo_pattern_t* side = cairo_pattern_create_linear(0, 0, W, 0);
    cairo_pattern_add_color_stop_rgba(side, 0, pal::SNOW_DEEP.r, pal::SNOW_DEEP.g, pal::SNOW_DEEP.b, 0.45);
    cairo_pattern_add_color_stop_rgba(side, 0.12, pal::SNOW_DEEP.r, pal::SNOW_DEEP.g, pal::SNOW_DEEP.b, 0);
    cairo_pattern_add_color_stop_rgba(side, 0.88, pal::SNOW_DEEP.r, pal::SNOW_DEEP.g, pal::SNOW_DEEP.b, 0);
    cairo_pattern_add_color_stop_rgba(side, 1, pal::SNOW_DEEP.r, pal::SNOW_DEEP.g, pal::SNOW_DEEP.b, 0.45);
    cairo_set_source(cr, side);
    cairo_paint(cr);
    cairo_pattern_destroy(side);
    // The header: a navy band with snow lying along its lower edge.
    auto band = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, -10);
        cairo_line_to(k, W + 10, -10);
        cairo_line_to(k, W + 10, ALBUM_HEADER - 14);
        double x = W + 10;
        Rng drip(5);
        while (x > -10) {
            double step = drip.range(46, 80);
            double depth = drip.range(8, 18);
            cairo_curve_to(k, x - step * 0.2, ALBUM_HEADER - 14 + depth, x - step * 0.8,
                           ALBUM_HEADER - 14 + depth, x - step, ALBUM_HEADER - 14);
            x -= step;
        }
        cairo_close_path(k);
    };
    dropShadow(c, band, 0, 5, 7, 0.3);
    Look navy{pal::NAVY};
    navy.outline = 0;
    navy.light = 0.25;
    navy.rim = 0;
    shadeShape(cr, band, navy);
    cairo_save(cr);
    cairo_new_path(cr);
    band(cr);
    cairo_clip(cr);
    auto icing = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, ALBUM_HEADER - 40);
        cairo_line_to(k, W + 10, ALBUM_HEADER - 40);
        cairo_line_to(k, W + 10, ALBUM_HEADER + 20);
        cairo_line_to(k, -10, ALBUM_HEADER + 20);
        cairo_close_path(k);
    };
    paintShape(cr, icing, snowLook(0));
    Rng stars(9);
    for (int i = 0; i < 18; ++i)
        snowflake(cr, stars.range(130, W - 130), stars.range(10, ALBUM_HEADER - 48), stars.range(3, 6), 1.4,
                  pal::WHITE, stars.range(0.5, 0.9));
    cairo_restore(cr);
    strokeInk(cr, band, 4);
}

// A shelf seen a little from above: its top board (the frames stand 18 points back on it), the front
// edge and a soft shadow on the wall below.
void albumShelf(Canvas& c) {
    cairo_t* cr = c.cr();
    const double W = c.width();
    const double TOP = 4, FRONT = 28, BOTTOM = 42;
    auto shadow = [=](cairo_t* k) { roundRectPath(k, 14, FRONT, W - 28, BOTTOM - FRONT + 2, 6); };
    dropShadow(c, shadow, 0, 3, 3, 0.35);
    auto board = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 18, TOP);
        cairo_line_to(k, W - 18, TOP);
        cairo_line_to(k, W - 4, FRONT);
        cairo_line_to(k, 4, FRONT);
        cairo_close_path(k);
    };
    auto front = [=](cairo_t* k) { roundRectPath(k, 4, FRONT, W - 8, BOTTOM - FRONT, 4); };
    Look top{lighter(pal::WOOD, 0.18)};
    top.outline = 0;
    top.rim = 0.1;
    shadeShape(cr, board, top);
    cairo_save(cr);
    cairo_new_path(cr);
    board(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.4);
    setColor(cr, darker(pal::WOOD, 0.2), 0.5);
    for (double y : {10.0, 17.0, 23.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y);
        for (double x = 0; x <= W; x += 40) cairo_line_to(cr, x, y + std::sin(x * 0.021 + y) * 1.2);
        cairo_stroke(cr);
    }
    // Snow dusting along the back of the board.
    cairo_new_path(cr);
    roundRectPath(cr, 20, TOP - 2, W - 40, 7, 3.5);
    setColor(cr, pal::SNOW, 0.9);
    cairo_fill(cr);
    cairo_restore(cr);
    strokeInk(cr, board, 3);
    Look edge{pal::BROWN_LIGHT};
    edge.outline = 3;
    edge.light = 0.2;
    edge.shade = 0.35;
    paintShape(cr, front, edge);
}

// The mat behind each thumbnail. It is stretched to each photo's shape, so it stays plain: a white
// card with a thin outline that reads the same when scaled unevenly.
void albumMat(Canvas& c) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    auto card = [=](cairo_t* k) { roundRectPath(k, 1.5, 1.5, W - 3, H - 3, 8); };
    cairo_new_path(cr);
    card(cr);
    setColor(cr, pal::WHITE);
    cairo_fill(cr);
    innerShade(cr, card, 0, -5, pal::SNOW_SHADE, 0.8);
    strokeInk(cr, card, 3, pal::SNOW_DEEP);
}

PathFn tickShape(double s) {
    return [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.5 * s, 0.0);
        cairo_line_to(k, -0.3 * s, -0.2 * s);
        cairo_line_to(k, -0.12 * s, -0.02 * s);
        cairo_line_to(k, 0.32 * s, -0.46 * s);
        cairo_line_to(k, 0.52 * s, -0.26 * s);
        cairo_line_to(k, -0.12 * s, 0.38 * s);
        cairo_close_path(k);
    };
}

void glyphTick(cairo_t* cr, double s, Rgb) { iconGlyph(cr, {tickShape(s)}, s); }

void glyphBack(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* k) {
                  cairo_new_sub_path(k);
                  cairo_move_to(k, 0.44 * s, -0.15 * s);
                  cairo_line_to(k, -0.02 * s, -0.15 * s);
                  cairo_line_to(k, -0.02 * s, -0.42 * s);
                  cairo_line_to(k, -0.5 * s, 0);
                  cairo_line_to(k, -0.02 * s, 0.42 * s);
                  cairo_line_to(k, -0.02 * s, 0.15 * s);
                  cairo_line_to(k, 0.44 * s, 0.15 * s);
                  cairo_close_path(k);
              }},
              s);
}

// A bin with its lid; `open` lifts and tilts the lid off to the right.
void trashGlyph(cairo_t* cr, double s, bool open, Rgb color) {
    auto bin = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -0.34 * s, -0.2 * s);
        cairo_line_to(k, 0.34 * s, -0.2 * s);
        cairo_line_to(k, 0.27 * s, 0.5 * s);
        cairo_line_to(k, -0.27 * s, 0.5 * s);
        cairo_close_path(k);
    };
    auto lid = [=](cairo_t* k) {
        cairo_save(k);
        if (open) {
            cairo_translate(k, 0.36 * s, -0.3 * s);
            cairo_rotate(k, 0.45);
            cairo_translate(k, -0.36 * s, 0.1 * s);
        }
        roundRectPath(k, -0.44 * s, -0.36 * s, 0.88 * s, 0.13 * s, 0.05 * s);
        roundRectPath(k, -0.12 * s, -0.48 * s, 0.24 * s, 0.16 * s, 0.05 * s);
        cairo_restore(k);
    };
    iconGlyph(cr, {bin, lid}, s, color);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 0.07 * s);
    setColor(cr, pal::INK, 0.75);
    for (double x : {-0.14, 0.0, 0.14}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x * s, -0.06 * s);
        cairo_line_to(cr, x * s * 0.85, 0.38 * s);
        cairo_stroke(cr);
    }
}

void glyphTrash(cairo_t* cr, double s, Rgb) { trashGlyph(cr, s, false, pal::WHITE); }

void glyphTrashDo(cairo_t* cr, double s, Rgb) {
    trashGlyph(cr, s * 0.92, true, pal::WHITE);
    cairo_save(cr);
    cairo_translate(cr, -0.3 * s, 0.3 * s);
    Look tick{pal::GREEN};
    tick.outline = s * 0.06;
    tick.gloss = 0.4;
    auto badge = [=](cairo_t* k) { ellipsePath(k, 0, 0, 0.26 * s, 0.26 * s); };
    paintShape(cr, badge, tick);
    iconFill(cr, tickShape(0.34 * s), s);
    cairo_restore(cr);
}

// The same badge drawn grey and faded, for a button that cannot be pressed yet.
void disabledBadge(Canvas& c, const IconFn& icon) {
    badgeButton(c, mix(pal::SLATE, pal::SNOW_SHADE, 0.35), false, icon);
    c.fade(0.6);
}

}  // namespace

void addAlbumPictures(AssetList& out) {
    out.push_back(picture("album/bg.png", ALBUM_BG_W, ALBUM_BG_H, albumWall));
    out.push_back(picture("album/bar.png", 680, 48, albumShelf));
    out.push_back(picture("album/white.png", 192, 192, albumMat));
    out.push_back(picture("album/selected.png", 52, 52,
                          [](Canvas& c) { badgeButton(c, pal::GREEN, false, glyphTick); }));
    out.push_back(
        picture("album/back.png", 80, 80, [](Canvas& c) { badgeButton(c, pal::GREEN, false, glyphBack); }));
    out.push_back(picture("album/delete.png", 80, 80,
                          [](Canvas& c) { badgeButton(c, pal::ORANGE, false, glyphTrash); }));
    out.push_back(picture("album/deleteDo.png", 80, 80,
                          [](Canvas& c) { badgeButton(c, pal::RED, false, glyphTrashDo); }));
    out.push_back(
        picture("album/deleteDo_disabled.png", 80, 80, [](Canvas& c) { disabledBadge(c, glyphTrashDo); }));
}

void addParentGatePictures(AssetList&) {}

}  // namespace assetgen
