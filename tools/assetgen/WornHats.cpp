// Hats: every one rests on the head at the same brim line, so each sits on all four models.

#include <cmath>

#include "Kit.h"
#include "WornDecorations.h"

namespace assetgen {

namespace {

// Paints hats with cairo and hands them out through wornHats, the one function here with external
// linkage. Each painter takes a canvas and layers its shapes back to front, so the order of the
// calls decides what covers what. Outlines are passed around as functions that trace a path on a
// given context; helpers such as dome and band build the common ones, and one outline can be
// filled, clipped to and inked again. The painters share constants but no changing state, so none
// depends on another having run.
constexpr double PI = 3.14159265358979323846;
using namespace worn;
// Many heights below are plain canvas numbers, so changing HAT_BRIM_Y moves only the points
// written relative to B. The top hat's foot would shift, for example, while its ribbon, drawn from
// 140 down, stayed put.
constexpr double B = HAT_BRIM_Y;
constexpr double X = HEAD_CX;

// A flat brim seen from the front: a wide ellipse, thinner than it is wide.
PathFn brim(double halfWidth, double halfHeight, double y = B) {
    // The sizes are copied into the returned function because it runs after this call has ended;
    // capturing them by reference would leave them dangling. The other path builders here do the
    // same.
    return [=](cairo_t* c) { ellipsePath(c, X, y, halfWidth, halfHeight); };
}

// A cap following the head's top: a dome from y `top` down to the band at `bottom`, as wide there as
// the head plus `extra`.
PathFn dome(double top, double bottom, double extra) {
    return [=](cairo_t* c) {
        // Finds the head's half width at the dome's foot from the ellipse equation. With `bottom`
        // at HEAD_CY, dy is 0 and the half width is HEAD_RX + extra. A foot more than HEAD_RY away
        // from the centre would make the root negative, so it is clamped to 0 and only `extra`
        // remains.
        double dy = (HEAD_CY - bottom) / HEAD_RY;
        double half = HEAD_RX * std::sqrt(std::max(0.0, 1 - dy * dy)) + extra;
        cairo_new_sub_path(c);
        cairo_move_to(c, X - half, bottom);
        // The first control point is straight above the foot and the second level with the top, so
        // the side rises vertically and the two halves meet at the crown without a corner.
        cairo_curve_to(c, X - half, top + (bottom - top) * 0.1, X - half * 0.55, top, X, top);
        cairo_curve_to(c, X + half * 0.55, top, X + half, top + (bottom - top) * 0.1, X + half, bottom);
        // Control points 14 lower pull the middle of the edge down by three quarters of that,
        // 10.5. A dome with `bottom` at 192 therefore reaches 202.5 in the centre, which matters
        // when another piece has to cover its foot.
        cairo_curve_to(c, X + half * 0.5, bottom + 14, X - half * 0.5, bottom + 14, X - half, bottom);
        cairo_close_path(c);
    };
}

// A band around a dome's lower edge, curving with the head.
PathFn band(double y, double height, double extra) {
    return [=](cairo_t* c) {
        // The width is taken at the band's lower edge, y + height, and used for the upper edge
        // too, so the ends are vertical. A negative `extra` pulls the band inside the head's
        // outline, for hats whose body is narrower than the head.
        double dy = (HEAD_CY - y - height) / HEAD_RY;
        double half = HEAD_RX * std::sqrt(std::max(0.0, 1 - dy * dy)) + extra;
        cairo_new_sub_path(c);
        cairo_move_to(c, X - half, y);
        cairo_curve_to(c, X - half * 0.5, y + 14, X + half * 0.5, y + 14, X + half, y);
        cairo_line_to(c, X + half, y + height);
        // Bows by the same 14 as the upper edge, so the band keeps its full height across the
        // front.
        cairo_curve_to(c, X + half * 0.5, y + height + 14, X - half * 0.5, y + height + 14, X - half,
                       y + height);
        cairo_close_path(c);
    };
}

PathFn poly(Points p) {
    // The points are copied, so a braced list written in the call can be passed. At least one
    // point is needed, since p[0] is read without a check.
    return [p](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(c, p[i].first, p[i].second);
        cairo_close_path(c);
    };
}

PathFn smooth(Points p) {
    return [p](cairo_t* c) { smoothClosedPath(c, p); };
}

void topHat(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // The brim goes down first so that the crown's curved foot lies over it and seems to rise out
    // of its middle.
    part(cr, brim(125, 20), hex(0x3A3F58));
    auto crown = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 72, 30);
        cairo_curve_to(c, X - 30, 22, X + 30, 22, X + 72, 30);
        cairo_line_to(c, X + 68, B - 4);
        cairo_curve_to(c, X + 30, B + 6, X - 30, B + 6, X - 68, B - 4);
        cairo_close_path(c);
    };
    part(cr, crown, hex(0x3A3F58), 0.3);
    auto ribbon = [](cairo_t* c) {
        cairo_new_sub_path(c);
        // The half width goes from 70 to 69 over the ribbon's height, following the crown's sides
        // as they narrow from 72 to 68. Change one and the other has to follow.
        cairo_move_to(c, X - 70, 140);
        cairo_curve_to(c, X - 30, 148, X + 30, 148, X + 70, 140);
        cairo_line_to(c, X + 69, 168);
        cairo_curve_to(c, X + 30, 176, X - 30, 176, X - 69, 168);
        cairo_close_path(c);
    };
    part(cr, ribbon, pal::RED);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, 32, 72, 12); }, hex(0x565C7A));
    // A sprig of holly on the band.
    leaf(cv, X + 52, 150, 34, -0.6, pal::PINE, false);
    // Starts at the same point as the leaf before it, and the berry drawn next hides the place
    // where they join.
    leaf(cv, X + 52, 150, 34, -2.4, pal::GREEN, false);
    button(cr, X + 50, 154, 8, pal::CHERRY);
}

