// The ornaments: small things pinned anywhere on the snowman, 60 to 150 px, each a thing of its own
// shape.

#include <algorithm>
#include <array>
#include <cmath>

#include "DecorationArt.h"
#include "DecorationCatalogue.h"
#include "Kit.h"

namespace assetgen {

namespace {

using namespace deco;

// Paints 33 small pictures with cairo, each by its own function, and registers them from one table
// that pairs a canvas size with a drawing function. Drawing goes from back to front, so the order
// of calls decides what hides what, and joints are tucked under later parts. A path is usually a
// small lambda, because the same shape is handed to the shadow, the ink and the fill. Where
// several pieces must look like one, a stroke of double width goes down first and the fill covers
// its inner half, so no ink shows at the inner joints. This constant is the usual outline width.
constexpr double LW = 3.5;

// A soft shadow under an ornament, so it reads as stuck on rather than painted on.
void under(Canvas& c, const PathFn& shape) { dropShadow(c, shape, 2, 4, 4, 0.25); }

void adornStar(Canvas& c) {
    // One lambda feeds both the shadow and the painted part, so an edit to the star moves them
    // together.
    auto shape = [](cairo_t* k) { starPath(k, 45, 48, 42, 19, 5, 0, 0.2); };
    under(c, shape);
    part(c.cr(), shape, pal::YELLOW, LW, 0.6);
    shine(c.cr(), 36, 34, 5, 3.5, 0.8);
}

void adornHeart(Canvas& c) {
    auto shape = [](cairo_t* k) { heartPath(k, 40, 40, 74); };
    under(c, shape);
    part(c.cr(), shape, pal::RED, LW, 0.6);
}

void adornFlower(Canvas& c) {
    cairo_t* cr = c.cr();
    auto petals = [](cairo_t* k) {
        for (int i = 0; i < 5; ++i) {
            // Starts at the top and steps by 72 degrees: the first petal is centred at (45, 23),
            // the second near (65.9, 38.2).
            double a = -PI / 2 + i * 2 * PI / 5;
            cairo_save(k);
            cairo_translate(k, 45 + std::cos(a) * 22, 45 + std::sin(a) * 22);
            // Turning by the same angle points the petal's long axis outward, so it reaches 22 +
            // 18 = 40 from the centre, within the 45 available.
            cairo_rotate(k, a);
            ellipsePath(k, 0, 0, 18, 15);
            // Restoring undoes the move and turn but not the path, which cairo keeps outside the
            // saved state; the petals therefore gather into one path.
            cairo_restore(k);
        }
    };
    under(c, petals);
    // Half of this 7-wide stroke lies inside the petals and is covered by the fill, leaving 3.5 of
    // ink around the whole flower and none where petals overlap. The fill then asks for no outline
    // of its own.
    strokeInk(cr, petals, LW * 2);
    part(cr, petals, pal::PINK, 0, 0.3);
    part(cr, circle(45, 45, 13), pal::YELLOW, LW, 0.5);
}

void adornDaisy(Canvas& c) {
    cairo_t* cr = c.cr();
    auto petals = [](cairo_t* k) {
        for (int i = 0; i < 12; ++i) {
            double a = i * PI / 6;
            cairo_save(k);
            cairo_translate(k, 45 + std::cos(a) * 26, 45 + std::sin(a) * 26);
            cairo_rotate(k, a);
            // At 26 from the centre, petals 30 degrees apart are about 13.6 from each other and 14
            // wide, so they just meet. Their inner ends, 10 from the centre, vanish under the disc
            // of radius 14.
            ellipsePath(k, 0, 0, 16, 7);
            cairo_restore(k);
        }
    };
    under(c, petals);
    strokeInk(cr, petals, LW * 2);
    part(cr, petals, pal::WHITE, 0, 0.1);
    part(cr, circle(45, 45, 14), pal::ORANGE, LW, 0.4);
}

void adornBell(Canvas& c) {
    cairo_t* cr = c.cr();
    auto bell = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 45, 16);
        cairo_curve_to(k, 64, 16, 68, 34, 68, 52);
        cairo_curve_to(k, 68, 62, 78, 68, 80, 74);
        cairo_line_to(k, 10, 74);
        cairo_curve_to(k, 12, 68, 22, 62, 22, 52);
        cairo_curve_to(k, 22, 34, 26, 16, 45, 16);
        cairo_close_path(k);
    };
    under(c, bell);
    // The clapper goes first: its top is at y 72 and the bell's rim at 74, so the bell covers the
    // upper edge and it seems to hang from inside.
    part(cr, circle(45, 80, 8), pal::GOLD, LW, 0.4);
    part(cr, bell, pal::GOLD, LW, 0.6);
    line(cr, 16, 68, 74, 68, 2.5, darker(pal::GOLD, 0.35), 0.7);
    // A small red bow on top.
    auto bow = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 45, 14);
        cairo_curve_to(k, 34, 2, 26, 6, 28, 16);
        cairo_curve_to(k, 30, 24, 40, 20, 45, 14);
        cairo_close_path(k);
        cairo_new_sub_path(k);
        cairo_move_to(k, 45, 14);
        cairo_curve_to(k, 56, 2, 64, 6, 62, 16);
        cairo_curve_to(k, 60, 24, 50, 20, 45, 14);
        cairo_close_path(k);
    };
    part(cr, bow, pal::RED, 3, 0.3);
    // Drawn last, the knot hides the point at (45, 14) where both loops of the bow meet.
    part(cr, circle(45, 14, 5), pal::CHERRY, 3, 0.2);
}

