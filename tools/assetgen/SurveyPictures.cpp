// The player survey's pictures: the gender dialog's panel and its girl and boy buttons, and the age
// dialog in a pink and a green design, each with its panel, ten digit keys, an OK key and a cancel
// key. The words are drawn into the pictures as outlined white lettering. Also the button of the
// survey gallery, which the gallery titles itself.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <string>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// The glyph outlines are read with FreeType straight from the font file and drawn as cairo paths:
// no font configuration and no font caches shared between the recipes' threads.
class Lettering {
public:
    Lettering() {
        if (FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return;
        }
        if (FT_New_Face(m_library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &m_face) != 0)
            m_face = nullptr;
    }
    ~Lettering() {
        if (m_face) FT_Done_Face(m_face);
        if (m_library) FT_Done_FreeType(m_library);
    }
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    /// Letters of `fill` with an ink outline, centred on (cx, cy); nothing when the font is missing.
    void draw(cairo_t* cr, const std::string& text, double cx, double cy, double size,
              Rgb fill = pal::WHITE) const {
        if (!m_face) return;
        cairo_save(cr);
        cairo_new_path(cr);
        addText(cr, text, 0, 0, size);
        double x1, y1, x2, y2;
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        const double dx = cx - (x1 + x2) * 0.5;
        // Centred on the capitals' height, so words with and without descenders share a baseline.
        cairo_new_path(cr);
        addText(cr, "H", 0, 0, size);
        cairo_path_extents(cr, &x1, &y1, &x2, &y2);
        const double dy = cy - (y1 + y2) * 0.5;
        auto letters = [&](cairo_t* c) { addText(c, text, dx, dy, size); };
        strokeInk(cr, letters, size * 0.16, pal::INK, 0.95);
        cairo_new_path(cr);
        letters(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - size * 0.4, 0, cy + size * 0.4);
        const Rgb low = mix(fill, pal::SNOW_SHADE, 0.8);
        cairo_pattern_add_color_stop_rgb(g, 0, fill.r, fill.g, fill.b);
        cairo_pattern_add_color_stop_rgb(g, 0.55, fill.r, fill.g, fill.b);
        cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
        cairo_set_source(cr, g);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        cairo_restore(cr);
    }

private:
    struct Pen {
        cairo_t* cr;
        double x, y, scale;
        double lastX = 0, lastY = 0;  // in font units, for turning conics into cubics
        double px(const FT_Vector* v) const { return x + v->x * scale; }
        double py(const FT_Vector* v) const { return y - v->y * scale; }
    };

