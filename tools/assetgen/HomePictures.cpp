// The home scene's pictures: the winter landscape of its layout (the background with 8 spare rows at
// the bottom, the title, the tree that shakes, the swaying plant, the two lights, three clouds), the
// four snowman models as the home screen offers them, the play, information and music buttons, the
// snow bank along the bottom, the snowball's three frames, and the information panel with its four
// buttons. The game shows no text labels, so every word is drawn into its picture.
//
// The layout is 768 x 1024 points and sits 8 points above the screen's bottom; the background reaches
// those 8 points further down. Picture rows run down, layout rows up: a layout height L is the
// background row 1024 - L.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <cairo-ft.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Kit.h"
#include "Recipes.h"
#include "SnowmanGeometry.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr const char* DIR = "welcome/";
constexpr const char* FONT_FILE = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr int BG_W = 768, BG_H = 1032;
constexpr double GROUND = 1024 - 420;  // background row of the snowfield's far edge, at the tree

// ---- Lettering

/// The bold face, read from its file so the pictures never depend on the machine's font set-up.
/// Each recipe opens its own (they run on several threads). cairo may hold the face in its caches
/// past this object, so the face carries its FreeType library along and closes both when cairo lets
/// go of it.
class Font {
public:
    Font() {
        auto* owned = new Owned;
        if (FT_Init_FreeType(&owned->library) != 0 ||
            FT_New_Face(owned->library, FONT_FILE, 0, &owned->face) != 0) {
            release(owned);
            return;
        }
        m_face = cairo_ft_font_face_create_for_ft_face(owned->face, 0);
        static cairo_user_data_key_t key;
        if (cairo_font_face_set_user_data(m_face, &key, owned, release) != CAIRO_STATUS_SUCCESS) {
            cairo_font_face_destroy(m_face);
            m_face = nullptr;
            release(owned);
        }
    }
    ~Font() {
        if (m_face) cairo_font_face_destroy(m_face);
    }
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    bool use(cairo_t* cr, double size) const {
        if (!m_face) return false;
        cairo_set_font_face(cr, m_face);
        cairo_set_font_size(cr, size);
        return true;
    }

private:
    struct Owned {
        FT_Library library = nullptr;
        FT_Face face = nullptr;
    };
    static void release(void* data) {
        auto* owned = static_cast<Owned*>(data);
        if (owned->face) FT_Done_Face(owned->face);
        if (owned->library) FT_Done_FreeType(owned->library);
        delete owned;
    }
    cairo_font_face_t* m_face = nullptr;
};

/// Adds the text's outline to the path, centred on cx with its baseline at y.
void textPath(cairo_t* cr, const Font& font, const char* text, double cx, double y, double size) {
    if (!font.use(cr, size)) return;
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    cairo_move_to(cr, cx - ext.width * 0.5 - ext.x_bearing, y);
    cairo_text_path(cr, text);
}

/// Sticker lettering: a thick ink rim, a white halo inside it and a fill of `color` on top.
void letters(cairo_t* cr, const Font& font, const char* text, double cx, double y, double size, Rgb color,
             double rim) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    textPath(cr, font, text, cx, y, size);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_width(cr, rim * 2);
    setColor(cr, pal::INK);
    cairo_stroke(cr);
    cairo_append_path(cr, path);
    cairo_set_line_width(cr, rim);
    setColor(cr, pal::WHITE);
    cairo_stroke_preserve(cr);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

/// Plain ink text, for the panel's few lines.
void inkText(cairo_t* cr, const Font& font, const char* text, double cx, double y, double size, Rgb color) {
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, font, text, cx, y, size);
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
}

// ---- The landscape