void beanie(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto cap = dome(62, 192, 8);
    part(cr, cap, pal::RED, 0.2);
    knit(cr, cap, darker(pal::RED, 0.4), 16);
    stripes(cr, cap, pal::WHITE, 44, 12, 0, 0.9);
    // Starts at 176, above the dome's foot at 192, so the cuff hides the cap's lower edge.
    auto cuff = band(176, 40, 12);
    part(cr, cuff, pal::SNOW);
    // The ribs are drawn as long straight lines and cut to the cuff by the clip. The save and
    // restore pair is what removes the clip again; without it the pompom would be cut to the cuff
    // as well.
    cairo_save(cr);
    cairo_new_path(cr);
    cuff(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 2.5);
    setColor(cr, pal::SNOW_DEEP);
    // Lines from 170 to 240 overshoot the cuff, which spans 176 to about 226 at its lowest, so the
    // ribs reach both curved edges. A step of 14 gives 19 ribs, the last at X + 122, all inked by
    // one stroke.
    for (double x = X - 130; x < X + 130; x += 14) {
        cairo_move_to(cr, x, 170);
        cairo_line_to(cr, x, 240);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    pompom(cr, X, 52, 34, pal::SNOW, 31);
}

void crown(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // Runs from the left foot over five peaks to the right foot, mirrored about X. The peaks are
    // at heights 70, 50, 34, 50 and 70, and the loop that places the balls repeats these numbers.
    Points p = {{X - 92, B + 6}, {X - 100, 70}, {X - 58, 118}, {X - 44, 50},  {X - 12, 110},  {X, 34},
                {X + 12, 110},   {X + 44, 50},  {X + 58, 118}, {X + 100, 70}, {X + 92, B + 6}};
    part(cr, poly(p), pal::GOLD, 0.45);
    auto rim = band(150, 40, -22);
    part(cr, rim, pal::YELLOW, 0.3);
    for (double x : {X - 100, X - 44, X, X + 44, X + 100}) {
        // Picks the height of the peak under each ball: 34 in the middle, 50 at an offset of 44,
        // 70 at an offset of 100. Comparing with == works because the list holds X itself, not a
        // computed value.
        double y = x == X ? 34 : (std::fabs(x - X) > 80 ? 70 : 50);
        part(
            cr, [=](cairo_t* c) { ellipsePath(c, x, y - 6, 10, 10); }, pal::SNOW, 0.5);
    }
    const Rgb gems[] = {pal::RED, pal::BLUE, pal::GREEN};
    for (int i = 0; i < 3; ++i) {
        double x = X - 50 + 50 * i;
        part(
            cr,
            [=](cairo_t* c) {
                // Cairo fixes path points in place as they are added, and restore does not discard
                // the path. The square stays turned by 45 degrees while the context goes back to
                // normal, so tracing it again does not add up the rotation.
                cairo_save(c);
                cairo_translate(c, x, 172);
                cairo_rotate(c, PI / 4);
                roundRectPath(c, -11, -11, 22, 22, 4);
                cairo_restore(c);
            },
            gems[i], 0.6);
    }
}

void bucket(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto pail = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 80, 46);
        cairo_curve_to(c, X - 30, 38, X + 30, 38, X + 80, 46);
        cairo_line_to(c, X + 108, B - 2);
        cairo_curve_to(c, X + 40, B + 14, X - 40, B + 14, X - 108, B - 2);
        cairo_close_path(c);
    };
    part(cr, pail, pal::SLATE, 0.45);
    // Ridges pressed into the tin.
    for (double t : {0.35, 0.65}) {
        // Interpolates along the pail's sides, which widen from 80 at the top to 108 at the foot.
        // At t = 0.35 the half width is 89.8, and the ridge stops 4 short of that on either side.
        double y = 46 + (B - 46) * t, half = 80 + 28 * t;
        inkLine(cr, {{X - half + 4, y}, {X, y + 12}, {X + half - 4, y}}, 3, darker(pal::SLATE, 0.4), 0.8);
    }
    part(cr, band(B - 16, 20, 0), lighter(pal::SLATE, 0.3), 0.3);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, 44, 80, 10); }, darker(pal::SLATE, 0.25));
    // The handle hangs down the side.
    strokeInk(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, X - 98, 130);
            cairo_curve_to(c, X - 140, 150, X - 132, 200, X - 96, B + 2);
        },
        11);
    // The same curve again, at width 5 over width 11, which leaves a rim of 3 on both sides. The
    // two copies of the curve have to stay identical or the rim turns uneven.
    strokeInk(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, X - 98, 130);
            cairo_curve_to(c, X - 140, 150, X - 132, 200, X - 96, B + 2);
        },
        5, lighter(pal::SLATE, 0.4));
}