void adornBow(Canvas& c) {
    cairo_t* cr = c.cr();
    auto loops = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 50, 34);
        cairo_curve_to(k, 30, 4, 6, 8, 8, 30);
        cairo_curve_to(k, 10, 52, 34, 52, 50, 34);
        cairo_close_path(k);
        cairo_new_sub_path(k);
        cairo_move_to(k, 50, 34);
        cairo_curve_to(k, 70, 4, 94, 8, 92, 30);
        cairo_curve_to(k, 90, 52, 66, 52, 50, 34);
        cairo_close_path(k);
    };
    // Each tail ends in a notch, on the left the step in to (36, 62) between (26, 66) and (40,
    // 70). The right tail is the left one mirrored about x 50, so edit them in pairs.
    auto tails = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 46, 36);
        cairo_line_to(k, 26, 66);
        cairo_line_to(k, 36, 62);
        cairo_line_to(k, 40, 70);
        cairo_line_to(k, 52, 38);
        cairo_close_path(k);
        cairo_new_sub_path(k);
        cairo_move_to(k, 54, 36);
        cairo_line_to(k, 74, 66);
        cairo_line_to(k, 64, 62);
        cairo_line_to(k, 60, 70);
        cairo_line_to(k, 48, 38);
        cairo_close_path(k);
    };
    under(c, loops);
    part(cr, tails, pal::CHERRY, LW, 0.2);
    part(cr, loops, pal::RED, LW, 0.5);
    // The knot must come last. It spans y 26 to 44, covering the pinch of the loops at (50, 34)
    // and the place where the tails cross, down to about y 43.
    part(cr, rrect(42, 26, 16, 18, 6), pal::CHERRY, LW, 0.3);
}

void adornSnowflake(Canvas& c) {
    cairo_t* cr = c.cr();
    // The same flake is drawn three times with a thinner pen: 14 of ink under 7.5 of ice leaves an
    // ink edge of 3.25 on each side. The white pass is a little smaller and shifted up and left,
    // which reads as light.
    snowflake(cr, 45, 45, 38, 14, pal::INK, 1.0);
    snowflake(cr, 45, 45, 38, 7.5, pal::ICE, 1.0);
    snowflake(cr, 44, 44, 36, 3, pal::WHITE, 0.9);
    part(cr, circle(45, 45, 8), pal::WHITE, 3, 0.3);
}

void adornRosette(Canvas& c) {
    cairo_t* cr = c.cr();
    auto tails = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 30, 50);
        cairo_line_to(k, 18, 104);
        cairo_line_to(k, 30, 96);
        cairo_line_to(k, 38, 106);
        cairo_line_to(k, 46, 54);
        cairo_close_path(k);
        cairo_new_sub_path(k);
        cairo_move_to(k, 50, 50);
        cairo_line_to(k, 62, 104);
        cairo_line_to(k, 50, 96);
        cairo_line_to(k, 42, 106);
        cairo_line_to(k, 34, 54);
        cairo_close_path(k);
    };
    part(cr, tails, pal::BLUE, LW, 0.2);
    auto frill = [](cairo_t* k) { starPath(k, 40, 40, 37, 31, 14, 0, 0.45); };
    // The shadow comes after the tails, so the frill casts it on them as well.
    under(c, frill);
    part(cr, frill, pal::BLUE, LW, 0.3);
    part(cr, circle(40, 40, 22), pal::YELLOW, LW, 0.5);
    part(
        cr, [](cairo_t* k) { starPath(k, 40, 41, 12, 5.5, 5, 0, 0.15); }, pal::WHITE, 2.5, 0);
}

