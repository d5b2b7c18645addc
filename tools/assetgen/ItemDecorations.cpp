// The items: props the snowman can hold or stand beside, 150 to 250 px, each a different thing.

#include <algorithm>
#include <array>
#include <cmath>

#include "DecorationArt.h"
#include "DecorationCatalogue.h"
#include "Kit.h"

namespace assetgen {

namespace {

using namespace deco;

// Outline width in pixels for the main parts; small details pass thinner widths of their own, such
// as 2.5 for the lantern's flame.
constexpr double LW = 4.0;

// Shares one shadow setting between the items. It has to run before the shape is painted, because
// cairo paints over what is already there and a later shadow would land on top of the shape.
void under(Canvas& c, const PathFn& shape) { dropShadow(c, shape, 3, 6, 6, 0.25); }

// Builds the broom from back to front: the stick ends at y 156, six pixels below the top of the
// straw, so the straw hides its lower end, and the red band then covers the joint.
void itemBroom(Canvas& c) {
    cairo_t* cr = c.cr();
    auto stick = rrect(54, 6, 14, 150, 7);
    auto straw = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 44, 150);
        cairo_line_to(k, 78, 150);
        cairo_curve_to(k, 96, 180, 110, 210, 114, 234);
        cairo_curve_to(k, 80, 242, 42, 242, 8, 234);
        cairo_curve_to(k, 12, 210, 26, 180, 44, 150);
        cairo_close_path(k);
    };
    under(c, straw);
    part(cr, stick, pal::BROWN, LW, 0.3);
    part(cr, straw, pal::YELLOW, LW, 0.2);
    cairo_save(cr);
    cairo_new_path(cr);
    straw(cr);
    // The strands end at y 236, below the hem's corners at 234, so the clip trims them to the
    // straw. A clip can only shrink, which is why the save and restore enclose it.
    cairo_clip(cr);
    for (int i = 0; i < 11; ++i) {
        double t = i / 10.0;
        line(cr, 50 + t * 22, 160, 14 + t * 96, 236, 2.4, darker(pal::YELLOW, 0.35), 0.7);
    }
    cairo_restore(cr);
    part(cr, rrect(40, 156, 42, 14, 6), pal::RED, LW, 0.3);
}

// Paint order carries the effect: the glow goes behind the body, the flame on top of it, the bars
// over the flame, then the roof and base to hide the ends of the bars.
void itemLantern(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_arc(k, 60, 34, 24, PI, 2 * PI);
        },
        12);
    // Repeats the arc at width 5 over the first pass at 12, leaving a 3.5 px rim on both sides.
    // The two arcs must stay identical or the rim turns uneven.
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_new_sub_path(k);
            cairo_arc(k, 60, 34, 24, PI, 2 * PI);
        },
        5, pal::SLATE);
    // A warm glow around the glass.
    cairo_save(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(60, 110, 10, 60, 110, 62);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.86, 0.45, 0.6);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.86, 0.45, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 60, 110, 62, 0, 2 * PI);
    cairo_fill(cr);
    // cairo_set_source took its own reference, so this gives up just the local one; without it the
    // pattern would leak.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    auto roof = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 60, 30);
        cairo_line_to(k, 100, 62);
        cairo_line_to(k, 20, 62);
        cairo_close_path(k);
    };
    part(cr, rrect(28, 60, 64, 100, 8), pal::YELLOW, LW, 0.3);
    // The flame inside.
    part(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 60, 84);
            cairo_curve_to(k, 74, 104, 72, 126, 60, 128);
            cairo_curve_to(k, 48, 126, 46, 104, 60, 84);
            cairo_close_path(k);
        },
        pal::ORANGE, 2.5, 0.6);
    for (double x : {28.0, 58.0, 88.0}) part(cr, rrect(x - 4, 60, 8, 100, 3), pal::NAVY, 2.5, 0.2);
    part(cr, roof, pal::NAVY, LW, 0.3);
    part(cr, rrect(20, 156, 80, 16, 6), pal::NAVY, LW, 0.3);
    part(cr, circle(60, 28, 7), pal::GOLD, 3, 0.4);
}

