// The shared interface pictures: the placeholder, the selection corner, the icon, the photo frame and
// flash, and every round button of the pop-up menu and of the photo preview.

#include <algorithm>
#include <cmath>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

void glyphMenu(cairo_t* cr, double s, Rgb) {
    std::vector<PathFn> bars;
    for (int i = -1; i <= 1; ++i)
        bars.push_back(
            [=](cairo_t* c) { capsulePath(c, -0.36 * s, i * 0.27 * s, 0.36 * s, i * 0.27 * s, 0.09 * s); });
    iconGlyph(cr, bars, s);
}

void glyphCross(cairo_t* cr, double s, Rgb) {
    double a = 0.3 * s;
    iconGlyph(cr,
              {[=](cairo_t* c) { capsulePath(c, -a, -a, a, a, 0.1 * s); },
               [=](cairo_t* c) { capsulePath(c, -a, a, a, -a, 0.1 * s); }},
              s);
}

void glyphHome(cairo_t* cr, double s, Rgb badge) {
    auto house = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 0, -0.52 * s);
        cairo_line_to(c, 0.52 * s, -0.04 * s);
        cairo_line_to(c, 0.38 * s, -0.04 * s);
        cairo_line_to(c, 0.38 * s, 0.44 * s);
        cairo_line_to(c, -0.38 * s, 0.44 * s);
        cairo_line_to(c, -0.38 * s, -0.04 * s);
        cairo_line_to(c, -0.52 * s, -0.04 * s);
        cairo_close_path(c);
    };
    auto chimney = [=](cairo_t* c) { roundRectPath(c, 0.18 * s, -0.46 * s, 0.14 * s, 0.3 * s, 0.03 * s); };
    iconOutline(cr, chimney, s);
    iconOutline(cr, house, s);
    iconFill(cr, chimney, s);
    iconFill(cr, house, s);
    auto door = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0.12 * s, 0.12 * s, PI, 2 * PI);
        cairo_line_to(c, 0.12 * s, 0.44 * s);
        cairo_line_to(c, -0.12 * s, 0.44 * s);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    door(cr);
    setColor(cr, darker(badge, 0.1));
    cairo_fill(cr);
    strokeInk(cr, door, s * 0.045);
}

PathFn noteShape(double s) {
    return [=](cairo_t* c) {
        // Two beamed quavers.
        cairo_save(c);
        cairo_translate(c, -0.26 * s, 0.3 * s);
        cairo_rotate(c, -0.4);
        ellipsePath(c, 0, 0, 0.17 * s, 0.12 * s);
        cairo_restore(c);
        cairo_save(c);
        cairo_translate(c, 0.26 * s, 0.2 * s);
        cairo_rotate(c, -0.4);
        ellipsePath(c, 0, 0, 0.17 * s, 0.12 * s);
        cairo_restore(c);
        roundRectPath(c, -0.16 * s, -0.34 * s, 0.08 * s, 0.64 * s, 0.03 * s);
        roundRectPath(c, 0.36 * s, -0.44 * s, 0.08 * s, 0.64 * s, 0.03 * s);
        cairo_new_sub_path(c);
        cairo_move_to(c, -0.16 * s, -0.3 * s);
        cairo_line_to(c, 0.44 * s, -0.44 * s);
        cairo_line_to(c, 0.44 * s, -0.26 * s);
        cairo_line_to(c, -0.16 * s, -0.12 * s);
        cairo_close_path(c);
    };
}

void glyphMusicOn(cairo_t* cr, double s, Rgb) { iconGlyph(cr, {noteShape(s)}, s); }

void glyphMusicOff(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {noteShape(s * 0.92)}, s);
    auto slash = [=](cairo_t* c) { capsulePath(c, -0.46 * s, -0.42 * s, 0.46 * s, 0.42 * s, 0.085 * s); };
    iconOutline(cr, slash, s);
    iconFill(cr, slash, s, pal::RED);
}