void adornHolly(Canvas& c) {
    cairo_t* cr = c.cr();
    auto hollyLeaf = [](double cx, double cy, double angle) {
        // Captures by value because the returned path is called after this function has ended and
        // its parameters are gone.
        return [=](cairo_t* k) {
            cairo_save(k);
            cairo_translate(k, cx, cy);
            cairo_rotate(k, angle);
            cairo_new_sub_path(k);
            cairo_move_to(k, 0, 0);
            // Wavy spiked edges: three bites on each side.
            for (int i = 1; i <= 3; ++i)
                cairo_curve_to(k, i * 12 - 8, -12, i * 12 - 4, -14, i * 12, -9 + (i == 3) * 9);
            for (int i = 3; i >= 1; --i)
                cairo_curve_to(k, i * 12 - 4, 14, i * 12 - 8, 12, (i - 1) * 12, 9 * (i > 1));
            cairo_close_path(k);
            cairo_restore(k);
        };
    };
    // Half a turn plus 0.35 mirrors the right leaf's -0.35: both rise outward, with tips near (14,
    // 30) and (86, 30).
    auto left = hollyLeaf(48, 42, PI + 0.35);
    auto right = hollyLeaf(52, 42, -0.35);
    under(c, left);
    part(cr, left, pal::PINE, LW, 0.3);
    part(cr, right, pal::GREEN, LW, 0.3);
    for (int i = 0; i < 3; ++i)
        part(cr, circle(42 + i * 8 + (i == 1) * 0, 48 + (i == 1) * -8, 8), pal::RED, 3, 0.8);
}

void adornBauble(Canvas& c) {
    cairo_t* cr = c.cr();
    auto ball = circle(40, 52, 32);
    under(c, ball);
    // The cap reaches down to y 22 and the ball starts at 20, so painting the ball later seats it
    // in the cap.
    part(cr, rrect(30, 8, 20, 14, 3), pal::GOLD, 3, 0.4);
    strokeInk(cr, circle(40, 6, 5), 3);
    part(cr, ball, pal::RED, LW, 0.7);
    shine(cr, 28, 38, 7, 5, 0.85);
}

void adornButterfly(Canvas& c) {
    cairo_t* cr = c.cr();
    auto wings = [](cairo_t* k) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_save(k);
            cairo_translate(k, 50, 40);
            // A factor of -1 flips x for the left pair, so both sides come from one set of
            // numbers.
            cairo_scale(k, s, 1);
            ellipsePath(k, 22, -12, 24, 20);
            ellipsePath(k, 18, 16, 16, 14);
            cairo_restore(k);
        }
    };
    under(c, wings);
    strokeInk(cr, wings, LW * 2);
    part(cr, wings, pal::PURPLE, 0, 0.4);
    for (int s = -1; s <= 1; s += 2) {
        flat(cr, circle(50 + s * 26, 26, 7), pal::YELLOW);
        flat(cr, circle(50 + s * 20, 56, 5), pal::PINK);
    }
    // The upper wings run 2 past the centre line; the body is 6 wide on each side and hides that
    // join.
    part(cr, ellipse(50, 42, 6, 24), pal::INK, 0, 0.2);
    for (int s = -1; s <= 1; s += 2) {
        strokeInk(
            cr,
            [=](cairo_t* k) {
                cairo_move_to(k, 50, 20);
                cairo_curve_to(k, 50 + s * 4, 10, 50 + s * 10, 6, 50 + s * 14, 6);
            },
            2.5);
        flat(cr, circle(50 + s * 14, 6, 3), pal::INK);
    }
}

void adornLadybird(Canvas& c) {
    cairo_t* cr = c.cr();
    auto body = ellipse(36, 36, 26, 22);
    under(c, body);
    // The head is centred on the body's top edge at y 14, so the body painted next hides its lower
    // part.
    part(cr, circle(36, 14, 11), pal::INK, LW, 0.4);
    part(cr, body, pal::RED, LW, 0.6);
    line(cr, 36, 16, 36, 58, 3, pal::INK);
    for (auto p : {std::pair<double, double>{24, 30}, {48, 30}, {22, 46}, {50, 46}, {36, 40}})
        if (p.first != 36) flat(cr, circle(p.first, p.second, 5), pal::INK);
    shine(cr, 24, 22, 4, 3, 0.8);
}