void snowCap(cairo_t* cr, double x1, double y1, double x2, double y2, double thick) {
    // A soft white pad lying along the top of a branch from (x1, y1) to (x2, y2).
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    double nx = dy / len, ny = -dx / len;  // points up for a branch running right
    if (ny > 0) {
        nx = -nx;
        ny = -ny;
    }
    auto pad = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, x1, y1);
        cairo_curve_to(c, x1 + dx * 0.2 + nx * thick, y1 + dy * 0.2 + ny * thick, x1 + dx * 0.8 + nx * thick,
                       y1 + dy * 0.8 + ny * thick, x2, y2);
        cairo_curve_to(c, x1 + dx * 0.7 - nx * thick * 0.2, y1 + dy * 0.7 - ny * thick * 0.2,
                       x1 + dx * 0.3 - nx * thick * 0.2, y1 + dy * 0.3 - ny * thick * 0.2, x1, y1);
        cairo_close_path(c);
    };
    paintShape(cr, pad, snowLook(3));
}

void skyAndHills(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, GROUND);
    cairo_pattern_add_color_stop_rgb(sky, 0, pal::SKY_TOP.r, pal::SKY_TOP.g, pal::SKY_TOP.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, pal::SKY_LOW.r, pal::SKY_LOW.g, pal::SKY_LOW.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A low evening sun behind the hills on the right.
    cairo_pattern_t* halo = cairo_pattern_create_radial(640, 330, 30, 640, 330, 200);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.95, 0.8, 0.75);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.95, 0.8, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    Look sun{hex(0xFFE38A)};
    sun.outline = 4;
    sun.ink = mix(pal::INK, pal::SKY_TOP, 0.45);
    sun.gloss = 0.3;
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 640, 330, 48, 48); }, sun);

    // Far mountains, pale with distance.
    const Rgb farInk = mix(pal::INK, pal::SKY_LOW, 0.55);
    auto mountains = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, GROUND + 40);
        const double peaks[][2] = {{40, 380},  {150, 450}, {270, 350}, {390, 440},
                                   {500, 390}, {620, 470}, {720, 360}, {800, 420}};
        double px = -20, py = 470;
        for (const auto& p : peaks) {
            cairo_curve_to(c, px + (p[0] - px) * 0.5, py, p[0] - 30, p[1] + 4, p[0], p[1]);
            px = p[0];
            py = p[1];
        }
        cairo_line_to(c, 800, GROUND + 40);
        cairo_close_path(c);
    };
    Look far{mix(pal::SKY_LOW, pal::SNOW_DEEP, 0.55)};
    far.outline = 3;
    far.ink = farInk;
    far.rim = 0.1;
    paintShape(cr, mountains, far);
    const double caps[][2] = {{40, 380}, {270, 350}, {500, 390}, {720, 360}};
    for (const auto& p : caps) {
        auto cap = [x = p[0], y = p[1]](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, x, y);
            cairo_curve_to(c, x + 18, y + 10, x + 30, y + 22, x + 38, y + 32);
            cairo_curve_to(c, x + 24, y + 26, x + 16, y + 40, x + 6, y + 30);
            cairo_curve_to(c, x - 4, y + 42, x - 18, y + 28, x - 36, y + 34);
            cairo_curve_to(c, x - 28, y + 22, x - 16, y + 10, x, y);
            cairo_close_path(c);
        };
        Look snow = snowLook(2.5);
        snow.ink = farInk;
        paintShape(cr, cap, snow);
    }
    // Rolling hills with a row of small firs.
    const Rgb midInk = mix(pal::INK, pal::SKY_LOW, 0.3);
    auto hills = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, GROUND + 10);
        cairo_curve_to(c, 120, GROUND - 90, 260, GROUND - 80, 380, GROUND - 40);
        cairo_curve_to(c, 500, GROUND - 5, 620, GROUND - 110, 790, GROUND - 70);
        cairo_line_to(c, 790, GROUND + 120);
        cairo_line_to(c, -20, GROUND + 120);
        cairo_close_path(c);
    };
    Look hill = snowLook(3);
    hill.ink = midInk;
    paintShape(cr, hills, hill);
    const double firs[][2] = {{330, 48}, {362, 62}, {395, 44}, {455, 56}, {700, 70}, {735, 54}};
    for (const auto& f : firs) pineTree(canvas, f[0], GROUND - 30, f[1], midInk);

    // The cabin on the right hill; its window is where the layout's second light glows.
    Look wall{hex(0xB5673F)};
    wall.outline = 3.5;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 560, GROUND - 150, 120, 84, 4); }, wall);
    Look door{hex(0x7A4630)};
    door.outline = 3;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 640, GROUND - 122, 26, 56, 3); }, door);
    Look window{hex(0xFFD978)};
    window.outline = 3;
    window.gloss = 0.3;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 578, GROUND - 134, 40, 34, 3); }, window);
    cairo_set_line_width(cr, 3);
    setColor(cr, pal::INK);
    cairo_move_to(cr, 598, GROUND - 134);
    cairo_line_to(cr, 598, GROUND - 100);
    cairo_move_to(cr, 578, GROUND - 117);
    cairo_line_to(cr, 618, GROUND - 117);
    cairo_stroke(cr);
    auto roof = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 546, GROUND - 146);
        cairo_curve_to(c, 570, GROUND - 200, 600, GROUND - 216, 620, GROUND - 222);
        cairo_curve_to(c, 640, GROUND - 216, 670, GROUND - 200, 694, GROUND - 146);
        cairo_curve_to(c, 660, GROUND - 136, 580, GROUND - 136, 546, GROUND - 146);
        cairo_close_path(c);
    };
    paintShape(cr, roof, snowLook(3.5));
    // Smoke from the chimney, in soft puffs.
    for (int i = 0; i < 3; ++i) {
        double r = 9 + i * 4;
        cairo_new_path(cr);
        ellipsePath(cr, 662 + i * 10, GROUND - 232 - i * 26, r, r * 0.85);
        setColor(cr, pal::WHITE, 0.7 - i * 0.15);
        cairo_fill(cr);
    }

    // The lamp post whose lantern is the layout's first light.
    Look post{pal::NAVY};
    post.outline = 3;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 506, GROUND - 170, 10, 150, 4); }, post);
    Look lantern{hex(0xFFE9A8)};
    lantern.outline = 3.5;
    lantern.gloss = 0.4;
    paintShape(
        cr, [](cairo_t* c) { roundRectPath(c, 494, GROUND - 204, 34, 38, 8); }, lantern);
    Look lid{pal::NAVY};
    lid.outline = 3;
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 488, GROUND - 202);
            cairo_line_to(c, 511, GROUND - 222);
            cairo_line_to(c, 534, GROUND - 202);
            cairo_close_path(c);
        },
        lid);

    // The snowfield, from the hills down to the screen's bottom, with soft drifts.
    auto field = [W, H](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, GROUND + 30);
        cairo_curve_to(c, 200, GROUND - 10, 420, GROUND + 40, 560, GROUND + 10);
        cairo_curve_to(c, 660, GROUND - 10, 720, GROUND, W + 20, GROUND + 20);
        cairo_line_to(c, W + 20, H + 20);
        cairo_line_to(c, -20, H + 20);
        cairo_close_path(c);
    };
    Look ground = snowLook(4);
    ground.rim = 0.12;
    paintShape(cr, field, ground);
    Rng rng(8101);
    snowTexture(cr, field, rng, 0.6, 1.0);
    cairo_set_line_width(cr, 3.5);
    for (int i = 0; i < 9; ++i) {
        double y = GROUND + 90 + i * 40 + rng.range(-10, 10);
        double x = rng.range(60, W - 60), l = rng.range(40, 90);
        cairo_new_path(cr);
        cairo_move_to(cr, x - l, y);
        cairo_curve_to(cr, x - l * 0.3, y + l * 0.22, x + l * 0.3, y + l * 0.22, x + l, y);
        setColor(cr, pal::SNOW_DEEP, 0.6);
        cairo_stroke(cr);
    }
    // The bird's perch: a long branch of the tree, drawn here so that it stays still under the bird
    // while the tree shakes; the trunk covers where it starts.
    twig(canvas, 140, 1024 - 672, 345, 1024 - 661, 22, 1, 45);
    snowCap(cr, 150, 1024 - 682, 338, 1024 - 670, 12);
    // A few falling flakes in the sky.
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(10, W - 10), y = rng.range(20, GROUND - 160);
        snowflake(cr, x, y, rng.range(4, 8), 1.6, pal::WHITE, 0.8);
    }
}