void glyphCamera(cairo_t* cr, double s, Rgb badge) {
    auto body = [=](cairo_t* c) { roundRectPath(c, -0.52 * s, -0.26 * s, 1.04 * s, 0.7 * s, 0.14 * s); };
    auto top = [=](cairo_t* c) { roundRectPath(c, -0.22 * s, -0.42 * s, 0.44 * s, 0.26 * s, 0.07 * s); };
    iconGlyph(cr, {top, body}, s);
    auto lens = [=](cairo_t* c) { ellipsePath(c, 0, 0.08 * s, 0.24 * s, 0.24 * s); };
    Look glass{darker(badge, 0.25)};
    glass.outline = s * 0.06;
    glass.gloss = 0.8;
    glass.light = 0.5;
    paintShape(cr, lens, glass);
    cairo_new_path(cr);
    ellipsePath(cr, 0.36 * s, -0.14 * s, 0.06 * s, 0.05 * s);
    setColor(cr, pal::YELLOW);
    cairo_fill(cr);
}

void glyphStar(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[=](cairo_t* c) { starPath(c, 0, 0.04 * s, 0.58 * s, 0.27 * s, 5, 0, 0.18); }}, s,
              pal::YELLOW);
    cairo_new_path(cr);
    ellipsePath(cr, -0.14 * s, -0.06 * s, 0.07 * s, 0.05 * s);
    setColor(cr, pal::WHITE, 0.8);
    cairo_fill(cr);
}

void glyphReset(cairo_t* cr, double s, Rgb) {
    double r1 = 0.44 * s, r2 = 0.26 * s;
    double a0 = -PI * 0.35, a1 = PI * 1.25;
    auto ring = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, 0, 0.02 * s, r1, a0, a1);
        cairo_arc_negative(c, 0, 0.02 * s, r2, a1, a0);
        cairo_close_path(c);
    };
    auto head = [=](cairo_t* c) {
        double mid = (r1 + r2) * 0.5;
        double hx = std::cos(a0) * mid, hy = std::sin(a0) * mid + 0.02 * s;
        double tx = std::cos(a0 + PI / 2), ty = std::sin(a0 + PI / 2);
        double nx = std::cos(a0), ny = std::sin(a0);
        cairo_new_sub_path(c);
        cairo_move_to(c, hx + nx * 0.24 * s, hy + ny * 0.24 * s);
        cairo_line_to(c, hx - tx * 0.26 * s, hy - ty * 0.26 * s);
        cairo_line_to(c, hx - nx * 0.24 * s, hy - ny * 0.24 * s);
        cairo_close_path(c);
    };
    iconGlyph(cr, {ring, head}, s);
}

PathFn arrowShape(double s, bool right) {
    return [=](cairo_t* c) {
        double d = right ? 1 : -1;
        cairo_new_sub_path(c);
        cairo_move_to(c, -0.44 * s * d, -0.15 * s);
        cairo_line_to(c, 0.02 * s * d, -0.15 * s);
        cairo_line_to(c, 0.02 * s * d, -0.42 * s);
        cairo_line_to(c, 0.5 * s * d, 0);
        cairo_line_to(c, 0.02 * s * d, 0.42 * s);
        cairo_line_to(c, 0.02 * s * d, 0.15 * s);
        cairo_line_to(c, -0.44 * s * d, 0.15 * s);
        cairo_close_path(c);
    };
}

void glyphNext(cairo_t* cr, double s, Rgb) { iconGlyph(cr, {arrowShape(s, true)}, s); }
void glyphBack(cairo_t* cr, double s, Rgb) { iconGlyph(cr, {arrowShape(s, false)}, s); }