void adornRainbow(Canvas& c) {
    cairo_t* cr = c.cr();
    const Rgb bands[] = {pal::RED, pal::ORANGE, pal::YELLOW, pal::GREEN, pal::BLUE, pal::PURPLE};
    // Angles in cairo grow clockwise on screen, so PI to 2 * PI passes over the top. The inner arc
    // runs back the other way, and the joining lines form the flat feet of the half ring.
    auto arc = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, 56, 66, 50, PI, 2 * PI);
        cairo_arc_negative(k, 56, 66, 20, 2 * PI, PI);
        cairo_close_path(k);
    };
    under(c, arc);
    for (int i = 0; i < 6; ++i) {
        // Six bands of 5 fill the gap from radius 50 to 20 exactly. Adding a colour means changing
        // the loop count and the band width or the inner radius too.
        double r = 50 - i * 5;
        flat(
            cr,
            [=](cairo_t* k) {
                cairo_new_sub_path(k);
                cairo_arc(k, 56, 66, r, PI, 2 * PI);
                cairo_arc_negative(k, 56, 66, r - 5, 2 * PI, PI);
                cairo_close_path(k);
            },
            bands[i]);
    }
    // The ink waits until the bands are down, since they would cover its inner half.
    strokeInk(cr, arc, LW);
    for (int s = -1; s <= 1; s += 2) {
        auto puff = [=](cairo_t* k) {
            // The clouds are centred 35 to each side, midway between radii 20 and 50, so they sit
            // on the rainbow's feet.
            ellipsePath(k, 56 + s * 35, 64, 16, 10);
            ellipsePath(k, 56 + s * 28, 58, 10, 9);
            ellipsePath(k, 56 + s * 42, 58, 9, 8);
        };
        strokeInk(cr, puff, LW * 2);
        part(cr, puff, pal::WHITE, 0, 0);
    }
}

void adornMoon(Canvas& c) {
    cairo_t* cr = c.cr();
    auto moon = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_arc(k, 40, 40, 34, PI * 0.35, PI * 1.65);
        // The bite runs backwards from about (47.5, 10.8) to (44.4, 60.2), while the outer arc
        // ends at (55.4, 9.7). cairo joins those ends with short straight lines, giving the horns
        // blunt tips.
        cairo_arc_negative(k, 54, 36, 26, PI * 1.42, PI * 0.62);
        cairo_close_path(k);
    };
    under(c, moon);
    part(cr, moon, pal::YELLOW, LW, 0.4);
    flat(cr, circle(22, 44, 3.2), pal::INK);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 18, 54);
            cairo_curve_to(k, 22, 58, 28, 58, 30, 56);
        },
        2.5);
}

void adornCandy(Canvas& c) {
    cairo_t* cr = c.cr();
    auto wrapper = [](cairo_t* k) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_new_sub_path(k);
            // The wrapper starts 18 from the middle and the sweet is 24 wide on each side, so its
            // inner edges are hidden later.
            cairo_move_to(k, 55 + s * 18, 30);
            cairo_line_to(k, 55 + s * 48, 12);
            cairo_curve_to(k, 55 + s * 42, 24, 55 + s * 42, 36, 55 + s * 48, 48);
            cairo_close_path(k);
        }
    };
    auto sweet = ellipse(55, 30, 24, 18);
    under(c, sweet);
    part(cr, wrapper, pal::YELLOW, LW, 0.3);
    part(cr, sweet, pal::RED, LW, 0.5);
    cairo_save(cr);
    // Path functions add to the current path, so anything left over would join the clip unless it
    // is emptied first.
    cairo_new_path(cr);
    sweet(cr);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) line(cr, 30 + i * 14, 52, 44 + i * 14, 8, 5, pal::WHITE, 0.9);
    // A clip can only shrink, so restoring the saved state is the way back to the full canvas.
    cairo_restore(cr);
    // The stripes painted over the inner half of the outline, so the ink is drawn again on top.
    strokeInk(cr, sweet, LW);
}

void adornLollipop(Canvas& c) {
    cairo_t* cr = c.cr();
    // The stick starts at y 56 and the round top ends at 59, so the later disc covers the joint.
    part(cr, rrect(26, 56, 8, 50, 4), pal::WHITE, 3, 0.1);
    auto pop = circle(30, 32, 27);
    under(c, pop);
    part(cr, pop, pal::PINK, LW, 0.4);
    strokeInk(
        cr,
        [](cairo_t* k) {
            for (int i = 0; i <= 50; ++i) {
                // The angle runs to 15 radians, nearly two and a half turns, while the radius
                // grows from 1 to 8.5. Steps of 0.3 are short enough for straight pieces to look
                // curved.
                double a = i * 0.3, r = 0.5 * a + 1;
                double x = 30 + std::cos(a) * r * 1.0, y = 32 + std::sin(a) * r;
                if (i == 0)
                    cairo_move_to(k, x, y);
                else
                    cairo_line_to(k, x, y);
            }
        },
        4, pal::WHITE);
}