void drawTitle(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    Font font;
    const double W = canvas.width();
    // A red ribbon under the word, like a scarf.
    Look ribbon{pal::RED};
    ribbon.outline = 4;
    ribbon.gloss = 0.2;
    paintShape(
        cr,
        [W](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, 70, 140);
            cairo_curve_to(c, 180, 118, W - 180, 118, W - 70, 140);
            cairo_line_to(c, W - 80, 170);
            cairo_curve_to(c, W - 180, 150, 180, 150, 80, 170);
            cairo_close_path(c);
        },
        ribbon);
    letters(cr, font, "Frostbud", W * 0.5, 128, 100, pal::SNOW, 9);
    // Snow caps on the letters' tops and a few sparkles.
    cairo_save(cr);
    cairo_new_path(cr);
    textPath(cr, font, "Frostbud", W * 0.5, 128, 100);
    cairo_clip(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 40, 0, 130);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.55, pal::ICE.r, pal::ICE.g, pal::ICE.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::SKY_TOP.r, pal::SKY_TOP.g, pal::SKY_TOP.b, 0.75);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    const double sparkles[][3] = {{40, 50, 12}, {W - 36, 42, 14}, {W - 70, 92, 8}, {24, 110, 8}};
    for (const auto& s : sparkles) snowflake(cr, s[0], s[1], s[2], 2.4, pal::WHITE, 0.95);
}