void glyphMoreGames(cairo_t* cr, double s, Rgb) {
    const Rgb tiles[] = {pal::RED, pal::YELLOW, pal::GREEN, pal::BLUE};
    for (int i = 0; i < 4; ++i) {
        double x = (i % 2 == 0 ? -0.43 : 0.05) * s;
        double y = (i / 2 == 0 ? -0.43 : 0.05) * s;
        auto tile = [=](cairo_t* c) { roundRectPath(c, x, y, 0.38 * s, 0.38 * s, 0.11 * s); };
        iconOutline(cr, tile, s);
        iconFill(cr, tile, s, tiles[i]);
        cairo_new_path(cr);
        ellipsePath(cr, x + 0.12 * s, y + 0.1 * s, 0.06 * s, 0.04 * s);
        setColor(cr, pal::WHITE, 0.7);
        cairo_fill(cr);
    }
}

void glyphShare(cairo_t* cr, double s, Rgb) {
    auto bubble = [=](cairo_t* c) {
        roundRectPath(c, -0.5 * s, -0.42 * s, 1.0 * s, 0.7 * s, 0.26 * s);
        cairo_new_sub_path(c);
        cairo_move_to(c, -0.26 * s, 0.2 * s);
        cairo_line_to(c, -0.34 * s, 0.5 * s);
        cairo_line_to(c, 0.02 * s, 0.22 * s);
        cairo_close_path(c);
    };
    iconGlyph(cr, {bubble}, s);
    auto heart = [=](cairo_t* c) { heartPath(c, 0, -0.06 * s, 0.5 * s); };
    Look love{pal::RED};
    love.outline = s * 0.05;
    love.gloss = 0.5;
    paintShape(cr, heart, love);
}

void glyphMail(cairo_t* cr, double s, Rgb badge) {
    auto env = [=](cairo_t* c) { roundRectPath(c, -0.52 * s, -0.34 * s, 1.04 * s, 0.7 * s, 0.1 * s); };
    iconGlyph(cr, {env}, s);
    cairo_save(cr);
    cairo_new_path(cr);
    env(cr);
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, -0.52 * s, -0.3 * s);
    cairo_line_to(cr, 0, 0.1 * s);
    cairo_line_to(cr, 0.52 * s, -0.3 * s);
    cairo_move_to(cr, -0.52 * s, 0.36 * s);
    cairo_line_to(cr, -0.14 * s, 0.0);
    cairo_move_to(cr, 0.52 * s, 0.36 * s);
    cairo_line_to(cr, 0.14 * s, 0.0);
    cairo_set_line_width(cr, s * 0.06);
    setColor(cr, darker(badge, 0.3));
    cairo_stroke(cr);
    cairo_restore(cr);
    Look love{pal::RED};
    love.outline = s * 0.04;
    paintShape(
        cr, [=](cairo_t* c) { heartPath(c, 0, 0.08 * s, 0.2 * s); }, love);
}

void glyphPhoto(cairo_t* cr, double s, Rgb) {
    auto frame = [=](cairo_t* c) { roundRectPath(c, -0.52 * s, -0.42 * s, 1.04 * s, 0.84 * s, 0.1 * s); };
    iconGlyph(cr, {frame}, s);
    double x = -0.4 * s, y = -0.3 * s, w = 0.8 * s, h = 0.6 * s;
    cairo_save(cr);
    cairo_new_path(cr);
    roundRectPath(cr, x, y, w, h, 0.05 * s);
    cairo_clip_preserve(cr);
    setColor(cr, pal::SKY_TOP);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, x, y + h);
    cairo_line_to(cr, x + 0.3 * w, y + 0.35 * h);
    cairo_line_to(cr, x + 0.55 * w, y + 0.7 * h);
    cairo_line_to(cr, x + 0.72 * w, y + 0.5 * h);
    cairo_line_to(cr, x + w, y + h);
    cairo_close_path(cr);
    setColor(cr, pal::GREEN);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, s * 0.04);
    setColor(cr, pal::INK);
    cairo_stroke(cr);
    cairo_new_path(cr);
    ellipsePath(cr, x + 0.76 * w, y + 0.26 * h, 0.09 * s, 0.09 * s);
    setColor(cr, pal::YELLOW);
    cairo_fill(cr);
    cairo_restore(cr);
    strokeInk(
        cr, [=](cairo_t* c) { roundRectPath(c, x, y, w, h, 0.05 * s); }, s * 0.045);
}