void adornGingerbread(Canvas& c) {
    cairo_t* cr = c.cr();
    auto body = [](cairo_t* k) {
        ellipsePath(k, 40, 20, 16, 16);
        capsulePath(k, 14, 42, 66, 42, 10);
        roundRectPath(k, 26, 30, 28, 40, 12);
        capsulePath(k, 32, 62, 22, 88, 10);
        capsulePath(k, 48, 62, 58, 88, 10);
    };
    under(c, body);
    // Head, arms, trunk and legs are one path, so the double stroke under the fill leaves ink only
    // around the whole figure.
    strokeInk(cr, body, LW * 2);
    part(cr, body, pal::BROWN_LIGHT, 0, 0.2);
    // Icing: eyes, smile, buttons and cuffs.
    for (int s = -1; s <= 1; s += 2) flat(cr, circle(40 + s * 6, 17, 2.4), pal::INK);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 34, 24);
            cairo_curve_to(k, 37, 28, 43, 28, 46, 24);
        },
        2, pal::WHITE);
    for (int i = 0; i < 3; ++i)
        part(cr, circle(40, 40 + i * 10, 3.2), i == 1 ? pal::GREEN : pal::RED, 1.5, 0);
    for (double x : {18.0, 62.0}) line(cr, x, 36, x, 48, 2.5, pal::WHITE);
    for (double x : {22.0, 58.0}) line(cr, x - 6, 84, x + 6, 84, 2.5, pal::WHITE);
}

// The centre is the middle of the 80 by 92 canvas listed for this ornament; change both together.
void adornMitten(Canvas& c) { mitten(c, 40, 46, 86, true, pal::TEAL); }

void adornMushroom(Canvas& c) {
    cairo_t* cr = c.cr();
    auto cap = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 6, 44);
        cairo_curve_to(k, 6, 6, 74, 6, 74, 44);
        cairo_curve_to(k, 60, 50, 20, 50, 6, 44);
        cairo_close_path(k);
    };
    under(c, cap);
    part(cr, rrect(28, 38, 24, 36, 10), pal::CREAM, LW, 0.2);
    // Painted after the stalk, the cap hides its top, which starts at y 38, while the cap's
    // underside dips to about 48.
    part(cr, cap, pal::RED, LW, 0.6);
    // Only the first entry names its type; the bare braces after it are converted to that type.
    for (auto p : {std::pair<double, double>{24, 28}, {44, 18}, {58, 34}, {38, 38}})
        part(cr, ellipse(p.first, p.second, 6, 5), pal::WHITE, 0, 0);
}

void adornMedal(Canvas& c) {
    cairo_t* cr = c.cr();
    auto ribbon = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 14, 4);
        cairo_line_to(k, 32, 4);
        cairo_line_to(k, 44, 52);
        cairo_line_to(k, 26, 52);
        cairo_close_path(k);
        cairo_new_sub_path(k);
        cairo_move_to(k, 56, 4);
        cairo_line_to(k, 38, 4);
        cairo_line_to(k, 26, 52);
        cairo_line_to(k, 44, 52);
        cairo_close_path(k);
    };
    part(cr, ribbon, pal::RED, LW, 0.2);
    auto disc = circle(35, 72, 28);
    // Placed between ribbon and disc, so the disc throws its shadow on the ribbon. The disc's top
    // at y 44 then covers the ribbon's ends at y 52.
    under(c, disc);
    part(cr, disc, pal::GOLD, LW, 0.6);
    strokeInk(cr, circle(35, 72, 20), 2.5, darker(pal::GOLD, 0.35), 0.8);
    part(
        cr, [](cairo_t* k) { starPath(k, 35, 73, 13, 6, 5, 0, 0.15); }, pal::YELLOW, 2.5, 0.3);
}

void adornShootingStar(Canvas& c) {
    cairo_t* cr = c.cr();
    const Rgb trail[] = {pal::PINK, pal::YELLOW, pal::ICE};
    for (int i = 0; i < 3; ++i) {
        // Streaks lie 12 apart, at y 28, 40 and 52, and each begins 6 further right than the one
        // above.
        double y = 40 + (i - 1) * 12;
        strokeInk(
            cr,
            [=](cairo_t* k) {
                cairo_move_to(k, 8 + i * 6, y + 18);
                cairo_curve_to(k, 40, y + 14, 62, y + 4, 80, y - 6);
            },
            10, pal::INK);
        strokeInk(
            cr,
            [=](cairo_t* k) {
                cairo_move_to(k, 8 + i * 6, y + 18);
                cairo_curve_to(k, 40, y + 14, 62, y + 4, 80, y - 6);
            },
            5, trail[i]);
    }
    // The star comes after the streaks so that it lies over their ends at x 80.
    auto shape = [](cairo_t* k) { starPath(k, 88, 32, 28, 13, 5, 0.3, 0.2); };
    under(c, shape);
    part(cr, shape, pal::YELLOW, LW, 0.6);
}

void adornSmiley(Canvas& c) {
    cairo_t* cr = c.cr();
    auto disc = circle(40, 40, 34);
    under(c, disc);
    part(cr, disc, pal::YELLOW, LW, 0.5);
    for (int s = -1; s <= 1; s += 2) flat(cr, ellipse(40 + s * 11, 32, 4, 6), pal::INK);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 24, 46);
            cairo_curve_to(k, 30, 60, 50, 60, 56, 46);
        },
        4);
    // The cheeks sit just outside the corners of the mouth: centres at 20 and 60, corners at 24
    // and 56.
    for (int s = -1; s <= 1; s += 2) flat(cr, ellipse(40 + s * 20, 46, 5, 3.5), pal::ORANGE, 0.8);
}

