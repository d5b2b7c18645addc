// The building scene's pictures: the landscape, the trash can (back and front), the sticks and leaves,
// the shovel empty and loaded, the shadow, the rough head and the hand prompts.

#include <cmath>

#include "Kit.h"
#include "Recipes.h"
#include "SnowmanGeometry.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;

// The can's front and back halves are drawn from one geometry so they meet exactly.
// 202 x 411: the code centres the can's acceptance rectangle on (101, 205.5), the middle of this size.
constexpr double CAN_W = 202, CAN_H = 411;
constexpr double CAN_CX = CAN_W / 2;
// The rim is the band between the lip and mouth ellipses: 94 - 78 = 16 wide at the sides, 26 - 17
// = 9 at the top and bottom.
constexpr double LIP_Y = 46, LIP_RX = 94, LIP_RY = 26;
constexpr double MOUTH_RX = 78, MOUTH_RY = 17;
// At its top the body is 86 wide each side of the centre, between the mouth's 78 and the lip's 94.
// Its upper edge therefore lies under the rim band, and the rim overhangs it by 8. Keep that order
// if these numbers change, or a gap opens between rim and body.
constexpr double BODY_TOP_HALF = 86, BODY_BOTTOM_HALF = 72, BODY_BOTTOM = 398;
const Rgb CAN_GREEN = hex(0x3FA66B);

// Goes along the outer ellipse from a0 to a1, then back along the mouth from a1 to a0, so the two
// arcs enclose a band. Cairo's y axis points down, so angles 0 to PI trace the lower half.
// Restoring undoes the scale but keeps the path points, so an outline stroked later has an even
// width.
void lipRing(cairo_t* c, bool front) {
    // Half of the thick rolled rim: the lower half faces us, the upper half is behind the opening.
    double a0 = front ? 0 : PI, a1 = front ? PI : 2 * PI;
    cairo_new_sub_path(c);
    cairo_save(c);
    cairo_translate(c, CAN_CX, LIP_Y);
    cairo_scale(c, LIP_RX, LIP_RY);
    cairo_arc(c, 0, 0, 1, a0, a1);
    cairo_restore(c);
    cairo_save(c);
    cairo_translate(c, CAN_CX, LIP_Y);
    cairo_scale(c, MOUTH_RX, MOUTH_RY);
    cairo_arc_negative(c, 0, 0, 1, a1, a0);
    cairo_restore(c);
    cairo_close_path(c);
}

// The arc runs backwards from PI to 0, which takes it through the lower side: the top edge sags to
// 46 + 26 * 0.85 = 68.1 at the centre, inside the front rim's band of 63 to 72. The sides then
// taper to the rounded base, which ends at BODY_BOTTOM + 8 = 406, within the 411 high picture.
void canBody(cairo_t* c) {
    cairo_new_sub_path(c);
    cairo_move_to(c, CAN_CX - BODY_TOP_HALF, LIP_Y);
    cairo_save(c);
    cairo_translate(c, CAN_CX, LIP_Y);
    cairo_scale(c, BODY_TOP_HALF, LIP_RY * 0.85);
    cairo_arc_negative(c, 0, 0, 1, PI, 0);
    cairo_restore(c);
    cairo_line_to(c, CAN_CX + BODY_BOTTOM_HALF, BODY_BOTTOM - 10);
    cairo_curve_to(c, CAN_CX + BODY_BOTTOM_HALF, BODY_BOTTOM + 4, CAN_CX + BODY_BOTTOM_HALF * 0.6,
                   BODY_BOTTOM + 8, CAN_CX, BODY_BOTTOM + 8);
    cairo_curve_to(c, CAN_CX - BODY_BOTTOM_HALF * 0.6, BODY_BOTTOM + 8, CAN_CX - BODY_BOTTOM_HALF,
                   BODY_BOTTOM + 4, CAN_CX - BODY_BOTTOM_HALF, BODY_BOTTOM - 10);
    cairo_close_path(c);
}