void santa(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto cone = smooth({{X - 112, B - 4},
                        {X - 96, 100},
                        {X - 40, 40},
                        {X + 40, 24},
                        {X + 96, 44},
                        {X + 112, 92},
                        {X + 86, 72},
                        {X + 50, 92},
                        {X + 60, 140},
                        {X + 112, B - 4}});
    part(cr, cone, pal::RED, 0.25);
    part(cr, band(166, 38, 16), pal::SNOW);
    Rng rng(7);
    // Builds the band with the same three numbers as the trim just painted, so the texture falls
    // exactly on it. The seed is a constant, so this painter brings in no variation from run to
    // run.
    snowTexture(cr, band(166, 38, 16), rng, 1.5, 1.6);
    // Sits over the drooping end of the cone, whose outermost point there is (X + 112, 92).
    pompom(cr, X + 108, 100, 26, pal::SNOW, 17);
}

void cowboy(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb leather = hex(0xB07545);
    auto wide = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 146, B - 40);
        // The lower edge runs left to right and the upper edge comes back, meeting in points at
        // the raised tips. In the middle they are at B + 20 and B - 6, so the brim is 26 deep
        // there.
        cairo_curve_to(c, X - 130, B + 2, X - 60, B + 20, X, B + 20);
        cairo_curve_to(c, X + 60, B + 20, X + 130, B + 2, X + 146, B - 40);
        cairo_curve_to(c, X + 120, B - 10, X + 60, B - 6, X, B - 6);
        cairo_curve_to(c, X - 60, B - 6, X - 120, B - 10, X - 146, B - 40);
        cairo_close_path(c);
    };
    auto top = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 78, B - 2);
        cairo_curve_to(c, X - 86, 110, X - 80, 70, X - 50, 64);
        // Dips to 80 between two humps at 64, which makes the pinched top; the crease line below
        // starts from this dip.
        cairo_curve_to(c, X - 24, 60, X - 12, 80, X, 80);
        cairo_curve_to(c, X + 12, 80, X + 24, 60, X + 50, 64);
        cairo_curve_to(c, X + 80, 70, X + 86, 110, X + 78, B - 2);
        cairo_close_path(c);
    };
    part(cr, top, leather, 0.2);
    inkLine(cr, {{X, 84}, {X - 4, 120}, {X, 150}}, 3, darker(leather, 0.5), 0.7);
    part(cr, band(150, 20, -46), darker(leather, 0.45));
    // Painted after the crown, unlike the top hat's brim. Its upper edge is at B - 6 in the middle
    // and the crown's foot at B - 2, so the front of the brim hides the foot.
    part(cr, wide, leather, 0.15);
    part(
        cr, [](cairo_t* c) { starPath(c, X, 160, 13, 6, 5, 0, 0.2); }, pal::YELLOW, 0.5);
}