void glyphTrophy(cairo_t* cr, double s, Rgb) {
    auto cup = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -0.34 * s, -0.44 * s);
        cairo_line_to(c, 0.34 * s, -0.44 * s);
        cairo_curve_to(c, 0.34 * s, -0.02 * s, 0.2 * s, 0.1 * s, 0, 0.1 * s);
        cairo_curve_to(c, -0.2 * s, 0.1 * s, -0.34 * s, -0.02 * s, -0.34 * s, -0.44 * s);
        cairo_close_path(c);
    };
    auto handles = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, -0.34 * s, -0.24 * s, 0.17 * s, PI * 0.5, PI * 1.5);
        cairo_arc_negative(c, -0.34 * s, -0.24 * s, 0.08 * s, PI * 1.5, PI * 0.5);
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_arc_negative(c, 0.34 * s, -0.24 * s, 0.17 * s, PI * 0.5, -PI * 0.5);
        cairo_arc(c, 0.34 * s, -0.24 * s, 0.08 * s, -PI * 0.5, PI * 0.5);
        cairo_close_path(c);
    };
    auto stem = [=](cairo_t* c) { roundRectPath(c, -0.07 * s, 0.06 * s, 0.14 * s, 0.24 * s, 0.03 * s); };
    auto base = [=](cairo_t* c) { roundRectPath(c, -0.28 * s, 0.28 * s, 0.56 * s, 0.18 * s, 0.06 * s); };
    iconGlyph(cr, {handles, cup, stem, base}, s, pal::YELLOW);
    Look star{pal::WHITE};
    star.outline = 0;
    shadeShape(
        cr, [=](cairo_t* c) { starPath(c, 0, -0.2 * s, 0.15 * s, 0.07 * s, 5, 0, 0.15); }, star);
}

// A little snowman in a scarf and hat: the game's face, on the icon and on every photo.
void drawSnowmanBadge(cairo_t* cr, double cx, double ground, double size) {
    double lw = std::max(2.0, size * 0.03);
    auto body = [=](cairo_t* c) { ellipsePath(c, cx, ground - size * 0.24, size * 0.3, size * 0.25); };
    auto head = [=](cairo_t* c) { ellipsePath(c, cx, ground - size * 0.6, size * 0.2, size * 0.19); };
    paintShape(cr, body, snowLook(lw));
    paintShape(cr, head, snowLook(lw));
    Look wool{pal::RED};
    wool.outline = lw;
    paintShape(
        cr,
        [=](cairo_t* c) {
            roundRectPath(c, cx - size * 0.21, ground - size * 0.46, size * 0.42, size * 0.09, size * 0.045);
        },
        wool);
    paintShape(
        cr,
        [=](cairo_t* c) {
            roundRectPath(c, cx + size * 0.06, ground - size * 0.43, size * 0.09, size * 0.2, size * 0.04);
        },
        wool);
    Look hat{pal::BLUE};
    hat.outline = lw;
    auto cap = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, cx, ground - size * 0.7, size * 0.19, 3.14159265358979323846,
                  2 * 3.14159265358979323846);
        cairo_close_path(c);
    };
    paintShape(cr, cap, hat);
    paintShape(
        cr,
        [=](cairo_t* c) {
            roundRectPath(c, cx - size * 0.21, ground - size * 0.73, size * 0.42, size * 0.07, size * 0.035);
        },
        snowLook(lw));
    paintShape(
        cr, [=](cairo_t* c) { ellipsePath(c, cx, ground - size * 0.91, size * 0.06, size * 0.06); },
        snowLook(lw));
    setColor(cr, pal::INK);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        ellipsePath(cr, cx + s * size * 0.07, ground - size * 0.62, size * 0.025, size * 0.03);
        cairo_fill(cr);
    }
    Look carrot{pal::ORANGE};
    carrot.outline = lw * 0.7;
    paintShape(
        cr,
        [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, cx - size * 0.01, ground - size * 0.585);
            cairo_line_to(c, cx + size * 0.16, ground - size * 0.55);
            cairo_line_to(c, cx - size * 0.01, ground - size * 0.535);
            cairo_close_path(c);
        },
        carrot);
    setColor(cr, pal::INK);
    for (int i = -2; i <= 2; ++i) {
        cairo_new_path(cr);
        double x = cx + i * size * 0.045;
        double y = ground - size * 0.5 + std::abs(i) * -size * 0.012;
        ellipsePath(cr, x, y, size * 0.014, size * 0.014);
        cairo_fill(cr);
    }
}