// 230 x 640; the layout puts its bottom-left corner at (-30, 360). It keeps left of x 200, clear of the
// bird's hit area: the tree takes the touches on its picture first, and a tap on it closes the click
// gate the bird shares.
void drawTree(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double H = canvas.height();
    snowShadow(canvas, 168, H - 14, 70, 12, 0.6);
    auto trunk = [H](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, 136, H - 8);
        cairo_curve_to(c, 150, H - 120, 146, H - 300, 156, 150);
        cairo_curve_to(c, 160, 110, 172, 90, 176, 80);
        cairo_curve_to(c, 186, 100, 190, 150, 188, 200);
        cairo_curve_to(c, 186, H - 300, 188, H - 120, 202, H - 8);
        cairo_close_path(c);
    };
    Look bark{pal::BROWN};
    bark.outline = 4.5;
    bark.rim = 0.3;
    paintShape(cr, trunk, bark);
    cairo_set_line_width(cr, 3);
    setColor(cr, darker(pal::BROWN, 0.35), 0.7);
    for (double y : {H - 80.0, H - 170.0, 430.0, 300.0}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 160, y);
        cairo_curve_to(cr, 166, y - 12, 174, y - 12, 180, y - 26);
        cairo_stroke(cr);
    }
    twig(canvas, 172, 250, 40, 120, 20, 2, 41);
    twig(canvas, 166, 180, 80, 30, 16, 1, 42);
    twig(canvas, 182, 150, 224, 50, 14, 0, 43);
    twig(canvas, 162, 440, 20, 350, 18, 1, 44);
    twig(canvas, 170, 330, 60, 250, 14, 1, 45);
    snowCap(cr, 50, 124, 164, 240, 11);
    snowCap(cr, 84, 34, 158, 172, 9);
    snowCap(cr, 186, 142, 220, 56, 7);
    snowCap(cr, 28, 352, 154, 430, 10);
    snowCap(cr, 66, 252, 162, 322, 8);
    Points fork = blobPoints(176, 86, 26, 14, 14, 0.12, 46);
    paintSnow(canvas, fork, 3.5, 0, 47);
}