void witch(Canvas& cv) {
    cairo_t* cr = cv.cr();
    part(cr, brim(142, 24), pal::PURPLE);
    auto cone = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 80, B - 2);
        cairo_curve_to(c, X - 50, 130, X - 10, 60, X + 30, 24);
        // Carries the tip over to the right, ending at (X + 100, 40); the next curve returns
        // underneath it to form the bend.
        cairo_curve_to(c, X + 52, 8, X + 84, 20, X + 100, 40);
        cairo_curve_to(c, X + 70, 36, X + 48, 44, X + 38, 70);
        cairo_curve_to(c, X + 50, 120, X + 70, 160, X + 80, B - 2);
        cairo_curve_to(c, X + 30, B + 10, X - 30, B + 10, X - 80, B - 2);
        cairo_close_path(c);
    };
    part(cr, cone, pal::PURPLE, 0.25);
    part(cr, band(152, 26, -52), pal::GREEN);
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 16, 150, 32, 32, 4); }, pal::YELLOW, 0.5);
    // In the band's own green, so the buckle looks open. The 14 square inside the 32 square leaves
    // a frame 9 wide all round.
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 7, 159, 14, 14, 2); }, pal::GREEN);
    snowflake(cr, X - 30, 110, 10, 3, pal::YELLOW, 1);
    part(
        cr, [](cairo_t* c) { starPath(c, X + 14, 80, 10, 4.5, 5, 0, 0.2); }, pal::YELLOW, 0.5);
}

void beret(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto cap = smooth({{X - 118, 150},
                       {X - 100, 118},
                       {X - 40, 98},
                       {X + 40, 96},
                       {X + 112, 108},
                       {X + 136, 136},
                       {X + 120, 160},
                       {X + 40, 172},
                       {X - 60, 172}});
    // The headband comes first so that the soft cap, which reaches down to about 172, droops over
    // its upper edge at 160.
    part(cr, band(160, 28, -6), darker(pal::NAVY, 0.25));
    part(cr, cap, pal::NAVY, 0.3);
    part(
        cr, [](cairo_t* c) { capsulePath(c, X + 4, 98, X + 10, 80, 6); }, pal::NAVY);
}