void itemGift(Canvas& c) {
    cairo_t* cr = c.cr();
    auto box = rrect(14, 62, 132, 100, 8);
    auto lid = rrect(6, 44, 148, 28, 8);
    under(c, box);
    part(cr, box, pal::GREEN, LW, 0.3);
    part(cr, rrect(68, 62, 24, 100, 2), pal::RED, LW, 0.3);
    part(cr, lid, pal::GREEN, LW, 0.4);
    part(cr, rrect(68, 44, 24, 28, 2), pal::RED, LW, 0.3);
    // s mirrors the bow's loop about x 80: an offset of 56 gives x 24 on the left and 136 on the
    // right. The knot painted afterwards hides the point where the loops meet.
    for (int s = -1; s <= 1; s += 2) {
        part(
            cr,
            [=](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_move_to(k, 80, 44);
                cairo_curve_to(k, 80 + s * 20, 4, 80 + s * 56, 10, 80 + s * 46, 32);
                cairo_curve_to(k, 80 + s * 38, 44, 80 + s * 14, 46, 80, 44);
                cairo_close_path(k);
            },
            pal::RED, LW, 0.4);
    }
    part(cr, circle(80, 42, 10), pal::CHERRY, LW, 0.3);
    for (auto p : {std::pair<double, double>{36, 92}, {120, 120}, {40, 140}, {118, 86}})
        flat(cr, circle(p.first, p.second, 6), pal::WHITE, 0.85);
}

void itemSled(Canvas& c) {
    cairo_t* cr = c.cr();
    // Traces a closed band 12 px thick: along the underside at y 112, up round the curl at the
    // right, and back along y 100.
    auto runner = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 20, 112);
        cairo_line_to(k, 200, 112);
        cairo_curve_to(k, 230, 112, 236, 84, 222, 72);
        cairo_curve_to(k, 214, 66, 206, 74, 212, 80);
        cairo_curve_to(k, 220, 88, 214, 100, 200, 100);
        cairo_line_to(k, 20, 100);
        cairo_close_path(k);
    };
    auto seat = [](cairo_t* k) { roundRectPath(k, 10, 52, 200, 26, 10); };
    under(c, seat);
    // The posts span y 72 to 106, so the runner, starting at 100, and the seat, ending at 78,
    // cover their ends when painted after them.
    for (double x : {50.0, 110.0, 170.0}) part(cr, rrect(x - 6, 72, 12, 34, 3), pal::BROWN, LW, 0.2);
    part(cr, runner, pal::RED, LW, 0.4);
    part(cr, seat, pal::WOOD, LW, 0.3);
    for (double x : {60.0, 110.0, 160.0}) line(cr, x, 56, x, 74, 2.5, darker(pal::WOOD, 0.35), 0.7);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 210, 60);
            cairo_curve_to(k, 226, 40, 234, 24, 236, 12);
        },
        8);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 210, 60);
            cairo_curve_to(k, 226, 40, 234, 24, 236, 12);
        },
        3.5, pal::YELLOW);
}

// The cane is an open path that is never filled; its body comes from stroking that path at 34 and
// then 26 px, which leaves a 4 px border like LW.
void itemCandyCane(Canvas& c) {
    cairo_t* cr = c.cr();
    auto cane = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 36, 212);
        cairo_line_to(k, 36, 54);
        cairo_arc(k, 62, 54, 26, PI, 2 * PI);
        cairo_line_to(k, 88, 74);
    };
    strokeInk(cr, cane, 34);
    strokeInk(cr, cane, 26, pal::WHITE);
    // Red stripes: short dashes along the same path.
    cairo_save(cr);
    cairo_new_path(cr);
    cane(cr);
    double dash[] = {12, 14};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 26);
    // Butt caps end a dash exactly at its length. Round or square caps would add 13 px, half the
    // line width, to both ends of each 12 px dash and close the 14 px gaps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    setColor(cr, pal::RED);
    cairo_stroke(cr);
    cairo_restore(cr);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 30, 200);
            cairo_line_to(k, 30, 56);
        },
        4, pal::WHITE, 0.6);
}

void itemUmbrella(Canvas& c) {
    cairo_t* cr = c.cr();
    auto canopy = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 10, 104);
        cairo_curve_to(k, 14, 40, 60, 14, 104, 14);
        cairo_curve_to(k, 148, 14, 194, 40, 198, 104);
        // Walks the hem from right to left in four scallops of 47 px: i = 4 goes from x 198 to
        // 151, and i = 1 ends at x 10, where the outline began.
        for (int i = 4; i > 0; --i) {
            double x1 = 10 + i * 47, x0 = 10 + (i - 1) * 47;
            cairo_curve_to(k, x1 - 12, 90, x0 + 12, 90, x0, 104);
        }
        cairo_close_path(k);
    };
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 104, 100);
            cairo_line_to(k, 104, 196);
            cairo_arc_negative(k, 88, 196, 16, 0, PI);
        },
        12);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 104, 100);
            cairo_line_to(k, 104, 196);
            cairo_arc_negative(k, 88, 196, 16, 0, PI);
        },
        5, pal::BROWN);
    under(c, canopy);
    part(cr, canopy, pal::PURPLE, LW, 0.4);
    cairo_save(cr);
    cairo_new_path(cr);
    canopy(cr);
    cairo_clip(cr);
    for (int i = 1; i < 4; i += 2) {
        // i takes 1 and 3, so the yellow panels start at x 57 and 151 and alternate with purple
        // ones. They run down to y 110, past the hem, and the clip cuts them to the scallops.
        double x = 10 + i * 47;
        part(
            cr,
            [=](cairo_t* k) {
                cairo_move_to(k, 104, 14);
                cairo_curve_to(k, x - 10, 40, x - 20, 80, x, 110);
                cairo_line_to(k, x + 47, 110);
                cairo_curve_to(k, x + 30, 80, x + 20, 40, 104, 14);
                cairo_close_path(k);
            },
            pal::YELLOW, 0, 0.2);
    }
    cairo_restore(cr);
    // The panels have covered the inner half of the canopy's outline, so it is stroked again once
    // the clip is lifted.
    strokeInk(cr, canopy, LW);
    part(cr, circle(104, 12, 7), pal::GOLD, 3, 0.3);
}