// 130 x 180, growing from its bottom-left corner (the code turns it about that point).
void drawRamet(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double H = canvas.height();
    struct Blade {
        double tipX, tipY, width;
        Rgb color;
    };
    const Blade blades[] = {{20, 40, 12, pal::PINE},
                            {60, 6, 14, pal::GREEN},
                            {104, 36, 12, pal::LEAF_GREEN},
                            {84, 80, 10, pal::PINE_DARK},
                            {40, 90, 10, pal::LEAF_GREEN}};
    for (const Blade& b : blades) {
        double baseX = 30 + (b.tipX - 30) * 0.25;
        auto blade = [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, baseX - b.width, H - 6);
            cairo_curve_to(c, baseX - b.width, H - 70, b.tipX - 10, b.tipY + 50, b.tipX, b.tipY);
            cairo_curve_to(c, b.tipX + 4, b.tipY + 50, baseX + b.width, H - 70, baseX + b.width, H - 6);
            cairo_close_path(c);
        };
        Look look{b.color};
        look.outline = 3.5;
        paintShape(cr, blade, look);
    }
    // Red berries, and snow lying at the foot.
    Look berry{pal::RED};
    berry.outline = 3;
    berry.gloss = 0.6;
    const double berries[][2] = {{58, 22}, {70, 30}, {54, 36}};
    for (const auto& p : berries)
        paintShape(
            cr, [x = p[0], y = p[1]](cairo_t* c) { ellipsePath(c, x, y, 8, 8); }, berry);
    Points mound = blobPoints(48, H - 10, 46, 12, 12, 0.1, 51);
    paintSnow(canvas, mound, 3, 0, 52);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgb color, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, alpha);
    cairo_pattern_add_color_stop_rgba(g, 0.25, color.r, color.g, color.b, alpha * 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, color.r, color.g, color.b, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The lantern's light: a warm glow with a little star, pulsing about its centre.
void drawLight1(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.width() * 0.5;
    glow(cr, c, c, c, hex(0xFFD35A), 0.95);
    cairo_new_path(cr);
    starPath(cr, c, c, c * 0.34, c * 0.12, 4, 0, 0.2);
    setColor(cr, pal::WHITE, 0.95);
    cairo_fill(cr);
}

// The cabin window's warm light, which fades in and out.
void drawLight2(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double w = canvas.width(), h = canvas.height();
    cairo_save(cr);
    cairo_translate(cr, w * 0.5, h * 0.5);
    cairo_scale(cr, 1, h / w);
    glow(cr, 0, 0, w * 0.5, hex(0xFFC24A), 0.85);
    cairo_restore(cr);
}

void drawCloud(Canvas& canvas, uint64_t seed) {
    cloud(canvas, canvas.width() * 0.5, canvas.height() * 0.58, canvas.width() * 0.86, seed);
}

// A model as the home screen offers it: the finished snowman of that model, smaller, with a friendly
// face, standing on its bottom edge.
void drawModel(Canvas& canvas, int model) {
    Canvas big(PILE_WIDTH, SNOW_HEIGHT);
    drawSmoothSnowman(big, model);
    cairo_t* b = big.cr();
    const double hx = PILE_WIDTH * 0.5, hy = SNOW_HEIGHT - HEAD_ABOVE_GROUND;
    Look coal{hex(0x2B2F3F)};
    coal.outline = 0;
    coal.gloss = 0.7;
    for (int s = -1; s <= 1; s += 2)
        paintShape(
            b, [=](cairo_t* c) { ellipsePath(c, hx + s * 42, hy - 26, 15, 17); }, coal);
    Look carrot{pal::ORANGE};
    carrot.outline = 5;
    paintShape(
        b,
        [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, hx - 6, hy - 4);
            cairo_line_to(c, hx + 82, hy + 14);
            cairo_line_to(c, hx - 4, hy + 22);
            cairo_close_path(c);
        },
        carrot);
    for (int i = 0; i < 5; ++i) {
        double a = PI * (0.2 + 0.15 * i);
        paintShape(
            b, [=](cairo_t* c) { ellipsePath(c, hx + 62 * std::cos(a), hy + 30 + 34 * std::sin(a), 8, 8); },
            coal);
    }
    // Coal buttons down the body.
    for (int i = 0; i < 3; ++i)
        paintShape(
            b, [=](cairo_t* c) { ellipsePath(c, hx, hy + 190 + i * 70, 13, 13); }, coal);

    cairo_t* cr = canvas.cr();
    const double scale = canvas.width() / static_cast<double>(PILE_WIDTH);
    snowShadow(canvas, canvas.width() * 0.5, canvas.height() - 8, canvas.width() * 0.42, 7, 0.6);
    cairo_save(cr);
    cairo_translate(cr, 0, canvas.height() - SNOW_HEIGHT * scale - 4);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, big.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// ---- Buttons and the snow bank

void glyphPlay(cairo_t* cr, double s, Rgb) {
    auto tri = [s](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -s * 0.28, -s * 0.58);
        cairo_line_to(c, s * 0.44, -s * 0.18);
        cairo_line_to(c, -s * 0.28, s * 0.22);
        cairo_close_path(c);
    };
    iconGlyph(cr, {tri}, s);
    Font font;
    letters(cr, font, "PLAY", 0, s * 0.66, s * 0.36, pal::YELLOW, s * 0.05);
}