void partyCone(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto rounded = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 70, B - 12);
        cairo_line_to(c, X + 10, 54);
        cairo_line_to(c, X + 74, B - 12);
        cairo_curve_to(c, X + 30, B + 4, X - 30, B + 4, X - 70, B - 12);
        cairo_close_path(c);
    };
    part(cr, rounded, pal::TEAL, 0.25);
    stripes(cr, rounded, pal::YELLOW, 34, 12, -0.5);
    dots(cr, rounded, pal::PINK, 30, 4.5);
    // Stripes and dots were painted after the shape, so the edge is inked once more to lie on top
    // of them.
    strokeInk(cr, rounded, LINE);
    // Curly paper streamers out of the tip.
    for (int i = 0; i < 3; ++i) {
        // Fans the streamers around straight up, which is -PI / 2 because y grows downwards. The
        // middle one ends 32 above the tip, at (X + 10, 22); the others lean 0.6 radians to either
        // side.
        double a = -PI / 2 + (i - 1) * 0.6;
        double ex = X + 10 + std::cos(a) * 32, ey = 54 + std::sin(a) * 32;
        Rgb col = i == 0 ? pal::RED : (i == 1 ? pal::YELLOW : pal::PURPLE);
        auto s = [=](cairo_t* c) {
            cairo_move_to(c, X + 10, 54);
            // The control points lie 0.8 radians to one side of the streamer's direction and then
            // to the other, which bends it into an S.
            cairo_curve_to(c, X + 10 + std::cos(a - 0.8) * 20, 54 + std::sin(a - 0.8) * 20,
                           X + 10 + std::cos(a + 0.8) * 26, 54 + std::sin(a + 0.8) * 26, ex, ey);
        };
        strokeInk(cr, s, 10);
        strokeInk(cr, s, 5, col);
    }
    part(cr, band(170, 22, -10), pal::PINK, 0.2);
}

void flowerPot(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb clay = hex(0xD9774A);
    // The stem and leaves first, so the pot's rim covers their foot.
    inkLine(cr, {{X, 96}, {X + 6, 66}, {X - 4, 46}}, 12);
    // The same stem at half the width, leaving 3 of the wider stroke showing on each side.
    inkLine(cr, {{X, 96}, {X + 6, 66}, {X - 4, 46}}, 6, pal::GREEN);
    leaf(cv, X + 4, 80, 38, -0.3, pal::LEAF_GREEN, false);
    leaf(cv, X, 88, 34, PI + 0.4, pal::GREEN, false);
    flower(cr, X - 4, 44, 26, pal::YELLOW, pal::ORANGE);
    auto pot = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 92, 108);
        cairo_line_to(c, X + 92, 108);
        cairo_line_to(c, X + 70, B + 2);
        cairo_curve_to(c, X + 30, B + 12, X - 30, B + 12, X - 70, B + 2);
        cairo_close_path(c);
    };
    part(cr, pot, clay, 0.25);
    // Spans 92 to 126, so it covers both the stem's foot at 96 and the pot's upper edge at 108,
    // and sticks out 10 beyond the pot on each side.
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 102, 92, 204, 34, 10); }, lighter(clay, 0.1), 0.3);
    part(
        cr, [](cairo_t* c) { heartPath(c, X, 158, 34); }, pal::CREAM);
}

void bowler(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb felt = hex(0x6E4A38);
    auto curl = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 118, B - 20);
        // Both edges share their end points and differ only in how far they sag. In the middle the
        // upper one is at B + 2.5 and the lower at B + 10; the dome's foot bows to B + 8.5, so the
        // curl drawn later covers it there.
        cairo_curve_to(c, X - 100, B + 10, X + 100, B + 10, X + 118, B - 20);
        cairo_curve_to(c, X + 124, B + 20, X - 124, B + 20, X - 118, B - 20);
        cairo_close_path(c);
    };
    auto top = dome(62, B - 2, -16);
    part(cr, top, felt, 0.45);
    part(cr, band(150, 24, -34), darker(felt, 0.5));
    part(cr, curl, felt, 0.2);
    // A feather tucked into the band.
    part(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + 56, 162);
            cairo_curve_to(c, X + 70, 110, X + 96, 90, X + 110, 80);
            cairo_curve_to(c, X + 106, 116, X + 84, 150, X + 56, 162);
            cairo_close_path(c);
        },
        pal::TEAL, 0.3);
}