void itemBalloon(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 60, 140);
            cairo_curve_to(k, 40, 170, 80, 190, 56, 228);
        },
        3);
    auto balloon = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 60, 134);
        cairo_curve_to(k, 20, 120, 6, 84, 8, 62);
        cairo_curve_to(k, 10, 24, 40, 6, 60, 6);
        cairo_curve_to(k, 80, 6, 110, 24, 112, 62);
        cairo_curve_to(k, 114, 84, 100, 120, 60, 134);
        cairo_close_path(k);
    };
    under(c, balloon);
    // The knot goes between string and balloon: it covers the string's start at y 140, and the
    // balloon covers its tip.
    part(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 60, 130);
            cairo_line_to(k, 70, 144);
            cairo_line_to(k, 50, 144);
            cairo_close_path(k);
        },
        pal::RED, 3, 0);
    part(cr, balloon, pal::RED, LW, 0.8);
    shine(cr, 36, 40, 10, 16, 0.7);
}

// pineTree puts its apex at groundY minus height, here y 14, which the star centred at y 24
// covers. The lights and the star use fixed positions, so they must be moved along with the tree.
void itemTree(Canvas& c) {
    pineTree(c, 80, 214, 200, pal::INK);
    cairo_t* cr = c.cr();
    const Rgb lights[] = {pal::RED, pal::YELLOW, pal::BLUE, pal::PINK, pal::ORANGE};
    const double spots[][2] = {{62, 178}, {104, 170}, {80, 134}, {56, 110}, {98, 102}, {78, 70}, {120, 190}};
    int i = 0;
    for (auto& p : spots) part(cr, circle(p[0], p[1], 6), lights[i++ % 5], 2.5, 0.7);
    part(
        cr, [](cairo_t* k) { starPath(k, 80, 24, 20, 9, 5, 0, 0.2); }, pal::YELLOW, 3.5, 0.6);
}

void itemWand(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, rrect(40, 70, 12, 144, 6), pal::NAVY, LW, 0.3);
    part(cr, rrect(40, 186, 12, 28, 6), pal::GOLD, LW, 0.3);
    auto star = [](cairo_t* k) { starPath(k, 46, 48, 42, 19, 5, 0, 0.2); };
    under(c, star);
    part(cr, star, pal::YELLOW, LW, 0.6);
    for (auto p : {std::array<double, 3>{8, 96, 5}, {84, 92, 6}, {16, 12, 4}, {84, 14, 5}}) {
        cairo_save(cr);
        cairo_new_path(cr);
        // The third number sets a sparkle's size: 5 gives tips 8 px from the centre and notches
        // 2.5 px from it.
        starPath(cr, p[0], p[1], p[2] * 1.6, p[2] * 0.5, 4, 0, 0.1);
        setColor(cr, pal::GOLD);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The handle precedes the body, which hides its flat ends; the brown ellipse follows the body, and
// the marshmallows float over that.
void itemMug(Canvas& c) {
    cairo_t* cr = c.cr();
    for (int i = 0; i < 3; ++i) {
        double x = 44 + i * 26;
        strokeInk(
            cr,
            [=](cairo_t* k) {
                cairo_move_to(k, x, 46);
                cairo_curve_to(k, x - 12, 32, x + 12, 22, x, 6);
            },
            5, pal::SNOW_DEEP, 0.9);
    }
    auto handle = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, 128, 100, 26, -PI / 2, PI / 2);
        cairo_arc_negative(k, 128, 100, 13, PI / 2, -PI / 2);
        cairo_close_path(k);
    };
    auto body = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 16, 56);
        cairo_line_to(k, 136, 56);
        cairo_line_to(k, 128, 136);
        cairo_curve_to(k, 126, 146, 120, 148, 110, 148);
        cairo_line_to(k, 42, 148);
        cairo_curve_to(k, 32, 148, 26, 146, 24, 136);
        cairo_close_path(k);
    };
    under(c, body);
    part(cr, handle, pal::RED, LW, 0.3);
    part(cr, body, pal::RED, LW, 0.4);
    part(cr, ellipse(76, 58, 58, 10), hex(0x7A4A2E), LW, 0.1);
    for (auto p : {std::pair<double, double>{58, 52}, {80, 56}, {96, 50}})
        part(cr, rrect(p.first - 9, p.second - 7, 18, 14, 4), pal::WHITE, 2.5, 0.1);
    part(
        cr, [](cairo_t* k) { heartPath(k, 76, 104, 40); }, pal::WHITE, 0, 0);
}