    /// The outlines of `text` with its baseline starting at (x, y), `size` pixels to the em.
    void addText(cairo_t* cr, const std::string& text, double x, double y, double size) const {
        Pen pen{cr, x, y, size / m_face->units_per_EM};
        FT_Outline_Funcs funcs{};
        funcs.move_to = [](const FT_Vector* to, void* user) {
            auto* p = static_cast<Pen*>(user);
            cairo_close_path(p->cr);
            cairo_move_to(p->cr, p->px(to), p->py(to));
            p->lastX = to->x, p->lastY = to->y;
            return 0;
        };
        funcs.line_to = [](const FT_Vector* to, void* user) {
            auto* p = static_cast<Pen*>(user);
            cairo_line_to(p->cr, p->px(to), p->py(to));
            p->lastX = to->x, p->lastY = to->y;
            return 0;
        };
        funcs.conic_to = [](const FT_Vector* control, const FT_Vector* to, void* user) {
            auto* p = static_cast<Pen*>(user);
            const FT_Vector c1{FT_Pos(p->lastX + 2.0 / 3 * (control->x - p->lastX)),
                               FT_Pos(p->lastY + 2.0 / 3 * (control->y - p->lastY))};
            const FT_Vector c2{FT_Pos(to->x + 2.0 / 3 * (control->x - to->x)),
                               FT_Pos(to->y + 2.0 / 3 * (control->y - to->y))};
            cairo_curve_to(p->cr, p->px(&c1), p->py(&c1), p->px(&c2), p->py(&c2), p->px(to), p->py(to));
            p->lastX = to->x, p->lastY = to->y;
            return 0;
        };
        funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
            auto* p = static_cast<Pen*>(user);
            cairo_curve_to(p->cr, p->px(c1), p->py(c1), p->px(c2), p->py(c2), p->px(to), p->py(to));
            p->lastX = to->x, p->lastY = to->y;
            return 0;
        };
        FT_UInt previous = 0;
        for (unsigned char ch : text) {
            const FT_UInt glyph = FT_Get_Char_Index(m_face, ch);
            if (previous && FT_HAS_KERNING(m_face)) {
                FT_Vector kern;
                if (FT_Get_Kerning(m_face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0)
                    pen.x += kern.x * pen.scale;
            }
            if (FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
            if (m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Outline_Decompose(&m_face->glyph->outline, &funcs, &pen);
                cairo_close_path(cr);
            }
            pen.x += m_face->glyph->advance.x * pen.scale;
            previous = glyph;
        }
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

struct Design {
    const char* folder;  // under playerSurvey/
    Rgb key;             // the keys' colour
    Rgb paper;           // the panel's card
    Rgb band;            // the title band
};

const Design PINK{"age_pink", pal::PINK, hex(0xFFF0F6), hex(0xE86FA3)};
const Design GREEN{"age_green", pal::GREEN, hex(0xEEFBF2), hex(0x3E9E69)};

/// A rounded card with snow along its top edge, a coloured title band with the title in it, and
/// snowflakes scattered over the band.
void surveyPanel(Canvas& c, Rgb paper, Rgb band, const std::string& title, double titleSize) {
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height(), m = 10, bandH = 96;
    auto card = [=](cairo_t* k) { roundRectPath(k, m, m, W - 2 * m, H - 2 * m, 36); };
    dropShadow(c, card, 0, 6, 8, 0.35);
    Look look{paper};
    look.outline = 0;
    look.light = 0.15;
    look.shade = 0.08;
    look.rim = 0.1;
    shadeShape(cr, card, look);
    cairo_save(cr);
    cairo_new_path(cr);
    card(cr);
    cairo_clip(cr);
    auto top = [=](cairo_t* k) { cairo_rectangle(k, 0, 0, W, m + bandH); };
    Look bandLook{band};
    bandLook.outline = 0;
    bandLook.gloss = 0.35;
    shadeShape(cr, top, bandLook);
    Rng rng(53);
    for (int i = 0; i < 9; ++i)
        snowflake(cr, rng.range(30, W - 30), rng.range(m + 14, m + bandH - 14), rng.range(6, 11), 2,
                  pal::WHITE, rng.range(0.35, 0.6));
    // Snow lying on the band.
    auto icing = [=](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, -10, -10);
        cairo_line_to(k, W + 10, -10);
        cairo_line_to(k, W + 10, m + 16);
        double x = W + 10;
        Rng drip(17);
        while (x > -10) {
            const double step = drip.range(40, 70), depth = drip.range(5, 12);
            cairo_curve_to(k, x - step * 0.2, m + 16 + depth, x - step * 0.8, m + 16 + depth, x - step,
                           m + 16);
            x -= step;
        }
        cairo_close_path(k);
    };
    paintShape(cr, icing, snowLook(3));
    strokeInk(
        cr,
        [=](cairo_t* k) {
            cairo_move_to(k, 0, m + bandH);
            cairo_line_to(k, W, m + bandH);
        },
        3);
    cairo_restore(cr);
    innerShade(cr, card, 0, 8, pal::SNOW_DEEP, 0.4);
    strokeInk(cr, card, 5);
    Lettering().draw(cr, title, W * 0.5, m + bandH * 0.58, titleSize);
}

/// The age panel: the title, and the white field the typed age shows in (at 0, +200 from the
/// panel's centre; 300 × 100).
void agePanel(Canvas& c, const Design& d) {
    surveyPanel(c, d.paper, d.band, "How old are you?", 44);
    cairo_t* cr = c.cr();
    const double cx = c.width() * 0.5, cy = c.height() * 0.5 - 200;
    auto field = [=](cairo_t* k) { roundRectPath(k, cx - 150, cy - 50, 300, 100, 24); };
    Look look{pal::WHITE};
    look.outline = 4;
    look.shade = 0.1;
    look.rim = 0;
    paintShape(cr, field, look);
    innerShade(cr, field, 0, 8, pal::SNOW_SHADE, 0.9);
}

/// A key of the keypad: the round badge of the design with its lettering.
void key(Canvas& c, Rgb color, const std::string& text, double size) {
    badgeButton(c, color, false,
                [&](cairo_t* cr, double s, Rgb) { Lettering().draw(cr, text, 0, 0, size * s); });
}

void cancelKey(Canvas& c) {
    badgeButton(c, pal::RED, false, [](cairo_t* cr, double s, Rgb) {
        const double a = 0.28 * s;
        iconGlyph(cr,
                  {[=](cairo_t* k) { capsulePath(k, -a, -a, a, a, 0.1 * s); },
                   [=](cairo_t* k) { capsulePath(k, -a, a, a, -a, 0.1 * s); }},
                  s);
    });
}

// ---- the children on the gender buttons

void face(cairo_t* cr, double cx, double cy, double r) {
    Look skin{hex(0xFFD9BE)};
    skin.outline = 3;
    skin.shade = 0.15;
    paintShape(
        cr, [=](cairo_t* k) { ellipsePath(k, cx, cy, r, r * 0.95); }, skin);
    setColor(cr, pal::INK);
    cairo_new_path(cr);
    ellipsePath(cr, cx - r * 0.36, cy - r * 0.05, r * 0.1, r * 0.13);
    ellipsePath(cr, cx + r * 0.36, cy - r * 0.05, r * 0.1, r * 0.13);
    cairo_fill(cr);
    setColor(cr, pal::RED, 0.35);
    cairo_new_path(cr);
    ellipsePath(cr, cx - r * 0.55, cy + r * 0.25, r * 0.15, r * 0.1);
    ellipsePath(cr, cx + r * 0.55, cy + r * 0.25, r * 0.15, r * 0.1);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy + r * 0.2, r * 0.3, PI * 0.15, PI * 0.85);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, pal::INK);
    cairo_stroke(cr);
}