// Paints only the dark opening and the far half of the rim. The near half and the body belong to
// drawCanFront, so anything drawn between the two pictures looks as if it were inside the can. The
// opening goes first so the rim overlaps its upper edge.
void drawCanBack(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    auto mouth = [](cairo_t* c) { ellipsePath(c, CAN_CX, LIP_Y, MOUTH_RX, MOUTH_RY); };
    cairo_new_path(cr);
    mouth(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, LIP_Y - MOUTH_RY, 0, LIP_Y + MOUTH_RY);
    Rgb deep = darker(CAN_GREEN, 0.7), wall = darker(CAN_GREEN, 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, wall.r, wall.g, wall.b);
    cairo_pattern_add_color_stop_rgb(g, 1, deep.r, deep.g, deep.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    Look rim{lighter(CAN_GREEN, 0.15)};
    rim.outline = 5;
    rim.rim = 0.15;
    paintShape(
        cr, [](cairo_t* c) { lipRing(c, false); }, rim);
}

// Works from back to front: ground shadow, grips, body, ribs, badge, body outline and last the
// near half of the rim, which hides the body's top edge.
void drawCanFront(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    dropShadow(
        canvas, [](cairo_t* c) { ellipsePath(c, CAN_CX, BODY_BOTTOM + 2, BODY_BOTTOM_HALF * 1.15, 9); }, 0, 0,
        6, 0.35);
    // Side grips, so it reads as a bin one can carry.
    Look grip{darker(CAN_GREEN, 0.15)};
    grip.outline = 4;
    // The grips sit 90 from the centre, while the body at their upper end is about 84 wide each
    // side. Painting them before the body lets it cover their inner edge, so they look attached.
    for (int s = -1; s <= 1; s += 2) {
        double x = CAN_CX + s * 90;
        paintShape(
            cr, [=](cairo_t* c) { capsulePath(c, x, 100, x + s * 2, 142, 8); }, grip);
    }
    Look tin{CAN_GREEN};
    // No outline yet: the ribs and the badge still go on top, and strokeInk adds the ink after
    // them.
    tin.outline = 0;
    tin.light = 0.3;
    tin.gloss = 0.25;
    shadeShape(cr, canBody, tin);
    // Raised ribs run down the can; each gets a lit edge and a shaded edge.
    cairo_save(cr);
    cairo_new_path(cr);
    canBody(cr);
    // The clip keeps the rib strokes inside the body. It lasts until the restore, and the badge is
    // painted after that.
    cairo_clip(cr);
    for (int i = -2; i <= 2; ++i) {
        // The same fraction f of the half-width is used at top and bottom, so the ribs lean
        // inwards with the taper. For i = 2, f is 0.77 and the rib runs from x = 167 at the top to
        // x = 156 at the bottom.
        double f = i / 2.6;
        double xTop = CAN_CX + f * BODY_TOP_HALF, xBottom = CAN_CX + f * BODY_BOTTOM_HALF;
        cairo_new_path(cr);
        cairo_move_to(cr, xTop - 4, LIP_Y + 30);
        cairo_line_to(cr, xBottom - 4, BODY_BOTTOM - 20);
        cairo_set_line_width(cr, 5);
        setColor(cr, lighter(CAN_GREEN, 0.35), 0.7);
        cairo_stroke(cr);
        cairo_new_path(cr);
        // The light line covers x - 6.5 to x - 1.5 and the dark one x + 0.5 to x + 3.5, so they
        // never overlap and the light seems to come from the left.
        cairo_move_to(cr, xTop + 2, LIP_Y + 30);
        cairo_line_to(cr, xBottom + 2, BODY_BOTTOM - 20);
        cairo_set_line_width(cr, 3);
        setColor(cr, darker(CAN_GREEN, 0.35), 0.6);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // A round white badge with a leaf says "things from the garden go here".
    auto badge = [](cairo_t* c) { ellipsePath(c, CAN_CX, 215, 46, 46); };
    Look plate{pal::SNOW};
    plate.outline = 4;
    plate.rim = 0.25;
    paintShape(cr, badge, plate);
    leaf(canvas, CAN_CX, 215, 60, -0.95, CAN_GREEN, false);
    strokeInk(cr, canBody, 5);
    Look rim{lighter(CAN_GREEN, 0.15)};
    rim.outline = 5;
    rim.rim = 0.2;
    rim.gloss = 0.3;
    paintShape(
        cr, [](cairo_t* c) { lipRing(c, true); }, rim);
}

// Both versions share every step up to the last, where the loaded one gets a heap of snow on the
// blade. Swapping one picture for the other therefore leaves the shovel itself in place.
void drawShovel(Canvas& canvas, bool loaded) {
    cairo_t* cr = canvas.cr();
    const double cx = 90;
    // The shaft runs from y = 48 to 263, long enough to reach under the grip, which ends at 58,
    // and under the blade, which starts near 250. Both are painted later and hide its ends.
    auto shaft = [=](cairo_t* c) { roundRectPath(c, cx - 9, 48, 18, 215, 8); };
    // The second rectangle is the finger hole. It ends at y = 43, above the shaft's top at 48, so
    // the shaft doesn't show through it.
    auto grip = [=](cairo_t* c) {
        roundRectPath(c, cx - 38, 8, 76, 50, 22);
        cairo_new_sub_path(c);
        roundRectPath(c, cx - 24, 19, 48, 24, 11);
    };
    auto collar = [=](cairo_t* c) { roundRectPath(c, cx - 16, 228, 32, 34, 8); };
    auto blade = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, cx - 58, 256);
        cairo_curve_to(c, cx - 20, 246, cx + 20, 246, cx + 58, 256);
        cairo_curve_to(c, cx + 66, 258, cx + 70, 262, cx + 72, 270);
        cairo_line_to(c, cx + 84, 390);
        cairo_curve_to(c, cx + 86, 404, cx + 78, 410, cx + 66, 410);
        cairo_line_to(c, cx - 66, 410);
        cairo_curve_to(c, cx - 78, 410, cx - 86, 404, cx - 84, 390);
        cairo_line_to(c, cx - 72, 270);
        cairo_curve_to(c, cx - 70, 262, cx - 66, 258, cx - 58, 256);
        cairo_close_path(c);
    };
    // One path for the whole silhouette, so the shadow is made in a single step and doesn't add up
    // where the parts overlap. The grip's hole is left out and casts shadow as if solid.
    auto all = [&](cairo_t* c) {
        shaft(c);
        blade(c);
        roundRectPath(c, cx - 38, 8, 76, 50, 22);
    };
    dropShadow(canvas, all, 4, 6, 6, 0.25);
    Look wood{pal::WOOD};
    wood.outline = 4.5;
    wood.gloss = 0.2;
    paintShape(cr, shaft, wood);
    Look plastic{pal::RED};
    plastic.outline = 4.5;
    plastic.gloss = 0.4;
    cairo_save(cr);
    // With the even-odd rule the area inside both rectangles counts as outside, which opens the
    // hole whichever way the two paths turn. The restore puts the former rule back before the
    // blade is painted.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    paintShape(cr, grip, plastic);
    cairo_restore(cr);
    paintShape(cr, blade, plastic);
    // The scoop: a shallow rim along the bottom and two ridges down the middle.
    cairo_save(cr);
    cairo_new_path(cr);
    blade(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 5);
    for (int s = -1; s <= 1; s += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 26, 268);
        cairo_line_to(cr, cx + s * 32, 384);
        setColor(cr, lighter(pal::RED, 0.4), 0.8);
        cairo_stroke(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, cx + s * 26 + 4, 268);
        cairo_line_to(cr, cx + s * 32 + 4, 384);
        setColor(cr, darker(pal::RED, 0.35), 0.5);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        // The next ridge's light line relies on this width; without the reset it would be drawn 3
        // wide instead of 5.
        cairo_set_line_width(cr, 5);
    }
    cairo_new_path(cr);
    // The rim line sits 16 above the blade's lower edge and spans its full width; the clip trims
    // the round line ends at the sides.
    cairo_move_to(cr, cx - 84, 394);
    cairo_line_to(cr, cx + 84, 394);
    cairo_set_line_width(cr, 4);
    setColor(cr, darker(pal::RED, 0.4), 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
    Look metal{pal::SLATE};
    metal.outline = 4;
    metal.gloss = 0.4;
    // Painted after the blade, so it covers the joint where the shaft enters.
    paintShape(cr, collar, metal);
    if (loaded) {
        Points heap = blobPoints(cx, 306, 84, 64, 34, 0.09, 77);
        // Flattens the underside of the heap. y grows downwards, so the minimum lifts points lower
        // than 366 up to that line; the blob, centred on 306 with a radius of 64, would otherwise
        // reach about 370.
        for (auto& p : heap) p.second = std::min(p.second, 366.0);
        paintSnow(canvas, heap, 4.5, 6, 78);
    }
}

