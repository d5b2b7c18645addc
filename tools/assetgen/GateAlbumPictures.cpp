// The photo album's pictures (its wall, shelf, photo mat, check mark and toolbar buttons) and the
// parent gate's (the panel with its question drawn in, the three count digits, the flapping bird and
// the close button).

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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

// ---- The parent gate

// The panel's layout (forParent/dialog.plist) puts the count digit at the gap and the bird on its
// branch; the panel is drawn round those points. Points are in the panel's space, y down here and
// y up in the layout file (y up = PANEL_H - y): the digit at (340, 294), the bird at (280, 150).
constexpr int PANEL_W = 560, PANEL_H = 460;
constexpr double GAP_X = 340, GAP_Y = 166;  // the middle of the digit's place in the question
constexpr double GAP_W = 76;                // room left in the line for the digit
constexpr double BIRD_Y = 310;
constexpr int DIGIT_W = 64, DIGIT_H = 80;
constexpr int BIRD_W = 200, BIRD_H = 164;

// The question's typeface. Its glyphs are turned into cairo paths here, so every picture holds its
// own FreeType handles for as long as it draws and shares nothing with cairo's font caches.
constexpr const char* BOLD_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class GlyphFont {
public:
    GlyphFont() {
        if (FT_Init_FreeType(&m_library) != 0) return;
        if (FT_New_Face(m_library, BOLD_FONT, 0, &m_face) != 0) m_face = nullptr;
    }
    ~GlyphFont() {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;
    bool ok() const { return m_face != nullptr; }

    /// Adds the outline of `text` with its baseline starting at (x, baseline) to the current path, and
    /// gives the advance; without `cr` only measures.
    double path(cairo_t* cr, const std::string& text, double x, double baseline, double size) {
        if (!m_face || FT_Set_Char_Size(m_face, 0, static_cast<FT_F26Dot6>(size * 64), 72, 72) != 0) return 0;
        double pen = x;
        FT_UInt previous = 0;
        for (unsigned char ch : text) {
            FT_UInt glyph = FT_Get_Char_Index(m_face, ch);
            if (previous && FT_HAS_KERNING(m_face)) {
                FT_Vector kern;
                if (FT_Get_Kerning(m_face, previous, glyph, FT_KERNING_UNFITTED, &kern) == 0)
                    pen += kern.x / 64.0;
            }
            previous = glyph;
            if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) continue;
            if (cr && m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                Pen p{cr, pen, baseline, 0, 0};
                FT_Outline_Funcs funcs{};
                funcs.move_to = [](const FT_Vector* to, void* u) {
                    auto* q = static_cast<Pen*>(u);
                    cairo_close_path(q->cr);
                    q->moveTo(to);
                    return 0;
                };
                funcs.line_to = [](const FT_Vector* to, void* u) {
                    static_cast<Pen*>(u)->lineTo(to);
                    return 0;
                };
                funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* u) {
                    static_cast<Pen*>(u)->conicTo(c, to);
                    return 0;
                };
                funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* u) {
                    static_cast<Pen*>(u)->cubicTo(c1, c2, to);
                    return 0;
                };
                cairo_new_sub_path(cr);
                FT_Outline_Decompose(&m_face->glyph->outline, &funcs, &p);
                cairo_close_path(cr);
            }
            pen += m_face->glyph->advance.x / 64.0;
        }
        return pen - x;
    }

private:
    // Outline points are 26.6 fixed point, y up, from the glyph's origin on the baseline.
    struct Pen {
        cairo_t* cr;
        double x0, y0, lastX, lastY;
        double px(const FT_Vector* v) const { return x0 + v->x / 64.0; }
        double py(const FT_Vector* v) const { return y0 - v->y / 64.0; }
        void moveTo(const FT_Vector* v) {
            lastX = px(v), lastY = py(v);
            cairo_move_to(cr, lastX, lastY);
        }
        void lineTo(const FT_Vector* v) {
            lastX = px(v), lastY = py(v);
            cairo_line_to(cr, lastX, lastY);
        }
        void conicTo(const FT_Vector* c, const FT_Vector* v) {
            // The quadratic raised to a cubic.
            const double cx = px(c), cy = py(c), x = px(v), y = py(v);
            cairo_curve_to(cr, lastX + 2.0 / 3 * (cx - lastX), lastY + 2.0 / 3 * (cy - lastY),
                           x + 2.0 / 3 * (cx - x), y + 2.0 / 3 * (cy - y), x, y);
            lastX = x, lastY = y;
        }
        void cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* v) {
            lastX = px(v), lastY = py(v);
            cairo_curve_to(cr, px(c1), py(c1), px(c2), py(c2), lastX, lastY);
        }
    };

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

bool haveBoldFont() {
    static const bool present = [] {
        GlyphFont font;
        if (!font.ok())
            std::fprintf(stderr, "frostbud-assetgen: the parent gate's text needs %s\n", BOLD_FONT);
        return font.ok();
    }();
    return present;
}

// A picture whose recipe fails (no bytes) without the typeface: its text is its whole point.
Asset textPicture(std::string path, int width, int height, std::function<void(Canvas&)> draw) {
    Asset a = picture(std::move(path), width, height, std::move(draw));
    a.make = [inner = a.make] { return haveBoldFont() ? inner() : std::string(); };
    return a;
}