void adornRobin(Canvas& c) {
    cairo_t* cr = c.cr();
    auto tail = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 66, 40);
        cairo_line_to(k, 88, 24);
        cairo_line_to(k, 86, 44);
        cairo_close_path(k);
    };
    auto body = ellipse(46, 42, 30, 24);
    under(c, body);
    // The tail goes before the body, which hides its root. This bird faces left, with the tail on
    // the right.
    part(cr, tail, pal::BROWN, LW, 0.2);
    part(cr, body, pal::BROWN_LIGHT, LW, 0.3);
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    // The breast circle reaches x 10 and y 70, past the body's edges at 16 and 66, so it needs the
    // clip to follow the belly.
    part(cr, circle(30, 50, 20), pal::ORANGE, 0, 0.3);
    cairo_restore(cr);
    strokeInk(cr, body, LW);
    part(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 52, 40);
            cairo_curve_to(k, 60, 26, 78, 32, 74, 46);
            cairo_curve_to(k, 66, 48, 56, 46, 52, 40);
            cairo_close_path(k);
        },
        pal::BROWN, 3, 0.2);
    part(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 16, 32);
            cairo_line_to(k, 4, 36);
            cairo_line_to(k, 16, 40);
            cairo_close_path(k);
        },
        pal::GOLD, 2.5, 0);
    flat(cr, circle(26, 31, 3.5), pal::INK);
    shine(cr, 25, 30, 1.2, 1.2, 1.0);
}

void adornFeather(Canvas& c) {
    cairo_t* cr = c.cr();
    auto shape = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 30, 100);
        cairo_curve_to(k, 6, 80, 8, 30, 36, 6);
        cairo_curve_to(k, 54, 30, 52, 80, 30, 100);
        cairo_close_path(k);
    };
    under(c, shape);
    part(cr, shape, pal::TEAL, LW, 0.4);
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    for (int i = 0; i < 6; ++i) {
        double y = 30 + i * 12;
        // Each pass draws a V open at the top. Its arms run out to x 10 and 54 and the clip trims
        // them, so they need not follow the feather's curved edge.
        line(cr, 32, y + 6, 10, y - 6, 2, darker(pal::TEAL, 0.35), 0.7);
        line(cr, 32, y + 6, 54, y - 6, 2, darker(pal::TEAL, 0.35), 0.7);
    }
    cairo_restore(cr);
    // The quill is drawn after the clip is lifted because it continues to y 114, below the vane's
    // end at y 100.
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 30, 114);
            cairo_curve_to(k, 31, 80, 33, 40, 36, 10);
        },
        3.5);
}

void adornNote(Canvas& c) {
    cairo_t* cr = c.cr();
    auto note = [](cairo_t* k) {
        cairo_save(k);
        cairo_translate(k, 24, 70);
        // A negative angle turns anticlockwise here, lifting the head's right end into the stem,
        // which spans x 34 to 42 and ends at y 72.
        cairo_rotate(k, -0.4);
        ellipsePath(k, 0, 0, 16, 12);
        cairo_restore(k);
        roundRectPath(k, 34, 10, 8, 62, 3);
        cairo_new_sub_path(k);
        cairo_move_to(k, 38, 10);
        cairo_curve_to(k, 50, 18, 64, 22, 60, 44);
        cairo_curve_to(k, 58, 32, 50, 28, 40, 28);
        cairo_close_path(k);
    };
    under(c, note);
    strokeInk(cr, note, LW * 2);
    part(cr, note, pal::PURPLE, 0, 0.4);
}

void adornClover(Canvas& c) {
    cairo_t* cr = c.cr();
    auto leaves = [](cairo_t* k) {
        for (int i = 0; i < 4; ++i) {
            double a = PI / 4 + i * PI / 2;
            cairo_save(k);
            cairo_translate(k, 40 + std::cos(a) * 17, 38 + std::sin(a) * 17);
            // The extra quarter turn aims each heart's lower end at the centre. For i = 0 the
            // heart sits near (52, 50), down and to the right.
            cairo_rotate(k, a + PI / 2);
            heartPath(k, 0, 0, 32);
            cairo_restore(k);
        }
    };
    // The same curve is stroked twice, 9 in ink and 4 in green, leaving a 2.5 edge on each side.
    // Both must keep the same points. The leaves come later and cover the upper end.
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 40, 40);
            cairo_curve_to(k, 44, 56, 50, 66, 58, 74);
        },
        9);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 40, 40);
            cairo_curve_to(k, 44, 56, 50, 66, 58, 74);
        },
        4, pal::PINE);
    under(c, leaves);
    strokeInk(cr, leaves, LW * 2);
    part(cr, leaves, pal::LEAF_GREEN, 0, 0.4);
}