// Dividing by HEAD_SCALE turns the shared radii into pixels of this picture, and 8 comes off each
// as a margin. The centre is the middle of the canvas because addBuildingPictures sizes it with
// the same HEAD_WIDTH and HEAD_HEIGHT.
void drawHead(Canvas& canvas) {
    Points head = blobPoints(HEAD_WIDTH / 2.0, HEAD_HEIGHT / 2.0, HEAD_RADIUS_X / HEAD_SCALE - 8,
                             HEAD_RADIUS_Y / HEAD_SCALE - 8, 44, 0.035, 31);
    paintSnow(canvas, head, 6, 12, 32);
}

// Painted from the farthest layer to the nearest, and the order matters: each band of land hides
// the straight lower edge of the one behind it. The land shapes start at x = -20 and end at 1130,
// beyond the 1100 wide picture, so their side outlines stay out of view.
void drawBackground(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, H * 0.62);
    cairo_pattern_add_color_stop_rgb(sky, 0, pal::SKY_TOP.r, pal::SKY_TOP.g, pal::SKY_TOP.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, pal::SKY_LOW.r, pal::SKY_LOW.g, pal::SKY_LOW.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // A pale winter sun with a soft halo.
    cairo_pattern_t* halo = cairo_pattern_create_radial(860, 170, 40, 860, 170, 190);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.97, 0.85, 0.8);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.97, 0.85, 0);
    cairo_set_source(cr, halo);
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    Look sun{hex(0xFFE38A)};
    sun.outline = 4;
    sun.ink = mix(pal::INK, pal::SKY_TOP, 0.45);
    sun.gloss = 0.3;
    paintShape(
        cr, [](cairo_t* c) { ellipsePath(c, 860, 170, 58, 58); }, sun);
    cloud(canvas, 190, 150, 260, 5);
    cloud(canvas, 560, 230, 200, 6);
    cloud(canvas, 1010, 300, 180, 7);
    // Far mountains, pale with the distance.
    Rgb farInk = mix(pal::INK, pal::SKY_LOW, 0.55);
    auto mountains = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, 800);
        // Summits and dips alternate, from left to right.
        const double peaks[][2] = {{60, 470},  {170, 540}, {300, 430}, {420, 520},  {540, 455},
                                   {680, 540}, {800, 420}, {930, 515}, {1040, 460}, {1130, 520}};
        double px = -20, py = 560;
        for (auto& p : peaks) {
            // Leaves the previous point level and arrives from 30 to the left and 4 below the new
            // one, which rounds both summits and dips. From (60, 470) to (170, 540) the control
            // points are (115, 470) and (140, 544).
            cairo_curve_to(c, px + (p[0] - px) * 0.5, py, p[0] - 30, p[1] + 4, p[0], p[1]);
            px = p[0];
            py = p[1];
        }
        cairo_line_to(c, 1130, 800);
        cairo_close_path(c);
    };
    Look far{mix(pal::SKY_LOW, pal::SNOW_DEEP, 0.55)};
    far.outline = 3;
    far.ink = farInk;
    far.rim = 0.1;
    paintShape(cr, mountains, far);
    // Snow caps on the peaks.
    const double caps[][2] = {{60, 470}, {300, 430}, {540, 455}, {800, 420}, {1040, 460}};
    for (auto& p : caps) {
        auto cap = [=](cairo_t* c) {
            double x = p[0], y = p[1];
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
    // Rolling hills in the middle distance with a row of firs.
    Rgb midInk = mix(pal::INK, pal::SKY_LOW, 0.3);
    auto hills = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, 700);
        cairo_curve_to(c, 120, 560, 300, 575, 420, 620);
        cairo_curve_to(c, 560, 670, 700, 560, 860, 580);
        cairo_curve_to(c, 980, 595, 1060, 610, 1130, 600);
        cairo_line_to(c, 1130, 760);
        cairo_line_to(c, -20, 760);
        cairo_close_path(c);
    };
    Look hill = snowLook(3);
    hill.ink = midInk;
    paintShape(cr, hills, hill);
    const double firs[][2] = {{
                                  70,
                                  640,
                              },
                              {130, 612},
                              {200, 600},
                              {730, 600},
                              {790, 590},
                              {960, 620},
                              {1040, 625},
                              {1080, 640}};
    // Read in step with firs: entry i of both describes one tree, so a new tree needs an entry in
    // each and a higher loop bound. The gap between x = 200 and 730 keeps the middle of the view
    // open.
    const double heights[] = {120, 150, 110, 130, 165, 140, 115, 95};
    for (int i = 0; i < 8; ++i) pineTree(canvas, firs[i][0], firs[i][1], heights[i], midInk);
    // The snowfield in front, where the snowman is built.
    auto field = [](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, -20, 700);
        cairo_curve_to(c, 200, 640, 380, 690, 560, 676);
        cairo_curve_to(c, 760, 660, 900, 640, 1130, 680);
        cairo_line_to(c, 1130, 1044);
        cairo_line_to(c, -20, 1044);
        cairo_close_path(c);
    };
    cairo_new_path(cr);
    field(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 650, 0, H);
    Rgb top = lighter(pal::SNOW, 0.5), low = mix(pal::SNOW, pal::SNOW_SHADE, 0.8);
    cairo_pattern_add_color_stop_rgb(g, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(g, 1, low.r, low.g, low.b);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    strokeInk(cr, field, 3.5, mix(pal::INK, pal::SNOW_DEEP, 0.25));
    // Soft drifts: shaded swells across the field.
    const double drifts[][3] = {{150, 820, 260}, {640, 780, 300}, {980, 880, 240}, {420, 960, 330}};
    cairo_save(cr);
    cairo_new_path(cr);
    field(cr);
    cairo_clip(cr);
    for (auto& d : drifts) {
        cairo_new_path(cr);
        cairo_move_to(cr, d[0] - d[2] * 0.5, d[1]);
        cairo_curve_to(cr, d[0] - d[2] * 0.2, d[1] - 26, d[0] + d[2] * 0.2, d[1] - 26, d[0] + d[2] * 0.5,
                       d[1]);
        cairo_set_line_width(cr, 4);
        setColor(cr, pal::SNOW_DEEP, 0.55);
        cairo_stroke(cr);
    }
    // The generator starts from a constant rather than the clock, so nothing here varies the
    // texture between runs. The field clip is still active and bounds it as well.
    Rng rng(99);
    snowTexture(cr, field, rng, 0.12, 2.0);
    cairo_restore(cr);
    // A little fence half buried in snow on the left.
    Rgb fenceInk = mix(pal::INK, pal::SNOW_DEEP, 0.1);
    for (int i = 0; i < 5; ++i) {
        double x = 40 + i * 58;
        double base = 716 - i * 3;
        Look wood{pal::WOOD};
        wood.outline = 3.5;
        wood.ink = fenceInk;
        // Four rails join five posts; a fifth would stick out past the last post. Each rail goes
        // before its own left post and before the next one, so both posts cover its ends: the
        // first spans x = 48 to 106, between posts at 40 and 98.
        if (i < 4)
            paintShape(
                cr, [=](cairo_t* c) { roundRectPath(c, x + 8, base - 62, 58, 12, 5); }, wood);
        paintShape(
            cr,
            [=](cairo_t* c) {
                cairo_new_sub_path(c);
                cairo_move_to(c, x - 9, base);
                cairo_line_to(c, x - 9, base - 80);
                cairo_line_to(c, x, base - 92);
                cairo_line_to(c, x + 9, base - 80);
                cairo_line_to(c, x + 9, base);
                cairo_close_path(c);
            },
            wood);
        Look cap = snowLook(3);
        cap.ink = fenceInk;
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, base - 86, 12, 7); }, cap);
        // The mound comes last to hide the post's flat foot, as if it stood in the snow.
        paintShape(
            cr, [=](cairo_t* c) { ellipsePath(c, x, base + 2, 22, 10); }, cap);
    }
    (void)W;
}

}  // namespace