void glyphInfo(cairo_t* cr, double s, Rgb) {
    auto dot = [s](cairo_t* c) { ellipsePath(c, 0, -s * 0.42, s * 0.13, s * 0.13); };
    auto stem = [s](cairo_t* c) { roundRectPath(c, -s * 0.12, -s * 0.2, s * 0.24, s * 0.66, s * 0.08); };
    iconGlyph(cr, {dot, stem}, s);
}

PathFn noteShape(double s) {
    return [s](cairo_t* c) {
        ellipsePath(c, -s * 0.2, s * 0.32, s * 0.2, s * 0.16);
        roundRectPath(c, -s * 0.06, -s * 0.52, s * 0.12, s * 0.86, s * 0.04);
        cairo_new_sub_path(c);
        cairo_move_to(c, -s * 0.02, -s * 0.52);
        cairo_curve_to(c, s * 0.24, -s * 0.46, s * 0.34, -s * 0.3, s * 0.3, -s * 0.1);
        cairo_curve_to(c, s * 0.22, -s * 0.24, s * 0.1, -s * 0.3, -s * 0.02, -s * 0.3);
        cairo_close_path(c);
    };
}

void glyphMusic(cairo_t* cr, double s, bool on) {
    iconGlyph(cr, {noteShape(s)}, s);
    if (on) return;
    auto slash = [s](cairo_t* c) { capsulePath(c, -s * 0.5, -s * 0.5, s * 0.5, s * 0.5, s * 0.08); };
    iconOutline(cr, slash, s);
    iconFill(cr, slash, s, pal::RED);
}

void drawBottom(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    auto bank = [W, H](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -10, 40);
        cairo_curve_to(c, 90, 10, 180, 30, 260, 48);
        cairo_curve_to(c, 340, 64, 420, 26, 520, 30);
        cairo_curve_to(c, 620, 34, 680, 60, W + 10, 36);
        cairo_line_to(c, W + 10, H + 10);
        cairo_line_to(c, -10, H + 10);
        cairo_close_path(c);
    };
    dropShadow(canvas, bank, 0, -6, 8, 0.25, pal::SNOW_DEEP);
    Look snow = snowLook(4);
    snow.rim = 0.1;
    paintShape(cr, bank, snow);
    Rng rng(8201);
    snowTexture(cr, bank, rng, 0.7, 1.0);
}

// ---- The snowball: in flight, squashed on impact, burst into a splat

void snowballPath(cairo_t* c, double cx, double cy, double rx, double ry) {
    Points p = blobPoints(cx, cy, rx, ry, 14, 0.06, 61);
    smoothClosedPath(c, p);
}