void cap(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto crown = dome(84, 188, 2);
    part(cr, crown, pal::BLUE, 0.3);
    // Panel seams meeting at the button.
    for (double dx : {-60.0, 0.0, 60.0})
        inkLine(cr, {{X, 90}, {X + dx * 0.8, 130}, {X + dx * 1.5, 186}}, 3, darker(pal::BLUE, 0.45), 0.7);
    button(cr, X, 86, 9, pal::RED);
    // Drawn after the seams so that it covers their lower ends at 186.
    auto visor = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 100, 176);
        cairo_curve_to(c, X - 60, 166, X + 60, 166, X + 100, 176);
        cairo_curve_to(c, X + 90, 226, X - 90, 226, X - 100, 176);
        cairo_close_path(c);
    };
    part(cr, visor, pal::RED, 0.3);
    part(
        cr, [](cairo_t* c) { starPath(c, X, 140, 20, 9, 5, 0, 0.2); }, pal::YELLOW, 0.5);
}

void chef(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto puff = smooth({{X - 74, 140},
                        {X - 112, 110},
                        {X - 104, 56},
                        {X - 60, 40},
                        {X - 30, 14},
                        {X + 20, 10},
                        {X + 56, 30},
                        {X + 104, 44},
                        {X + 116, 96},
                        {X + 76, 140}});
    part(cr, puff, pal::SNOW, 0.2);
    // The folds spread as they rise: an offset of 40 at the foot becomes 48 halfway and 60 at the
    // top, while the middle fold stays straight.
    for (double dx : {-40.0, 0.0, 40.0})
        inkLine(cr, {{X + dx, 128}, {X + dx * 1.2, 90}, {X + dx * 1.5, 58}}, 3, pal::SNOW_DEEP);
    part(cr, band(130, 62, -6), pal::SNOW, 0.1);
    inkLine(cr, {{X - 98, 150}, {X, 168}, {X + 98, 150}}, 2.5, pal::SNOW_DEEP);
}

void pirate(Canvas& cv) {
    cairo_t* cr = cv.cr();
    Rgb cloth = hex(0x30344C);
    auto bicorne = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, X - 146, B - 30);
        cairo_curve_to(c, X - 110, 90, X - 50, 54, X, 54);
        cairo_curve_to(c, X + 50, 54, X + 110, 90, X + 146, B - 30);
        cairo_curve_to(c, X + 80, B + 4, X - 80, B + 4, X - 146, B - 30);
        cairo_close_path(c);
    };
    part(cr, bicorne, cloth, 0.3);
    auto trim = [](cairo_t* c) {
        // Runs just inside the hat's lower edge: in the middle it is at B - 11.5 and the edge at B
        // - 4.5.
        cairo_move_to(c, X - 140, B - 34);
        cairo_curve_to(c, X - 80, B - 4, X + 80, B - 4, X + 140, B - 34);
    };
    strokeInk(cr, trim, 12);
    strokeInk(cr, trim, 6, pal::GOLD);
    // A round skull: head, eyes and crossed bones.
    strokeInk(
        cr, [](cairo_t* c) { capsulePath(c, X - 30, 146, X + 30, 110, 5); }, 4);
    strokeInk(
        cr, [](cairo_t* c) { capsulePath(c, X - 30, 110, X + 30, 146, 5); }, 4);
    // The four ends of the two bones; these coordinates repeat those of the capsules.
    for (auto b : {std::pair<double, double>{-30, 146}, {30, 110}, {-30, 110}, {30, 146}})
        part(
            cr, [=](cairo_t* c) { ellipsePath(c, X + b.first, b.second, 7, 7); }, pal::SNOW, 0);
    auto bone1 = [](cairo_t* c) { capsulePath(c, X - 30, 146, X + 30, 110, 5); };
    auto bone2 = [](cairo_t* c) { capsulePath(c, X - 30, 110, X + 30, 146, 5); };
    // Fills both bones together over the ink laid down earlier. This wipes out the lines where
    // they cross and where they enter the knobs, leaving ink only around the outside.
    setColor(cr, pal::SNOW);
    cairo_new_path(cr);
    bone1(cr);
    bone2(cr);
    cairo_fill(cr);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X, 118, 22, 20); }, pal::SNOW, 0.2);
    // The eyes take the hat's own colour, so they read as holes through the skull.
    setColor(cr, cloth);
    cairo_new_path(cr);
    ellipsePath(cr, X - 8, 116, 5.5, 6);
    ellipsePath(cr, X + 8, 116, 5.5, 6);
    cairo_fill(cr);
}