/// A girl with two pigtails and a bow.
void girl(cairo_t* cr, double s) {
    const double r = 0.5 * s, cy = 0.06 * s;
    Look hair{pal::BROWN};
    hair.outline = 3;
    hair.gloss = 0.3;
    for (double side : {-1.0, 1.0})
        paintShape(
            cr, [=](cairo_t* k) { ellipsePath(k, side * r * 1.05, cy + r * 0.25, r * 0.32, r * 0.5); }, hair);
    paintShape(
        cr, [=](cairo_t* k) { ellipsePath(k, 0, cy - r * 0.1, r * 1.08, r * 1.02); }, hair);
    face(cr, 0, cy + r * 0.12, r * 0.84);
    // The fringe.
    paintShape(
        cr,
        [=](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, -r * 0.86, cy - r * 0.05);
            cairo_curve_to(k, -r * 0.7, cy - r * 0.95, r * 0.7, cy - r * 0.95, r * 0.86, cy - r * 0.05);
            cairo_curve_to(k, r * 0.4, cy - r * 0.35, -r * 0.4, cy - r * 0.35, -r * 0.86, cy - r * 0.05);
            cairo_close_path(k);
        },
        hair);
    Look bow{pal::RED};
    bow.outline = 3;
    bow.gloss = 0.5;
    for (double side : {-1.0, 1.0})
        paintShape(
            cr,
            [=](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_move_to(k, r * 0.45, cy - r * 0.8);
                cairo_line_to(k, r * 0.45 + side * r * 0.42, cy - r * 1.05);
                cairo_line_to(k, r * 0.45 + side * r * 0.42, cy - r * 0.55);
                cairo_close_path(k);
            },
            bow);
    paintShape(
        cr, [=](cairo_t* k) { ellipsePath(k, r * 0.45, cy - r * 0.8, r * 0.1, r * 0.1); }, bow);
}