void drawSnowball(Canvas& canvas, int frame) {
    cairo_t* cr = canvas.cr();
    const double c = canvas.width() * 0.5;
    if (frame == 1) {
        // Speed lines trail behind it.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, 5);
        for (int i = 0; i < 3; ++i) {
            cairo_new_path(cr);
            cairo_move_to(cr, 8, 34 + i * 16);
            cairo_line_to(cr, 36, 38 + i * 14);
            setColor(cr, pal::SNOW_DEEP, 0.8);
            cairo_stroke(cr);
        }
        paintShape(
            cr, [c](cairo_t* k) { snowballPath(k, c + 8, c, 30, 30); }, snowLook(4));
    } else if (frame == 2) {
        paintShape(
            cr, [c](cairo_t* k) { snowballPath(k, c, c + 6, 40, 26); }, snowLook(4));
        Rng rng(62);
        for (int i = 0; i < 6; ++i) {
            double a = -PI * (0.1 + 0.8 * i / 5.0);
            double x = c + 46 * std::cos(a), y = c + 4 + 34 * std::sin(a);
            paintShape(
                cr, [=](cairo_t* k) { ellipsePath(k, x, y, 6, 6); }, snowLook(2.5));
        }
    } else {
        Points splat;
        Rng rng(63);
        for (int i = 0; i < 16; ++i) {
            double a = 2 * PI * i / 16;
            double r = (i % 2 ? 26 : 44) * rng.range(0.85, 1.1);
            splat.push_back({c + r * std::cos(a), c + r * std::sin(a) * 0.8});
        }
        paintShape(
            cr, [&splat](cairo_t* k) { smoothClosedPath(k, splat); }, snowLook(3.5));
        for (int i = 0; i < 8; ++i) {
            double a = 2 * PI * (i + 0.5) / 8;
            double x = c + 48 * std::cos(a), y = c + 40 * std::sin(a);
            paintShape(
                cr, [=](cairo_t* k) { ellipsePath(k, x, y, 4.5, 4.5); }, snowLook(2));
        }
    }
}

// ---- The information panel

void drawPanel(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    Font font;
    const double W = canvas.width(), H = canvas.height();
    auto card = [W, H](cairo_t* c) { roundRectPath(c, 12, 30, W - 24, H - 42, 34); };
    dropShadow(canvas, card, 0, 8, 10, 0.35);
    Look paper{pal::CREAM};
    paper.outline = 5;
    paper.rim = 0.15;
    paintShape(cr, card, paper);
    // Snow lying along the top edge.
    Points drift;
    for (int i = 0; i <= 12; ++i) drift.push_back({24 + (W - 48) * i / 12.0, 32 - (i % 2 ? 10 : 4)});
    for (int i = 12; i >= 0; --i) drift.push_back({24 + (W - 48) * i / 12.0, 44});
    paintShape(
        cr, [&drift](cairo_t* c) { smoothClosedPath(c, drift); }, snowLook(4));
    letters(cr, font, "Frostbud", W * 0.5, 118, 56, pal::SKY_TOP, 6);
    const char* lines[] = {"Shovel the snow, build a snowman,", "dress it up and show it off!",
                           "We'd love to hear from you."};
    for (int i = 0; i < 3; ++i) inkText(cr, font, lines[i], W * 0.5, 178 + i * 34, 20, pal::INK);
    // Little snowflakes in the corners.
    snowflake(cr, 52, 80, 14, 2.5, pal::SKY_TOP, 0.8);
    snowflake(cr, W - 52, 90, 12, 2.5, pal::SKY_TOP, 0.8);
}

/// A pill-shaped panel button: a shaded band of `color`, an icon on the left and a word beside it.
void pillButton(Canvas& canvas, Rgb color, const char* word, const IconFn& icon) {
    cairo_t* cr = canvas.cr();
    Font font;
    const double W = canvas.width(), H = canvas.height();
    auto pill = [W, H](cairo_t* c) { roundRectPath(c, 4, 4, W - 8, H - 12, (H - 12) * 0.5); };
    dropShadow(canvas, pill, 0, 4, 5, 0.35);
    Look look{color};
    look.outline = 4;
    look.gloss = 0.45;
    paintShape(cr, pill, look);
    cairo_save(cr);
    cairo_translate(cr, 4 + (H - 12) * 0.5, 4 + (H - 12) * 0.5);
    icon(cr, (H - 12) * 0.42, color);
    cairo_restore(cr);
    letters(cr, font, word, (H - 12) + (W - (H - 12)) * 0.5 - 6, H * 0.5 + 3, 19, pal::WHITE, 2);
}

void glyphHeart(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[s](cairo_t* c) { heartPath(c, 0, s * 0.05, s * 1.1); }}, s, pal::PINK);
}

void glyphMail(cairo_t* cr, double s, Rgb) {
    auto body = [s](cairo_t* c) { roundRectPath(c, -s * 0.7, -s * 0.48, s * 1.4, s * 0.96, s * 0.12); };
    iconGlyph(cr, {body}, s);
    cairo_set_line_width(cr, s * 0.1);
    setColor(cr, pal::INK);
    cairo_move_to(cr, -s * 0.62, -s * 0.38);
    cairo_line_to(cr, 0, s * 0.08);
    cairo_line_to(cr, s * 0.62, -s * 0.38);
    cairo_stroke(cr);
}