void adornAcorn(Canvas& c) {
    cairo_t* cr = c.cr();
    auto nut = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 10, 34);
        cairo_line_to(k, 50, 34);
        cairo_curve_to(k, 52, 58, 40, 74, 30, 78);
        cairo_curve_to(k, 20, 74, 8, 58, 10, 34);
        cairo_close_path(k);
    };
    under(c, nut);
    part(cr, nut, pal::WOOD, LW, 0.5);
    auto cap = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 4, 36);
        cairo_curve_to(k, 4, 14, 56, 14, 56, 36);
        cairo_close_path(k);
    };
    // The cap's base at y 36 overlaps the nut's top at 34, so no gap shows between them.
    part(cr, cap, pal::BROWN, LW, 0.2);
    cairo_save(cr);
    cairo_new_path(cr);
    cap(cr);
    cairo_clip(cr);
    // These slanted lines run past the right edge of the cap, the last one from x 54 to 64, and
    // the clip cuts them off.
    for (int i = 0; i < 6; ++i) line(cr, 4 + i * 10, 36, 14 + i * 10, 16, 2, pal::BROWN_LIGHT, 0.8);
    cairo_restore(cr);
    strokeInk(cr, cap, LW);
    part(cr, rrect(27, 6, 6, 14, 3), pal::BROWN, 2.5, 0);
}

void adornCookie(Canvas& c) {
    cairo_t* cr = c.cr();
    Points p = blobPoints(40, 40, 34, 33, 14, 0.04, 12);
    auto shape = smooth(p);
    under(c, shape);
    part(cr, shape, pal::WOOD, LW, 0.2);
    // A fixed seed puts the chips in the same places on each run.
    Rng rng(4);
    for (int i = 0; i < 7; ++i) {
        // Chips stay at most 24 from the centre, and with 4.5 of their own width reach 28.5, short
        // of the edge at about 33. The angle is drawn before the distance, and swapping them would
        // move the chips.
        double a = rng.range(0, 2 * PI), d = rng.range(4, 24);
        part(cr, ellipse(40 + std::cos(a) * d, 40 + std::sin(a) * d, 4.5, 3.5), pal::BROWN, 1.5, 0.2);
    }
}

void adornGem(Canvas& c) {
    cairo_t* cr = c.cr();
    auto gem = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 22, 8);
        cairo_line_to(k, 58, 8);
        cairo_line_to(k, 76, 26);
        cairo_line_to(k, 40, 68);
        cairo_line_to(k, 4, 26);
        cairo_close_path(k);
    };
    under(c, gem);
    part(cr, gem, pal::TEAL, LW, 0.5);
    Rgb facet = lighter(pal::TEAL, 0.5);
    // The cut lines meet at shared points: (30, 26) and (50, 26) on the widest line and (40, 68)
    // at the tip. Move a corner of the outline and its lines must move too.
    for (auto seg : {std::array<double, 4>{4, 26, 76, 26},
                     {22, 8, 30, 26},
                     {58, 8, 50, 26},
                     {30, 26, 40, 68},
                     {50, 26, 40, 68},
                     {40, 8, 30, 26},
                     {40, 8, 50, 26}})
        line(cr, seg[0], seg[1], seg[2], seg[3], 2, facet, 0.9);
    shine(cr, 26, 16, 5, 3, 0.9);
}

void adornBluebell(Canvas& c) {
    // A little blue bell flower hanging from a curved stalk.
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 12, 90);
            cairo_curve_to(k, 14, 40, 30, 14, 56, 12);
        },
        8);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 12, 90);
            cairo_curve_to(k, 14, 40, 30, 14, 56, 12);
        },
        4, pal::PINE);
    auto flower = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 56, 14);
        cairo_curve_to(k, 70, 14, 74, 30, 74, 44);
        // The hem steps left by 6 while y switches between 50 and 44, which makes three points at
        // x 68, 56 and 44.
        cairo_line_to(k, 68, 50);
        cairo_line_to(k, 62, 44);
        cairo_line_to(k, 56, 50);
        cairo_line_to(k, 50, 44);
        cairo_line_to(k, 44, 50);
        cairo_line_to(k, 38, 44);
        cairo_curve_to(k, 38, 30, 42, 14, 56, 14);
        cairo_close_path(k);
    };
    under(c, flower);
    part(cr, flower, pal::BLUE, LW, 0.4);
    part(cr, ellipse(20, 64, 10, 5), pal::LEAF_GREEN, 2.5, 0.2);
}