void drawAppIcon(Canvas& c) {
    cairo_t* cr = c.cr();
    const double S = c.width();
    auto tile = [=](cairo_t* k) { roundRectPath(k, 3, 3, S - 6, S - 6, S * 0.23); };
    cairo_save(cr);
    cairo_new_path(cr);
    tile(cr);
    cairo_clip(cr);
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, S);
    cairo_pattern_add_color_stop_rgb(sky, 0, pal::SKY_TOP.r, pal::SKY_TOP.g, pal::SKY_TOP.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, pal::SKY_LOW.r, pal::SKY_LOW.g, pal::SKY_LOW.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    Rng rng(3);
    for (int i = 0; i < 9; ++i)
        snowflake(cr, rng.range(8, S - 8), rng.range(8, S * 0.6), rng.range(2.5, 4.5), 1.2, pal::WHITE, 0.9);
    auto ground = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, S * 0.78);
        cairo_curve_to(k, S * 0.3, S * 0.7, S * 0.7, S * 0.74, S, S * 0.76);
        cairo_line_to(k, S + 10, S * 0.76);
        cairo_line_to(k, S + 10, S + 10);
        cairo_line_to(k, -10, S + 10);
        cairo_close_path(k);
    };
    paintShape(cr, ground, snowLook(2));
    drawSnowmanBadge(cr, S * 0.5, S * 0.88, S * 0.82);
    cairo_restore(cr);
    strokeInk(cr, tile, 3);
}

void drawSnapshotFrame(Canvas& c) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    // The photo covers x 77..691 of the frame; y 52..884 on 9:16 windows and 70..901 on 3:4 ones,
    // where the share buttons come right under it (891..990). The mat shows a margin around the
    // photo and holds the buttons below it on either window.
    const double MAT_X = 60, MAT_Y = 42, MAT_BOTTOM = 998;
    auto card = [=](cairo_t* k) { roundRectPath(k, 4, 4, W - 8, H - 8, 44); };
    cairo_new_path(cr);
    card(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
    Rgb top = hex(0x8FCDF2), low = hex(0x5FA8E0);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Snowflakes on a jittered grid over the border strips.
    Rng rng(21);
    for (double y = 70; y < H - 20; y += 46)
        for (double x : {30.0, W - 30}) {
            double jx = rng.range(-8, 8), jy = rng.range(-12, 12);
            snowflake(cr, x + jx, y + jy, rng.range(7, 12), 2.2, pal::WHITE, rng.range(0.5, 0.85));
        }
    auto mat = [=](cairo_t* k) { roundRectPath(k, MAT_X, MAT_Y, W - 2 * MAT_X, MAT_BOTTOM - MAT_Y, 18); };
    Look paper{pal::CREAM};
    paper.outline = 4;
    paper.light = 0.2;
    paper.shade = 0.05;
    paper.rim = 0.0;
    dropShadow(c, mat, 0, 6, 8, 0.3);
    paintShape(cr, mat, paper);
    innerShade(cr, mat, 0, 10, pal::SNOW_DEEP, 0.5);
    // Snow lying along the top edge of the frame.
    auto icing = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, -10);
        cairo_line_to(k, W + 10, -10);
        cairo_line_to(k, W + 10, 20);
        double x = W + 10;
        Rng drip(8);
        while (x > -10) {
            double step = drip.range(44, 84);
            double depth = drip.range(6, 14);
            cairo_curve_to(k, x - step * 0.2, 20 + depth, x - step * 0.8, 20 + depth, x - step, 20);
            x -= step;
        }
        cairo_close_path(k);
    };
    cairo_save(cr);
    cairo_new_path(cr);
    card(cr);
    cairo_clip(cr);
    paintShape(cr, icing, snowLook(3.5));
    cairo_restore(cr);
    strokeInk(cr, card, 6);
}
struct Button {
    const char* name;
    Rgb color;
    IconFn icon;
};

}  // namespace