void itemIceCream(Canvas& c) {
    cairo_t* cr = c.cr();
    auto cone = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 14, 96);
        cairo_line_to(k, 96, 96);
        cairo_line_to(k, 58, 206);
        cairo_curve_to(k, 56, 210, 54, 210, 52, 206);
        cairo_close_path(k);
    };
    under(c, cone);
    part(cr, cone, pal::WOOD, LW, 0.2);
    cairo_save(cr);
    cairo_new_path(cr);
    cone(cr);
    cairo_clip(cr);
    // The two families of lines mirror each other about x 55, the cone's middle, and cross into a
    // waffle grid. Some start well outside the cone, and the clip removes the excess.
    for (int i = -4; i < 6; ++i) {
        line(cr, 14 + i * 18, 96, 74 + i * 18, 210, 2.5, darker(pal::WOOD, 0.35), 0.7);
        line(cr, 96 - i * 18, 96, 36 - i * 18, 210, 2.5, darker(pal::WOOD, 0.35), 0.7);
    }
    cairo_restore(cr);
    strokeInk(cr, cone, LW);
    part(cr, circle(55, 86, 38), pal::PINK, LW, 0.4);
    part(cr, circle(55, 46, 32), pal::CREAM, LW, 0.3);
    part(cr, circle(58, 14, 9), pal::RED, 3, 0.8);
    const Rgb sprinkles[] = {pal::BLUE, pal::YELLOW, pal::GREEN, pal::PURPLE};
    for (int i = 0; i < 8; ++i) {
        // Lays out four columns and two rows, with odd numbers 6 px lower: i = 5 is column 1, row
        // 1, giving x 46 and y 62.
        double x = 30 + (i % 4) * 16, y = 40 + (i / 4) * 16 + (i % 2) * 6;
        line(cr, x, y, x + 5, y - 3, 3, sprinkles[i % 4]);
    }
}

void itemPinwheel(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, rrect(70, 76, 10, 148, 5), pal::WOOD, LW, 0.3);
    const Rgb blades[] = {pal::RED, pal::YELLOW, pal::BLUE, pal::GREEN};
    for (int i = 0; i < 4; ++i) {
        double a = i * PI / 2;
        auto blade = [=](cairo_t* k) {
            // The rotation applies as points are added, and the path is not part of the saved
            // state, so the restore below leaves the turned blade in place and the context's axes
            // unchanged.
            cairo_save(k);
            cairo_translate(k, 75, 76);
            cairo_rotate(k, a);
            cairo_new_sub_path(k);
            cairo_move_to(k, 0, 0);
            cairo_line_to(k, 0, -66);
            cairo_curve_to(k, 30, -56, 44, -30, 40, -4);
            cairo_close_path(k);
            cairo_restore(k);
        };
        // Just the first blade casts a shadow; a later one would fall on the blades already
        // painted.
        if (i == 0) under(c, blade);
        part(cr, blade, blades[i], LW, 0.3);
    }
    part(cr, circle(75, 76, 9), pal::WHITE, 3, 0.3);
}

// Pairs a size in pixels with the function that draws within it, measured from 0,0 at the top
// left.
struct Sized {
    int w, h;
    void (*draw)(Canvas&);
};

// Position decides the number an item gets: the broom is 1 and the pinwheel 12. Inserting or
// reordering entries renumbers those that follow, so append new ones.
const Sized ITEMS[] = {
    {124, 246, itemBroom},     {120, 180, itemLantern},  {160, 170, itemGift},     {242, 122, itemSled},
    {120, 224, itemCandyCane}, {210, 220, itemUmbrella}, {120, 234, itemBalloon},  {160, 224, itemTree},
    {92, 222, itemWand},       {156, 156, itemMug},      {110, 214, itemIceCream}, {150, 230, itemPinwheel},
};

}  // namespace

void addItemDecorations(AssetList& out) {
    int number = 0;
    for (const Sized& i : ITEMS) addDecoration(out, "item", ++number, i.w, i.h, i.draw);
}

}  // namespace assetgen