// Text as a sticker: with `rim`, a white rim round an ink edge; then the letters' own fill.
void stickerText(cairo_t* cr, GlyphFont& font, const std::string& text, double x, double baseline,
                 double size, Rgb fill, double rim) {
    cairo_save(cr);
    cairo_new_path(cr);
    font.path(cr, text, x, baseline, size);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (rim > 0) {
        cairo_set_line_width(cr, rim);
        setColor(cr, pal::WHITE);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, size * 0.08);
        setColor(cr, pal::INK);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

void gatePanel(Canvas& c) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    auto card = [=](cairo_t* k) { roundRectPath(k, 8, 8, W - 16, H - 22, 44); };
    dropShadow(c, card, 0, 8, 8, 0.35);
    cairo_new_path(cr);
    card(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, H);
    Rgb top = hex(0x8FCDF2), low = hex(0x5FA8E0);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Rng rng(55);
    for (double x = 40; x < W - 20; x += 52)
        snowflake(cr, x + rng.range(-8, 8), H - 32 + rng.range(-4, 4), rng.range(6, 9), 2, pal::WHITE,
                  rng.range(0.5, 0.85));
    auto mat = [=](cairo_t* k) { roundRectPath(k, 30, 30, W - 60, H - 88, 26); };
    Look paper{pal::CREAM};
    paper.outline = 4;
    paper.light = 0.2;
    paper.shade = 0.05;
    paper.rim = 0.0;
    paintShape(cr, mat, paper);
    innerShade(cr, mat, 0, 8, pal::SNOW_DEEP, 0.45);
    // Snow lying along the top of the card.
    auto icing = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, -10);
        cairo_line_to(k, W + 10, -10);
        cairo_line_to(k, W + 10, 22);
        double x = W + 10;
        Rng drip(12);
        while (x > -10) {
            double step = drip.range(40, 70);
            double depth = drip.range(5, 12);
            cairo_curve_to(k, x - step * 0.2, 22 + depth, x - step * 0.8, 22 + depth, x - step, 22);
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

    // The question: "Grown-ups:" over "tap the bird _ times", the count's place kept clear.
    GlyphFont font;
    const double title = 42, line = 34;
    const double titleWidth = font.path(nullptr, "Grown-ups:", 0, 0, title);
    stickerText(cr, font, "Grown-ups:", W * 0.5 - titleWidth * 0.5, 112, title, pal::ORANGE, 9);
    const double baseline = GAP_Y + line * 0.36;
    const double lead = font.path(nullptr, "tap the bird", 0, 0, line);
    stickerText(cr, font, "tap the bird", GAP_X - GAP_W * 0.5 - lead, baseline, line, pal::INK, 0);
    stickerText(cr, font, "times", GAP_X + GAP_W * 0.5, baseline, line, pal::INK, 0);
    // The branch the bird sits on, coming in from the left edge, with snow along its top.
    cairo_save(cr);
    cairo_new_path(cr);
    mat(cr);
    cairo_clip(cr);
    const double branchY = BIRD_Y + 66;
    twig(c, 10, branchY + 6, 420, branchY - 4, 15, 0, 31);
    // One drift of overlapping lumps: every outline first, then every fill over them.
    Rng lumps(4);
    std::vector<PathFn> drift;
    for (double x = 40; x < 400; x += 30) {
        const double y = branchY + 6 - (x - 10) / 410 * 10 - 8;
        const double rx = lumps.range(16, 22), ry = lumps.range(6, 9);
        drift.push_back([=](cairo_t* k) { ellipsePath(k, x, y, rx, ry); });
    }
    for (const PathFn& lump : drift) strokeInk(cr, lump, 4);
    for (const PathFn& lump : drift) shadeShape(cr, lump, snowLook(0));
    cairo_restore(cr);
}

void countDigit(Canvas& c, int n) {
    cairo_t* cr = c.cr();
    GlyphFont font;
    const std::string text = std::to_string(n);
    const double size = 78;
    Box ink = pathBox(cr, [&](cairo_t* k) { font.path(k, text, 0, 0, size); });
    stickerText(cr, font, text, (c.width() - ink.w()) * 0.5 - ink.x1, (c.height() - ink.h()) * 0.5 - ink.y1,
                size, pal::RED, 11);
}

void gateBird(Canvas& c, double wingLift, bool happy) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, c.width() * 0.52, c.height() * 0.56);
    cairo_scale(cr, 1.45, 1.45);
    drawRobin(cr, wingLift, happy);
    cairo_restore(cr);
}

void gateCross(cairo_t* cr, double s, Rgb) {
    double a = 0.3 * s;
    iconGlyph(cr,
              {[=](cairo_t* k) { capsulePath(k, -a, -a, a, a, 0.1 * s); },
               [=](cairo_t* k) { capsulePath(k, -a, a, a, -a, 0.1 * s); }},
              s);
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

void addParentGatePictures(AssetList& out) {
    out.push_back(textPicture("forParent/panel.png", PANEL_W, PANEL_H, gatePanel));
    for (int n = 2; n <= 4; ++n)
        out.push_back(textPicture("forParent/00" + std::to_string(n) + ".png", DIGIT_W, DIGIT_H,
                                  [n](Canvas& c) { countDigit(c, n); }));
    // Rest, wings lifting, wings high with a happy chirp, wings coming down.
    const double lift[] = {0, 0.4, 0.85, 0.4};
    for (int i = 0; i < 4; ++i) {
        double a = lift[i];
        bool happy = i == 2;
        out.push_back(picture("forParent/bird00" + std::to_string(i + 1) + ".png", BIRD_W, BIRD_H,
                              [a, happy](Canvas& c) { gateBird(c, a, happy); }));
    }
    out.push_back(picture("forParent/close.png", 72, 72,
                          [](Canvas& c) { badgeButton(c, pal::RED, false, gateCross); }));
}

}  // namespace assetgen