/// A boy in a woolly hat with a bobble.
void boy(cairo_t* cr, double s) {
    const double r = 0.5 * s, cy = 0.1 * s;
    Look hair{pal::BROWN_LIGHT};
    hair.outline = 3;
    paintShape(
        cr, [=](cairo_t* k) { ellipsePath(k, 0, cy - r * 0.05, r * 0.94, r * 0.9); }, hair);
    face(cr, 0, cy + r * 0.12, r * 0.84);
    Look hat{pal::NAVY};
    hat.outline = 3;
    hat.gloss = 0.4;
    paintShape(
        cr,
        [=](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_move_to(k, -r * 0.92, cy - r * 0.3);
            cairo_curve_to(k, -r * 0.9, cy - r * 1.25, r * 0.9, cy - r * 1.25, r * 0.92, cy - r * 0.3);
            cairo_close_path(k);
        },
        hat);
    Look rim{pal::WHITE};
    rim.outline = 3;
    rim.shade = 0.15;
    paintShape(
        cr, [=](cairo_t* k) { capsulePath(k, -r * 0.9, cy - r * 0.32, r * 0.9, cy - r * 0.32, r * 0.16); },
        rim);
    paintShape(
        cr, [=](cairo_t* k) { ellipsePath(k, 0, cy - r * 1.08, r * 0.2, r * 0.2); }, rim);
}

/// A gender button: a badge with the child on it and the word below.
void childButton(Canvas& c, Rgb color, bool isGirl, const std::string& word) {
    Canvas badge(c.width(), c.width());
    badgeButton(badge, color, false, [isGirl](cairo_t* cr, double s, Rgb) {
        if (isGirl) {
            girl(cr, s);
        } else {
            boy(cr, s);
        }
    });
    cairo_t* cr = c.cr();
    cairo_set_source_surface(cr, badge.surface(), 0, 0);
    cairo_paint(cr);
    Lettering().draw(cr, word, c.width() * 0.5, c.height() - 26, 38);
}

/// The survey gallery's button: a snowy pill, its title put on by the button itself.
void pill(Canvas& c) {
    cairo_t* cr = c.cr();
    const double m = 6, w = c.width() - 2 * m, h = c.height() - 2 * m - 4;
    auto shape = [=](cairo_t* k) { roundRectPath(k, m, m, w, h, h / 2); };
    dropShadow(c, shape, 0, 4, 4, 0.3);
    Look look{pal::SNOW};
    look.outline = 3.5;
    look.shade = 0.2;
    look.gloss = 0.35;
    paintShape(cr, shape, look);
    innerShade(cr, shape, 0, -5, pal::SNOW_DEEP, 0.5);
}

}  // namespace

void addSurveyPictures(AssetList& out) {
    out.push_back(picture("viewer/button.png", 240, 84, pill));
    out.push_back(picture("playerSurvey/gender/panel.png", 560, 440, [](Canvas& c) {
        surveyPanel(c, hex(0xF2F8FF), pal::BLUE, "Are you a girl or a boy?", 36);
    }));
    out.push_back(picture("playerSurvey/gender/girl.png", 200, 250,
                          [](Canvas& c) { childButton(c, pal::PINK, true, "Girl"); }));
    out.push_back(picture("playerSurvey/gender/boy.png", 200, 250,
                          [](Canvas& c) { childButton(c, pal::BLUE, false, "Boy"); }));
    for (const Design* d : {&PINK, &GREEN}) {
        const std::string folder = std::string("playerSurvey/") + d->folder + "/";
        const Design design = *d;
        out.push_back(picture(folder + "panel.png", 520, 760, [design](Canvas& c) { agePanel(c, design); }));
        for (int digit = 0; digit <= 9; ++digit) {
            out.push_back(
                picture(folder + "num" + std::to_string(digit) + ".png", 110, 110,
                        [design, digit](Canvas& c) { key(c, design.key, std::to_string(digit), 0.95); }));
        }
        out.push_back(picture(folder + "ok.png", 110, 110,
                              [design](Canvas& c) { key(c, darker(design.key, 0.18), "OK", 0.72); }));
        out.push_back(picture(folder + "cancel.png", 110, 110, cancelKey));
    }
}

}  // namespace assetgen