void viking(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // Mirrors the horn through the sign of `side`, -1 for left and 1 for right. The roots, at 64
    // to 70 from the centre, go down before the helmet so that it covers them.
    auto horn = [](double side) {
        return [side](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + side * 70, 150);
            cairo_curve_to(c, X + side * 120, 150, X + side * 140, 110, X + side * 128, 36);
            cairo_curve_to(c, X + side * 116, 86, X + side * 100, 110, X + side * 64, 112);
            cairo_close_path(c);
        };
    };
    part(cr, horn(-1), pal::CREAM, 0.3);
    part(cr, horn(1), pal::CREAM, 0.3);
    auto helm = dome(64, 186, 0);
    part(cr, helm, hex(0xA9B4C8), 0.55);
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 9, 66, 18, 116, 6); }, pal::GOLD, 0.3);
    part(cr, band(160, 26, 4), pal::GOLD, 0.3);
    for (double dx = -90; dx <= 90; dx += 30)
        button(cr, X + dx, 176 + std::fabs(dx) * -0.05, 4.5, pal::CREAM);
}

void graduation(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto base = dome(110, 188, -10);
    part(cr, base, hex(0x30344C), 0.2);
    auto board = poly({{X - 140, 96}, {X, 60}, {X + 140, 96}, {X, 132}});
    part(cr, board, hex(0x3A3F58), 0.35);
    button(cr, X, 96, 8, pal::GOLD);
    strokeInk(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, X, 96);
            cairo_curve_to(c, X + 60, 98, X + 100, 110, X + 108, 150);
        },
        6, pal::GOLD);
    // Centred on X + 108, where the cord ends. It begins at 146, 4 above the cord's end, so no gap
    // shows.
    part(
        cr,
        [](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + 100, 146);
            cairo_line_to(c, X + 116, 146);
            cairo_line_to(c, X + 122, 188);
            cairo_line_to(c, X + 94, 188);
            cairo_close_path(c);
        },
        pal::YELLOW);
}

void propeller(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto cap = dome(72, 192, 8);
    const Rgb colours[] = {pal::RED, pal::YELLOW, pal::GREEN, pal::BLUE};
    Look base{pal::RED};
    // Shades the whole cap in red first, because the coloured wedges do not reach all of it. At y
    // = 80 they extend only about 23 to each side of the middle.
    shadeShape(cr, cap, base);
    cairo_save(cr);
    cairo_new_path(cr);
    cap(cr);
    cairo_clip(cr);
    for (int i = 0; i < 4; ++i) {
        cairo_new_path(cr);
        // Every wedge starts at (X, 60), above the cap's top at 72, and takes the next 110 along y
        // = 250. Together they run from X - 220 to X + 220, wider than the cap, and the clip trims
        // them.
        cairo_move_to(cr, X, 60);
        cairo_line_to(cr, X - 220 + 110 * i, 250);
        cairo_line_to(cr, X - 110 + 110 * i, 250);
        cairo_close_path(cr);
        setColor(cr, colours[i], 0.9);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Inked after the restore, since the clip would cut away the outer half of the line.
    strokeInk(cr, cap, LINE);
    part(
        cr, [](cairo_t* c) { roundRectPath(c, X - 5, 40, 10, 36, 3); }, pal::SLATE);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X - 48, 36, 46, 12); }, pal::YELLOW, 0.4);
    part(
        cr, [](cairo_t* c) { ellipsePath(c, X + 48, 36, 46, 12); }, pal::RED, 0.4);
    button(cr, X, 36, 9, pal::BLUE);
}