void glyphRateStar(cairo_t* cr, double s, Rgb) {
    iconGlyph(cr, {[s](cairo_t* c) { starPath(c, 0, s * 0.05, s * 0.75, s * 0.33, 5, -PI / 2, 0.25); }}, s,
              pal::YELLOW);
}

void glyphClose(cairo_t* cr, double s, Rgb) {
    auto a = [s](cairo_t* c) { capsulePath(c, -s * 0.42, -s * 0.42, s * 0.42, s * 0.42, s * 0.13); };
    auto b = [s](cairo_t* c) { capsulePath(c, -s * 0.42, s * 0.42, s * 0.42, -s * 0.42, s * 0.13); };
    iconGlyph(cr, {a, b}, s);
}

}  // namespace

void addHomePictures(AssetList& out) {
    const std::string dir = DIR;
    out.push_back(picture(dir + "bg.png", BG_W, BG_H, skyAndHills));
    out.push_back(picture(dir + "title.png", 560, 190, drawTitle));
    out.push_back(picture(dir + "tree.png", 230, 640, drawTree));
    out.push_back(picture(dir + "ramet.png", 130, 180, drawRamet));
    out.push_back(picture(dir + "light1.png", 96, 96, drawLight1));
    out.push_back(picture(dir + "light2.png", 90, 80, drawLight2));
    const int cloudSizes[][2] = {{260, 120}, {200, 100}, {230, 110}};
    for (int i = 0; i < 3; ++i)
        out.push_back(picture(dir + "cloud" + std::to_string(i + 1) + ".png", cloudSizes[i][0],
                              cloudSizes[i][1],
                              [i](Canvas& c) { drawCloud(c, 8300 + static_cast<uint64_t>(i)); }));
    for (int m = 0; m < 4; ++m)
        out.push_back(picture(dir + "model" + std::to_string(m + 1) + ".png", 140, 216,
                              [m](Canvas& c) { drawModel(c, m); }));
    out.push_back(picture(dir + "home_play.png", 300, 300,
                          [](Canvas& c) { badgeButton(c, pal::GREEN, false, glyphPlay); }));
    out.push_back(picture(dir + "bottom.png", 768, 120, drawBottom));
    out.push_back(
        picture(dir + "info.png", 80, 80, [](Canvas& c) { badgeButton(c, pal::BLUE, false, glyphInfo); }));
    out.push_back(picture(dir + "music_on.png", 80, 80, [](Canvas& c) {
        badgeButton(c, pal::PURPLE, false, [](cairo_t* cr, double s, Rgb) { glyphMusic(cr, s, true); });
    }));
    out.push_back(picture(dir + "music_off.png", 80, 80, [](Canvas& c) {
        badgeButton(c, pal::SLATE, false, [](cairo_t* cr, double s, Rgb) { glyphMusic(cr, s, false); });
    }));
    for (int f = 1; f <= 3; ++f)
        out.push_back(picture(dir + "snowBall/" + std::to_string(f) + ".png", 100, 100,
                              [f](Canvas& c) { drawSnowball(c, f); }));

    const std::string panel = "infoDialog/";
    out.push_back(picture(panel + "bg.png", 480, 400, drawPanel));
    out.push_back(
        picture(panel + "close.png", 70, 70, [](Canvas& c) { badgeButton(c, pal::RED, false, glyphClose); }));
    out.push_back(picture(panel + "likeus.png", 136, 60,
                          [](Canvas& c) { pillButton(c, pal::PINK, "Like us", glyphHeart); }));
    out.push_back(picture(panel + "contactus.png", 136, 60,
                          [](Canvas& c) { pillButton(c, pal::TEAL, "Write", glyphMail); }));
    out.push_back(picture(panel + "rate.png", 136, 60,
                          [](Canvas& c) { pillButton(c, pal::ORANGE, "Rate us", glyphRateStar); }));
}

}  // namespace assetgen