void addUiPictures(AssetList& out) {
    out.push_back(picture("base/none.png", 2, 2, [](Canvas&) {}));
    out.push_back(picture("base/frameleft.png", 24, 24, [](Canvas& c) {
        auto bracket = [](cairo_t* cr) {
            cairo_new_path(cr);
            cairo_move_to(cr, 4, 20);
            cairo_line_to(cr, 4, 4);
            cairo_line_to(cr, 20, 4);
        };
        cairo_t* cr = c.cr();
        cairo_set_line_width(cr, 7);
        setColor(cr, pal::INK);
        bracket(cr);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 3.5);
        setColor(cr, pal::YELLOW);
        bracket(cr);
        cairo_stroke(cr);
    }));
    out.push_back(picture("appIcon.png", 96, 96, drawAppIcon));
    out.push_back(picture("snapshotBg.png", 768, 1024, drawSnapshotFrame));
    out.push_back(picture("snapshotEffect.png", 256, 256, [](Canvas& c) {
        cairo_set_source_rgb(c.cr(), 1, 1, 1);
        cairo_paint(c.cr());
    }));

    const Button menu[] = {
        {"menu", pal::BLUE, glyphMenu},
        {"home", pal::GREEN, glyphHome},
        {"music_on", pal::PURPLE, glyphMusicOn},
        {"music_off", pal::SLATE, glyphMusicOff},
        {"music_def_on", pal::NAVY, glyphMusicOn},
        {"music_def_off", pal::SLATE, glyphMusicOff},
        {"camera", pal::TEAL, glyphCamera},
        {"rate", pal::ORANGE, glyphStar},
        {"reset", pal::RED, glyphReset},
        {"moregame", pal::PINK, glyphMoreGames},
    };
    for (const auto& b : menu) {
        Button copy = b;
        out.push_back(picture(std::string("button/") + b.name + ".png", 90, 90,
                              [copy](Canvas& c) { badgeButton(c, copy.color, false, copy.icon); }));
    }
    out.push_back(picture("button/menu_opened.png", 90, 90,
                          [](Canvas& c) { badgeButton(c, pal::BLUE, true, glyphCross); }));
    out.push_back(
        picture("button/next.png", 70, 70, [](Canvas& c) { badgeButton(c, pal::GREEN, false, glyphNext); }));
    out.push_back(
        picture("button/back.png", 70, 70, [](Canvas& c) { badgeButton(c, pal::GREEN, false, glyphBack); }));
    out.push_back(picture("button/snapshot/close.png", 80, 80,
                          [](Canvas& c) { badgeButton(c, pal::RED, false, glyphCross); }));

    const Button share[] = {
        {"facebook", pal::BLUE, glyphShare},
        {"email", pal::ORANGE, glyphMail},
        {"photos", pal::TEAL, glyphPhoto},
        {"contest", pal::PURPLE, glyphTrophy},
    };
    for (const auto& b : share) {
        for (bool pressed : {false, true}) {
            Button copy = b;
            std::string path =
                std::string("button/snapshot/") + b.name + (pressed ? "_selected" : "") + ".png";
            out.push_back(picture(path, 110, 110, [copy, pressed](Canvas& c) {
                badgeButton(c, copy.color, pressed, copy.icon);
            }));
        }
    }
}

}  // namespace assetgen