void jester(Canvas& cv) {
    cairo_t* cr = cv.cr();
    auto lobe = [](double side, double tipX, double tipY) {
        return [=](cairo_t* c) {
            cairo_new_sub_path(c);
            cairo_move_to(c, X + side * 20, 160);
            cairo_curve_to(c, X + side * 10, 90, tipX - side * 40, tipY + 20, tipX, tipY);
            cairo_curve_to(c, tipX - side * 10, tipY + 60, X + side * 110, 120, X + side * 112, 170);
            cairo_close_path(c);
        };
    };
    part(cr, lobe(-1, X - 120, 80), pal::PURPLE, 0.25);
    part(cr, lobe(1, X + 120, 80), pal::YELLOW, 0.25);
    // Covers the inner ends of both lobes, which start 20 from the centre, inside its half width
    // of 46.
    auto middle = poly({{X - 46, 170}, {X, 40}, {X + 46, 170}});
    part(cr, middle, pal::RED, 0.25);
    part(cr, band(160, 34, 10), pal::GREEN);
    for (double dx = -96; dx <= 96; dx += 48)
        part(
            cr, [=](cairo_t* c) { starPath(c, X + dx, 193, 14, 7, 4, 0, 0.1); }, pal::YELLOW, 0.4);
    // The bells repeat the tips given to the two lobes and the middle point; move a tip and its
    // bell has to move too.
    for (auto tip : {std::pair<double, double>{X - 120, 80}, {X, 40}, {X + 120, 80}}) {
        part(
            cr, [=](cairo_t* c) { ellipsePath(c, tip.first, tip.second, 15, 15); }, pal::GOLD, 0.6);
        inkLine(cr, {{tip.first - 8, tip.second + 4}, {tip.first + 8, tip.second + 4}}, 3);
    }
}

void wreath(Canvas& cv) {
    cairo_t* cr = cv.cr();
    // Leaves first, then flowers along the arc over the head.
    for (int i = 0; i <= 8; ++i) {
        // Sweeps from PI to 2 PI, the upper half of an ellipse since y grows downwards. Leaf 0 is
        // at (X - 116, B + 20), leaf 4 on top at (X, B - 40) and leaf 8 at (X + 116, B + 20).
        double a = PI + PI * i / 8;
        double x = X + std::cos(a) * 116, y = B + 20 + std::sin(a) * 60;
        // a + PI / 2 is roughly the direction along the arc; the alternating 0.5 tilts
        // neighbouring leaves to opposite sides of it.
        leaf(cv, x, y, 42, a + PI / 2 + (i % 2 ? 0.5 : -0.5), i % 2 ? pal::GREEN : pal::LEAF_GREEN, false);
    }
    const Rgb petals[] = {pal::PINK, pal::YELLOW, pal::SNOW, pal::PURPLE, pal::RED};
    for (int i = 0; i < 7; ++i) {
        // The half step keeps the flowers off the arc's two ends and puts the fourth, i = 3,
        // exactly at the top.
        double a = PI + PI * (i + 0.5) / 7;
        double x = X + std::cos(a) * 110, y = B + 16 + std::sin(a) * 56;
        flower(cr, x, y, 24, petals[i % 5], i % 2 ? pal::ORANGE : pal::GOLD);
    }
}

}  // namespace

// The painters have internal linkage, so a new hat can be reached from elsewhere only once it is
// listed here.
WornCategory wornHats() {
    return {"hat",
            HAT_W,
            HAT_H,
            {{topHat},
             {beanie},
             {crown},
             {bucket},
             {santa},
             {cowboy},
             {witch},
             {beret},
             {partyCone},
             {flowerPot},
             {bowler},
             {cap},
             {chef},
             {pirate},
             {viking},
             {graduation},
             {propeller},
             {jester},
             {wreath}}};
}

}  // namespace assetgen