// Each entry joins a file name and a pixel size to the function that draws it. The drawing
// functions use fixed coordinates, so a size can't change alone: the shovel's centre line at 90 is
// half of its 180 width.
void addBuildingPictures(AssetList& out) {
    const std::string dir = "snow/P001/";
    out.push_back(picture(dir + "bg.png", 1100, 1024, drawBackground));
    // Both halves of the can need the same size, so that they line up when laid on one another.
    out.push_back(picture(dir + "can1.png", static_cast<int>(CAN_W), static_cast<int>(CAN_H), drawCanBack));
    out.push_back(picture(dir + "can2.png", static_cast<int>(CAN_W), static_cast<int>(CAN_H), drawCanFront));
    out.push_back(
        picture(dir + "stick1.png", 160, 60, [](Canvas& c) { twig(c, 12, 38, 150, 24, 17, 2, 11); }));
    out.push_back(
        picture(dir + "stick2.png", 150, 60, [](Canvas& c) { twig(c, 140, 40, 12, 22, 15, 1, 12); }));
    out.push_back(
        picture(dir + "leaf1.png", 110, 90, [](Canvas& c) { leaf(c, 58, 46, 78, -0.6, pal::ORANGE, true); }));
    out.push_back(picture(dir + "leaf2.png", 110, 90,
                          [](Canvas& c) { leaf(c, 54, 46, 92, -0.3, hex(0xC47A3A), false); }));
    out.push_back(picture(dir + "shovel.png", 180, 420, [](Canvas& c) { drawShovel(c, false); }));
    out.push_back(picture(dir + "shovel_snow.png", 180, 420, [](Canvas& c) { drawShovel(c, true); }));
    out.push_back(
        picture(dir + "shadow.png", 460, 80, [](Canvas& c) { snowShadow(c, 230, 40, 205, 22, 0.75); }));
    out.push_back(picture(dir + "head.png", HEAD_WIDTH, HEAD_HEIGHT, drawHead));
    // Pointing down and a little to the left, at the shovel it pulls down in the first stage.
    out.push_back(picture(dir + "gloves.png", 120, 120,
                          [](Canvas& c) { pointingGlove(c, 62, 60, 110, PI + 0.3, pal::RED); }));
    // The two mittens differ only in the flag, so they match in size, position and colour.
    out.push_back(
        picture(dir + "handleft.png", 120, 120, [](Canvas& c) { mitten(c, 60, 58, 112, true, pal::RED); }));
    out.push_back(
        picture(dir + "handright.png", 120, 120, [](Canvas& c) { mitten(c, 60, 58, 112, false, pal::RED); }));
    out.push_back(picture(dir + "handtrash.png", 120, 120,
                          [](Canvas& c) { pointingGlove(c, 58, 62, 110, -2.14, pal::RED); }));
}

}  // namespace assetgen