void adornHeartBadge(Canvas& c) {
    // A heart-shaped pin on a little gold clasp: a badge of another kind.
    cairo_t* cr = c.cr();
    // The slate clasp ends at y 16 and the plate begins at 14, so the plate covers its lower edge.
    part(cr, rrect(30, 4, 20, 12, 4), pal::SLATE, 3, 0.4);
    auto shape = [](cairo_t* k) { roundRectPath(k, 6, 14, 68, 62, 16); };
    under(c, shape);
    part(cr, shape, pal::GREEN, LW, 0.4);
    // This white line runs 6 inside the green plate on all four sides; resize the two together.
    strokeInk(cr, rrect(12, 20, 56, 50, 12), 2.5, pal::WHITE, 0.8);
    part(
        cr, [](cairo_t* k) { heartPath(k, 40, 46, 36); }, pal::RED, 2.5, 0.5);
}

void adornSun(Canvas& c) {
    cairo_t* cr = c.cr();
    auto rays = [](cairo_t* k) { starPath(k, 45, 45, 42, 28, 12, 0, 0.35); };
    under(c, rays);
    part(cr, rays, pal::ORANGE, LW, 0.3);
    // The face has radius 24 against 28 at the valleys between the rays, so an orange ring shows
    // all round.
    part(cr, circle(45, 45, 24), pal::YELLOW, LW, 0.5);
    for (int s = -1; s <= 1; s += 2) flat(cr, circle(45 + s * 8, 41, 3), pal::INK);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 37, 50);
            cairo_curve_to(k, 41, 56, 49, 56, 53, 50);
        },
        2.5);
}

void adornPineSprig(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 10, 96);
            cairo_line_to(k, 80, 14);
        },
        8);
    for (int i = 0; i < 7; ++i) {
        double t = 0.12 + i * 0.12;
        // Walks up the stem from (10, 96) towards (80, 14). With t from 0.12 to 0.84, the needles
        // leave both ends bare.
        double x = 10 + 70 * t, y = 96 - 82 * t;
        for (int s = -1; s <= 1; s += 2) {
            // The stem's own direction is about -49.5 degrees; 0.9 radians to either side sends
            // one needle almost straight up and the other almost level to the right.
            double a = std::atan2(-82, 70) + s * 0.9;
            // Needles shorten towards the tip, from about 24.4 at the first pair to 15.1 at the
            // last.
            double l = 26 * (1 - t * 0.5);
            auto needle = [=](cairo_t* k) {
                capsulePath(k, x, y, x + std::cos(a) * l, y + std::sin(a) * l, 3.5);
            };
            strokeInk(cr, needle, 3);
            flat(cr, needle, i % 2 ? pal::PINE : pal::GREEN);
        }
    }
    // The brown goes on after the needles so that it covers their roots; the wider ink stroke went
    // under them for the same reason in reverse.
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 10, 96);
            cairo_line_to(k, 80, 14);
        },
        4, pal::BROWN);
    part(cr, circle(46, 58, 7), pal::RED, 2.5, 0.8);
}

// The size is the canvas the function draws on, and the drawings use fixed coordinates, so
// changing the numbers here does not scale the picture.
struct Sized {
    int w, h;
    void (*draw)(Canvas&);
};

// Position sets the number: star is 1, bell 4, daisy 10, pine sprig 33. Add new entries at the
// end, since inserting or reordering renumbers those after the change.
const Sized ADORNS[] = {
    {90, 90, adornStar},       {80, 80, adornHeart},       {90, 90, adornFlower},
    {90, 90, adornBell},       {100, 74, adornBow},        {90, 90, adornSnowflake},
    {80, 110, adornRosette},   {100, 80, adornHolly},      {80, 90, adornBauble},
    {90, 90, adornDaisy},      {100, 80, adornButterfly},  {72, 66, adornLadybird},
    {112, 72, adornRainbow},   {80, 80, adornMoon},        {110, 60, adornCandy},
    {60, 110, adornLollipop},  {80, 96, adornGingerbread}, {80, 92, adornMitten},
    {80, 80, adornMushroom},   {70, 104, adornMedal},      {120, 70, adornShootingStar},
    {80, 80, adornSmiley},     {92, 72, adornRobin},       {60, 118, adornFeather},
    {70, 86, adornNote},       {80, 80, adornClover},      {60, 84, adornAcorn},
    {80, 80, adornCookie},     {80, 72, adornGem},         {80, 96, adornBluebell},
    {80, 80, adornHeartBadge}, {90, 90, adornSun},         {90, 100, adornPineSprig},
};

}  // namespace

void addOrnamentDecorations(AssetList& out) {
    int number = 0;
    // The counter is raised before use, so numbering starts at 1.
    for (const Sized& a : ADORNS) addDecoration(out, "adorn", ++number, a.w, a.h, a.draw);
}

}  // namespace assetgen
