// The face decorations: eyes with their blink frames, noses and mouths. Eyes are drawn as the
// snowman's right eye (the one on the left of the screen); the scene mirrors them on the other side,
// so their shine and lashes sit on the outer, left side.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DecorationArt.h"
#include "DecorationCatalogue.h"

namespace assetgen {

namespace {

using namespace deco;

// Draws the parts of a face with cairo and adds them to the asset list as pictures. Three tables
// hold the eyes, noses and mouths, and an entry's place in its table becomes its number, so the
// order of the entries is part of the output. An eye is written once in its open state; `drawEye`
// then derives the half-closed and closed frames by rendering that open eye on a scratch canvas,
// measuring it and laying a lid across it. Noses and mouths are single still drawings in fixed
// pixel coordinates that fit the canvas size given beside them in the table.
constexpr Rgb COAL = hex(0x2B2D3C);
constexpr Rgb PURPLE_LID = hex(0xB9A5E8);

// ---------------------------------------------------------------------------------------------------
// Eyes. Each draws itself into a square canvas of side s; `open` is 1, 0.5 or 0 only for eyes that
// blink in their own way, the others are closed by `drawBlink`.

struct Eye {
    // Side of the square canvas in pixels; `drawEye` also hands it to the drawing functions as
    // `s`, so the whole eye scales with it.
    int size;
    void (*draw)(cairo_t* cr, double s, double open);
    bool ownBlink = false;                             // draws its own half-closed and closed looks
    bool lashes = false;                               // a closed lid keeps the lashes
    void (*overlay)(cairo_t* cr, double s) = nullptr;  // drawn over every frame, never closed
};

// Ink width shared by the eye outlines and the lid in `drawEye`, so both look drawn with one pen.
// The floor of 2.5 applies only below a size of about 38; at the sizes used here the width is
// proportional, for example 50 gives 3.25.
double eyeLine(double s) { return std::max(2.5, s * 0.065); }

// The unnamed last parameter is the open amount. It can be ignored here because `drawEye` passes
// something other than 1 only to eyes marked `ownBlink`.
void eyeCoal(cairo_t* cr, double s, double) {
    Points p = blobPoints(s / 2, s / 2, s * 0.4, s * 0.37, 11, 0.13, 71);
    Look l{COAL};
    l.outline = eyeLine(s);
    l.light = 0.3;
    l.gloss = 0.5;
    paintShape(cr, smooth(p), l);
    // A pale chipped facet on the upper left, the side that has to carry the light.
    flat(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, s * 0.3, s * 0.34);
            cairo_line_to(c, s * 0.44, s * 0.26);
            cairo_line_to(c, s * 0.42, s * 0.4);
            cairo_close_path(c);
        },
        hex(0x8C93B0), 0.8);
}

void eyeCartoon(cairo_t* cr, double s, double) {
    part(cr, ellipse(s / 2, s / 2, s * 0.34, s * 0.43), pal::WHITE, eyeLine(s), 0.2);
    // The pupil sits a little right of and below the middle, so the eye looks inwards, towards the
    // nose; the shine stays up and to the left of the pupil's centre.
    flat(cr, ellipse(s * 0.53, s * 0.56, s * 0.2, s * 0.26), COAL);
    shine(cr, s * 0.46, s * 0.46, s * 0.07, s * 0.08, 1.0);
}

void eyeStar(cairo_t* cr, double s, double) {
    part(
        cr, [=](cairo_t* c) { starPath(c, s / 2, s * 0.53, s * 0.46, s * 0.22, 5, 0, 0.22); }, pal::YELLOW,
        eyeLine(s), 0.6);
    flat(cr, circle(s * 0.5, s * 0.55, s * 0.09), COAL);
}

void eyeHeart(cairo_t* cr, double s, double) {
    part(
        cr, [=](cairo_t* c) { heartPath(c, s / 2, s * 0.5, s * 0.88); }, pal::RED, eyeLine(s), 0.7);
}

void eyeSleepy(cairo_t* cr, double s, double) {
    auto ball = circle(s / 2, s / 2, s * 0.4);
    // The ball gets no outline yet. Its ink is stroked at the very end, over the cut edges of the
    // lid.
    part(cr, ball, pal::WHITE, 0, 0.1);
    flat(cr, circle(s * 0.52, s * 0.64, s * 0.17), COAL);
    // The heavy lid: a lilac dome over the top half.
    cairo_save(cr);
    // The clip takes whatever is in the current path, so the path is emptied first. The
    // surrounding save and restore are what lift the clip again.
    cairo_new_path(cr);
    ball(cr);
    cairo_clip(cr);
    // The lid ends at 0.52 s while the pupil starts at 0.64 s - 0.17 s = 0.47 s, so it hides the
    // pupil's top sliver and gives the drowsy look. Painting it before the pupil would lose that.
    part(cr, rrect(0, 0, s, s * 0.52, 0), PURPLE_LID, 0, 0.3);
    cairo_restore(cr);
    // The lid's edge runs from 0.1 s to 0.9 s, the full width of a ball of radius 0.4 s around the
    // middle.
    strokeInk(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, s * 0.1, s * 0.52);
            cairo_line_to(c, s * 0.9, s * 0.52);
        },
        eyeLine(s));
    strokeInk(cr, ball, eyeLine(s));
}

void eyeButton(cairo_t* cr, double s, double) {
    part(cr, circle(s / 2, s / 2, s * 0.42), pal::BLUE, eyeLine(s), 0.4);
    strokeInk(cr, circle(s / 2, s / 2, s * 0.3), s * 0.035, darker(pal::BLUE, 0.45), 0.8);
    // Four thread holes: `i % 2` picks the column and `i / 2` the row, so 0 to 3 give upper left,
    // upper right, lower left and lower right.
    for (int i = 0; i < 4; ++i)
        flat(cr, circle(s / 2 + (i % 2 ? 1 : -1) * s * 0.09, s / 2 + (i / 2 ? 1 : -1) * s * 0.09, s * 0.05),
             darker(pal::BLUE, 0.6));
}

void eyeLashes(cairo_t* cr, double s, double) {
    // One outline serves three times: as the white fill, as the clip for the iris and as the final
    // ink line. Keeping it in one lambda keeps the three in register.
    auto almond = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, s * 0.16, s * 0.58);
        cairo_curve_to(c, s * 0.3, s * 0.28, s * 0.74, s * 0.26, s * 0.9, s * 0.56);
        cairo_curve_to(c, s * 0.72, s * 0.88, s * 0.3, s * 0.88, s * 0.16, s * 0.58);
        cairo_close_path(c);
    };
    part(cr, almond, pal::WHITE, 0, 0.1);
    // The iris, pupil and shine are clipped to the almond so that none of them can spill onto the
    // lids; the outline follows after the restore, where it is not cut in half by the clip.
    cairo_save(cr);
    cairo_new_path(cr);
    almond(cr);
    cairo_clip(cr);
    Look iris{pal::BROWN_LIGHT};
    iris.outline = 0;
    iris.gloss = 0.5;
    shadeShape(cr, circle(s * 0.54, s * 0.58, s * 0.2), iris);
    flat(cr, circle(s * 0.54, s * 0.58, s * 0.1), COAL);
    shine(cr, s * 0.49, s * 0.52, s * 0.05, s * 0.05, 1.0);
    cairo_restore(cr);
    strokeInk(cr, almond, eyeLine(s));
    // Three lashes curling out towards the outer corner.
    for (int i = 0; i < 3; ++i) {
        // The roots climb along the upper lid: (0.2, 0.47), (0.32, 0.40) and (0.44, 0.33) times s.
        // Each lash ends 0.16 s further left, so at size 60 the first one ends 2.4 pixels from the
        // canvas edge and has little room to grow.
        double x = s * (0.2 + 0.12 * i), y = s * (0.47 - 0.07 * i);
        strokeInk(
            cr,
            [=](cairo_t* c) {
                cairo_move_to(c, x, y);
                cairo_curve_to(c, x - s * 0.05, y - s * 0.08, x - s * 0.12, y - s * 0.1, x - s * 0.16,
                               y - s * 0.08);
            },
            eyeLine(s) * 0.9);
    }
}

void eyeGoogly(cairo_t* cr, double s, double) {
    part(cr, circle(s / 2, s / 2, s * 0.44), pal::WHITE, eyeLine(s), 0.15);
    strokeInk(cr, circle(s / 2, s / 2, s * 0.36), s * 0.03, pal::SNOW_DEEP, 0.9);
    // The pupil rests low and to the right, as if it had rolled there; it stays inside the faint
    // inner ring of radius 0.36 s.
    flat(cr, circle(s * 0.58, s * 0.66, s * 0.15), COAL);
    shine(cr, s * 0.54, s * 0.62, s * 0.045, s * 0.045, 1.0);
    shine(cr, s * 0.3, s * 0.3, s * 0.1, s * 0.06, 0.9);
}

void eyeSparkly(cairo_t* cr, double s, double) {
    auto oval = ellipse(s / 2, s / 2, s * 0.32, s * 0.44);
    part(cr, oval, COAL, eyeLine(s), 0.0);
    cairo_save(cr);
    cairo_new_path(cr);
    oval(cr);
    cairo_clip(cr);
    // The glow is transparent down to 0.4 s and grows to 0.95 opacity at 0.95 s. The ellipse it
    // fills starts at 0.34 s, above the first stop, where the gradient is still fully clear, so
    // its top edge does not show.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, s * 0.4, 0, s * 0.95);
    cairo_pattern_add_color_stop_rgba(g, 0, pal::TEAL.r, pal::TEAL.g, pal::TEAL.b, 0);
    cairo_pattern_add_color_stop_rgba(g, 1, pal::ICE.r, pal::ICE.g, pal::ICE.b, 0.95);
    cairo_new_path(cr);
    ellipsePath(cr, s / 2, s * 0.62, s * 0.26, s * 0.28);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the pattern once it is the source, so this only gives
    // up the local one; without it the pattern would leak.
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    shine(cr, s * 0.4, s * 0.32, s * 0.11, s * 0.1, 1.0);
    shine(cr, s * 0.6, s * 0.66, s * 0.05, s * 0.05, 0.95);
}

void eyeHappy(cairo_t* cr, double s, double open) {
    // A smiling closed eye: the arch flattens when it blinks.
    double rise = s * 0.3 * (0.15 + 0.85 * open);
    strokeInk(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, s * 0.14, s * 0.5 + rise * 0.45);
            cairo_curve_to(c, s * 0.3, s * 0.5 - rise, s * 0.7, s * 0.5 - rise, s * 0.86,
                           s * 0.5 + rise * 0.45);
        },
        s * 0.15, COAL);
}

void eyeCat(cairo_t* cr, double s, double) {
    // With control points at 0.16 s and 0.84 s the curves themselves reach only about 0.245 s and
    // 0.755 s in the middle.
    auto lemon = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_move_to(c, s * 0.1, s * 0.5);
        cairo_curve_to(c, s * 0.3, s * 0.16, s * 0.7, s * 0.16, s * 0.9, s * 0.5);
        cairo_curve_to(c, s * 0.7, s * 0.84, s * 0.3, s * 0.84, s * 0.1, s * 0.5);
        cairo_close_path(c);
    };
    part(cr, lemon, pal::LEAF_GREEN, eyeLine(s), 0.5);
    // The slit runs from 0.24 s to 0.76 s, just enough to touch the outline at top and bottom;
    // change it together with the lemon's height.
    flat(
        cr,
        [=](cairo_t* c) {
            cairo_move_to(c, s * 0.5, s * 0.24);
            cairo_curve_to(c, s * 0.6, s * 0.4, s * 0.6, s * 0.6, s * 0.5, s * 0.76);
            cairo_curve_to(c, s * 0.4, s * 0.6, s * 0.4, s * 0.4, s * 0.5, s * 0.24);
            cairo_close_path(c);
        },
        COAL);
    shine(cr, s * 0.34, s * 0.4, s * 0.05, s * 0.04, 0.9);
}

void eyeMonocle(cairo_t* cr, double s, double) {
    // The eye is shifted up and left of the middle to leave the lower right free for the chain.
    // Its radius of 0.27 s fits within the ring's inner radius of 0.32 s.
    part(cr, circle(s * 0.46, s * 0.46, s * 0.27), pal::WHITE, eyeLine(s), 0.1);
    flat(cr, circle(s * 0.48, s * 0.49, s * 0.13), pal::NAVY);
    flat(cr, circle(s * 0.48, s * 0.49, s * 0.07), COAL);
    shine(cr, s * 0.43, s * 0.43, s * 0.04, s * 0.04, 1.0);
}

void monocleRing(cairo_t* cr, double s) {
    // A gold chain hanging from the ring, then the ring with a pale glass over the eye.
    for (int i = 0; i < 5; ++i) {
        // The beads go from (0.7, 0.74) to (0.84, 0.94) times s. The squared t makes the chain
        // drop ever more steeply, and the first bead lies under the ring's band, which is painted
        // later and covers the join.
        double t = i / 4.0;
        double x = s * (0.7 + 0.14 * t), y = s * (0.72 + 0.2 * t * t + 0.02);
        part(cr, circle(x, y, s * 0.035), pal::GOLD, s * 0.02, 0.2);
    }
    flat(cr, circle(s * 0.46, s * 0.46, s * 0.33), pal::ICE, 0.25);
    // The inner circle is traced the opposite way round, so under cairo's default winding rule the
    // two cancel in the middle and the glass stays visible through the hole.
    auto ring = [=](cairo_t* c) {
        cairo_new_sub_path(c);
        cairo_arc(c, s * 0.46, s * 0.46, s * 0.38, 0, 2 * PI);
        cairo_close_path(c);
        cairo_new_sub_path(c);
        cairo_arc_negative(c, s * 0.46, s * 0.46, s * 0.32, 2 * PI, 0);
        cairo_close_path(c);
    };
    part(cr, ring, pal::GOLD, s * 0.04, 0.5);
}

void eyeSpiral(cairo_t* cr, double s, double) {
    part(cr, circle(s / 2, s / 2, s * 0.42), pal::WHITE, eyeLine(s), 0.1);
    strokeInk(
        cr,
        [=](cairo_t* c) {
            // The radius grows in step with the angle. The last point is at 12 radians, just under
            // two turns, with radius 0.336 s, which stays within the ball's 0.42 s.
            for (int i = 0; i <= 60; ++i) {
                double a = i * 0.2;
                double r = s * 0.028 * a;
                double x = s / 2 + std::cos(a) * r, y = s / 2 + std::sin(a) * r;
                if (i == 0)
                    cairo_move_to(c, x, y);
                else
                    cairo_line_to(c, x, y);
            }
        },
        s * 0.06, pal::PURPLE);
}

// Position sets the number in the output names: the first entry is 1. Add new eyes at the end,
// since inserting one renumbers all that follow. The optional values after the function are
// `ownBlink`, `lashes` and `overlay`, in that order.
const Eye EYES[] = {
    {50, eyeCoal},
    {52, eyeCartoon},
    {56, eyeStar},
    {54, eyeHeart},
    {52, eyeSleepy},
    {50, eyeButton},
    {60, eyeLashes, false, true},
    {56, eyeGoogly},
    {54, eyeSparkly},
    {52, eyeHappy, true},
    {54, eyeCat},
    {64, eyeMonocle, false, false, monocleRing},
    {54, eyeSpiral},
};

// The row span of the pixels an eye covers at row y, or (-1, -1).
std::pair<int, int> coveredSpan(Canvas& c, int y) {
    // Cairo may still hold back drawing; the flush makes the pixel memory current before it is
    // read directly.
    cairo_surface_flush(c.surface());
    const unsigned char* data = cairo_image_surface_get_data(c.surface());
    // Rows are `stride` bytes apart, which may be more than four times the width. Within a pixel
    // the fourth byte is read as the opacity, where cairo's ARGB32 format keeps it on
    // little-endian machines.
    int stride = cairo_image_surface_get_stride(c.surface());
    int left = -1, right = -1;
    if (y < 0 || y >= c.height()) return {left, right};
    for (int x = 0; x < c.width(); ++x)
        if (data[static_cast<size_t>(y) * stride + x * 4 + 3] > 128) {
            // `left` is set once and `right` is overwritten by each later hit, so holes inside the
            // eye do not split the span. Pixels at half opacity or less are skipped, which leaves
            // out the faint rim of antialiasing.
            if (left < 0) left = x;
            right = x;
        }
    return {left, right};
}

// frame 0 open, 1 half closed, 2 closed.
void drawEye(Canvas& c, const Eye& e, int frame) {
    cairo_t* cr = c.cr();
    double s = e.size;
    // An eye with its own blink gets 1, 0.5 or 0 for frames 0, 1 and 2. For the others only frame
    // 0 comes this way, with 1.
    if (frame == 0 || e.ownBlink) {
        e.draw(cr, s, 1.0 - 0.5 * frame);
    } else {
        // The open eye goes to a canvas of its own, both to be measured and to lend its lower half
        // to frame 1. The overlay is left out, so a monocle cannot widen the lid.
        Canvas open(e.size, e.size);
        e.draw(open.cr(), s, 1.0);
        // Rows the eye covers, to put the lid across its real width.
        int top = -1, bottom = -1;
        // Finds the first and last covered rows. The lid needs an eye with solid pixels, both
        // somewhere and in the row measured below; otherwise the span comes back as (-1, -1) and
        // the lid has no width.
        for (int y = 0; y < e.size; ++y)
            if (coveredSpan(open, y).first >= 0) {
                if (top < 0) top = y;
                bottom = y;
            }
        double lw = eyeLine(s);
        // With rows 4 to 48 covered, the lid lies at 26 when half closed and at 29.52 when closed,
        // where row 29 is measured. The closed lid sits lower because the upper lid does the
        // moving.
        double lidY = frame == 1 ? top + (bottom - top) * 0.5 : top + (bottom - top) * 0.58;
        auto span = coveredSpan(open, static_cast<int>(lidY));
        // The ends are drawn in by 0.3 of a line width from the outermost pixels, since the stroke
        // has a thickness of its own.
        double x1 = span.first + lw * 0.3, x2 = span.second - lw * 0.3;
        // Both control points hang by `sag`, so the curve dips by three quarters of it: 7.5% of
        // the width when half closed, 16.5% when closed.
        double sag = (x2 - x1) * (frame == 1 ? 0.1 : 0.22);
        // The curve runs left to right and is left open, because it is used both as a stroke and
        // as the top edge of the clip below, which carries on from its right end.
        auto lid = [=](cairo_t* k) {
            cairo_move_to(k, x1, lidY);
            cairo_curve_to(k, x1 + (x2 - x1) * 0.3, lidY + sag, x1 + (x2 - x1) * 0.7, lidY + sag, x2, lidY);
        };
        if (frame == 1) {
            // The lower half of the open eye stays; the lid's edge crosses it.
            cairo_save(cr);
            cairo_new_path(cr);
            lid(cr);
            // From the lid's right end the path goes round the two bottom corners and closes, so
            // only what lies below the lid is copied. Above it nothing is painted and the canvas
            // stays transparent.
            cairo_line_to(cr, s, s);
            cairo_line_to(cr, 0, s);
            cairo_close_path(cr);
            cairo_clip(cr);
            cairo_set_source_surface(cr, open.surface(), 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // Stroked after the restore so that the clip does not cut away the line's upper half. For
        // frame 2 this line stands in for the whole eye, apart from lashes and overlay.
        strokeInk(cr, lid, lw * (frame == 1 ? 1.1 : 1.3), COAL);
        if (e.lashes)
            for (int i = 0; i < 3; ++i) {
                // Roots at 0.08, 0.22 and 0.36 of the width keep the lashes on the outer side.
                // 3t(1 - t) is the lid curve's own dip at t; the extra 1.3 sets the roots slightly
                // below the line's middle. Here the lashes point down and out, whereas on the open
                // eye they point up.
                double t = 0.08 + 0.14 * i;
                double x = x1 + (x2 - x1) * t, y = lidY + sag * 3 * t * (1 - t) * 1.3;
                line(cr, x, y, x - s * 0.1, y + s * 0.08, lw * 0.8, COAL);
            }
    }
    // Comes last in each frame, so the monocle lies over the lid as well as over the open eye.
    if (e.overlay) e.overlay(cr, s);
}

// ---------------------------------------------------------------------------------------------------
// Noses.

void carrot(cairo_t* cr, double x1, double y1, double x2, double y2, double r, double bend, Rgb color) {
    // The root at (x1, y1) has radius `r` and the tip 0.16 of it. The two points must differ,
    // because the length divides below.
    Points body = taper(x1, y1, x2, y2, r, r * 0.16, bend);
    auto shape = smooth(body);
    part(cr, shape, color, 3.5, 0.3);
    // Ridges across the root.
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
    double nx = -dy / len, ny = dx / len;
    for (int i = 0; i < 4; ++i) {
        double t = 0.2 + 0.18 * i;
        // A parabola that is 0 at both ends and `bend * len` halfway. It moves the ridges with the
        // bent body, so they need the same `bend` that went into `taper`.
        double off = bend * len * 4 * t * (1 - t);
        double px = x1 + dx * t + nx * off, py = y1 + dy * t + ny * off;
        double w = r * (1 - t) * (i % 2 ? 0.6 : 0.9);
        double side = i % 2 ? -1 : 1;
        line(cr, px + side * nx * w * 1.2, py + side * ny * w * 1.2, px + side * nx * w * 0.1 - dx / len * 3,
             py + side * ny * w * 0.1 - dy / len * 3, 2.6, darker(color, 0.35), 0.75);
    }
    cairo_restore(cr);
}

// The arguments are root, tip, root radius and bend, in pixels of the canvas listed in `NOSES`; a
// longer nose needs a wider canvas there too.
void noseCarrot(Canvas& c) { carrot(c.cr(), 14, 27, 90, 33, 16, 0.02, pal::ORANGE); }
void noseStubby(Canvas& c) { carrot(c.cr(), 16, 24, 60, 42, 17, 0.0, pal::ORANGE); }
void noseCrooked(Canvas& c) { carrot(c.cr(), 14, 22, 92, 40, 14, -0.16, pal::ORANGE); }
void noseLong(Canvas& c) { carrot(c.cr(), 12, 26, 124, 30, 13, 0.01, hex(0xF58A2E)); }

void noseCarrotEnd(Canvas& c) {
    // A carrot pointing straight out of the face: its round end with the rings of the root.
    cairo_t* cr = c.cr();
    part(cr, circle(32, 32, 25), pal::ORANGE, 3.5, 0.4);
    // The centres step from 32 to 33 to 34 towards the tip, a small shift that makes the flat
    // circles read as a cone seen almost head-on.
    for (double r : {17.0, 10.0}) strokeInk(cr, circle(33, 33, r), 2.4, darker(pal::ORANGE, 0.35), 0.65);
    part(cr, circle(34, 34, 4.5), darker(pal::ORANGE, 0.25), 2, 0.3);
}

void noseBall(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, circle(30, 30, 25), pal::RED, 3.5, 0.8);
    shine(c.cr(), 21, 20, 6, 4);
}

void noseButton(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, circle(28, 28, 24), pal::BROWN_LIGHT, 3.5, 0.3);
    strokeInk(cr, circle(28, 28, 17), 2.5, darker(pal::BROWN_LIGHT, 0.4), 0.8);
    flat(cr, circle(22, 28, 3.6), darker(pal::BROWN, 0.3));
    flat(cr, circle(34, 28, 3.6), darker(pal::BROWN, 0.3));
}

void nosePiggy(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, ellipse(36, 29, 31, 24), pal::PINK, 3.5, 0.5);
    for (int s = -1; s <= 1; s += 2)
        part(cr, ellipse(36 + s * 11, 30, 5.5, 8), darker(pal::PINK, 0.45), 2, 0);
}

void nosePineCone(Canvas& c) {
    cairo_t* cr = c.cr();
    auto body = smooth(taper(12, 28, 86, 28, 22, 6, 0.0));
    part(cr, body, pal::BROWN, 3.5, 0.1);
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    // Overlapping scales in staggered rows, each a rounded tip pointing back towards the root.
    for (int row = 0; row < 6; ++row)
        for (int k = -2; k <= 2; ++k) {
            // Rows are 12 pixels apart but scales are 15 wide, so each row overlaps the one before
            // by 3 and leaves its left side, the tip, in view. Odd rows drop by half a step of 11.
            // The grid is larger than the cone and the clip trims it.
            double x = 20 + row * 12, y = 28 + k * 11 + (row % 2) * 5.5;
            part(cr, ellipse(x, y, 7.5, 6), pal::BROWN_LIGHT, 2.2, 0.15);
        }
    cairo_restore(cr);
    // The scales have painted over the inner half of the first outline, so it is stroked again.
    strokeInk(cr, body, 3.5);
}

void noseCherry(Canvas& c) {
    cairo_t* cr = c.cr();
    // The stem is drawn twice along the same curve: 7 wide for the ink, then 3.5 wide in green,
    // leaving 1.75 of ink on each side. Change both curves together. The cherry is painted later
    // and covers the stem's lower end.
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 32, 36);
            cairo_curve_to(k, 34, 22, 40, 12, 50, 6);
        },
        7);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 32, 36);
            cairo_curve_to(k, 34, 22, 40, 12, 50, 6);
        },
        3.5, pal::PINE_DARK);
    part(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 46, 9);
            cairo_curve_to(k, 52, -1, 62, 4, 62, 10);
            cairo_curve_to(k, 56, 16, 50, 14, 46, 9);
            cairo_close_path(k);
        },
        pal::GREEN, 2.5, 0.3);
    part(cr, circle(30, 48, 21), pal::CHERRY, 3.5, 0.8);
    shine(cr, 22, 40, 5, 3.5);
}

void noseStrawberry(Canvas& c) {
    cairo_t* cr = c.cr();
    auto berry = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 32, 66);
        cairo_curve_to(k, 14, 56, 4, 36, 8, 22);
        cairo_curve_to(k, 12, 12, 52, 12, 56, 22);
        cairo_curve_to(k, 60, 36, 50, 56, 32, 66);
        cairo_close_path(k);
    };
    part(cr, berry, pal::RED, 3.5, 0.5);
    Rng rng(9);
    for (int i = 0; i < 14; ++i) {
        double x = 14 + (i % 4) * 11 + (i / 4 % 2) * 5, y = 26 + (i / 4) * 10;
        // The allowed width narrows by 0.3 pixels a side for each pixel down, following the berry.
        // At y = 46 the range is 20 to 44, so 25 and 36 stay while 14 and 47 go. Of the 14 places,
        // 10 get a seed: 4, 3, 2 and 1 per row.
        if (x > 50 - (y - 26) * 0.3 || x < 14 + (y - 26) * 0.3) continue;
        flat(cr, ellipse(x + rng.range(-1, 1), y, 1.6, 2.4), pal::YELLOW);
    }
    part(
        cr, [](cairo_t* k) { starPath(k, 32, 16, 16, 6, 5, PI, 0.3); }, pal::GREEN, 2.5, 0.2);
}

void noseDog(Canvas& c) {
    cairo_t* cr = c.cr();
    auto shape = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 10, 16);
        cairo_curve_to(k, 20, 4, 52, 4, 62, 16);
        cairo_curve_to(k, 66, 30, 48, 48, 36, 48);
        cairo_curve_to(k, 24, 48, 6, 30, 10, 16);
        cairo_close_path(k);
    };
    part(cr, shape, COAL, 3.5, 0.7);
    for (int s = -1; s <= 1; s += 2) flat(cr, ellipse(36 + s * 10, 26, 4, 6), hex(0x14151F));
}

// Canvas size in pixels and the function that fills it. The functions use fixed coordinates, so
// changing `w` or `h` alone crops or pads the picture and does not scale it.
struct Sized {
    int w, h;
    void (*draw)(Canvas&);
};

// Numbered from 1 by position, as with the eyes, so the order must stay stable.
const Sized NOSES[] = {
    {96, 58, noseCarrot},    {70, 58, noseStubby}, {100, 62, noseCrooked},   {132, 52, noseLong},
    {64, 64, noseCarrotEnd}, {60, 60, noseBall},   {56, 56, noseButton},     {72, 58, nosePiggy},
    {96, 56, nosePineCone},  {66, 72, noseCherry}, {64, 70, noseStrawberry}, {72, 54, noseDog},
};

// ---------------------------------------------------------------------------------------------------
// Mouths, all about 120 x 60, centred on the mouth's middle.

// Points along a smile from x1 to x2 at height y that sags by `sag` in the middle.
std::pair<double, double> smileAt(double x1, double x2, double y, double sag, double t) {
    // 4t(1 - t) is 0 at both ends and 1 in the middle. For `dotSmile`, t = 1/6 gives (28, 32.67)
    // and t = 0.5 gives the lowest point, (60, 46).
    return {x1 + (x2 - x1) * t, y + sag * 4 * t * (1 - t)};
}

void dotSmile(Canvas& c, bool candy) {
    cairo_t* cr = c.cr();
    const Rgb colors[] = {pal::RED, pal::YELLOW, pal::GREEN, pal::BLUE, pal::PINK, pal::ORANGE, pal::PURPLE};
    for (int i = 0; i < 7; ++i) {
        auto p = smileAt(12, 108, 16, 30, i / 6.0);
        // The two end dots are a pixel smaller, which tapers the smile. The lowest dot reaches 46
        // + 8.5 = 54.5 on a canvas 56 high, leaving just enough for its outline.
        double r = 7.5 + (i == 0 || i == 6 ? 0 : 1.0);
        if (candy) {
            part(cr, circle(p.first, p.second, r), colors[i], 2.8, 0.8);
        } else {
            // The last argument changes with each dot, so the seven lumps are not copies of one
            // another.
            Points blob = blobPoints(p.first, p.second, r, r * 0.9, 9, 0.14, 30 + static_cast<uint64_t>(i));
            Look l{COAL};
            l.outline = 2.6;
            l.gloss = 0.5;
            paintShape(cr, smooth(blob), l);
        }
    }
}
void mouthCoal(Canvas& c) { dotSmile(c, false); }
void mouthCandy(Canvas& c) { dotSmile(c, true); }

void mouthGrin(Canvas& c) {
    cairo_t* cr = c.cr();
    auto shape = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 10, 14);
        cairo_curve_to(k, 40, 22, 80, 22, 110, 14);
        cairo_curve_to(k, 104, 44, 80, 54, 60, 54);
        cairo_curve_to(k, 40, 54, 16, 44, 10, 14);
        cairo_close_path(k);
    };
    part(cr, shape, pal::WHITE, 0, 0.1);
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    // Five gaps at 26.7, 43.4, 60.1, 76.8 and 93.5 split the mouth into six teeth; the clip ends
    // them at the lips.
    for (int i = 1; i < 6; ++i) line(cr, 10 + i * 16.7, 10, 10 + i * 16.7, 60, 2.4, pal::SNOW_DEEP);
    line(cr, 8, 34, 112, 34, 2.4, pal::SNOW_DEEP);
    cairo_restore(cr);
    strokeInk(cr, shape, 3.5);
}

void mouthLaugh(Canvas& c) {
    cairo_t* cr = c.cr();
    auto shape = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 14, 10);
        cairo_curve_to(k, 44, 16, 76, 16, 106, 10);
        cairo_curve_to(k, 104, 48, 80, 62, 60, 62);
        cairo_curve_to(k, 40, 62, 16, 48, 14, 10);
        cairo_close_path(k);
    };
    part(cr, shape, hex(0x7A2436), 0, 0);
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    // The teeth and tongue are plain shapes larger than the opening. The clip gives them the
    // mouth's curve, and the outline stroked afterwards covers the seam.
    part(cr, rrect(0, 0, 120, 24, 0), pal::WHITE, 2.2, 0);
    part(cr, ellipse(62, 60, 26, 15), pal::PINK, 2.4, 0.3);
    cairo_restore(cr);
    strokeInk(cr, shape, 3.5);
}

void mouthTongue(Canvas& c) {
    cairo_t* cr = c.cr();
    auto tongue = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 62, 24);
        cairo_line_to(k, 86, 24);
        cairo_curve_to(k, 88, 44, 84, 56, 74, 56);
        cairo_curve_to(k, 64, 56, 60, 44, 62, 24);
        cairo_close_path(k);
    };
    // Painted before the mouth line, so that the line crosses over the tongue's root and it seems
    // to hang out from behind.
    part(cr, tongue, pal::PINK, 3.2, 0.4);
    line(cr, 74, 30, 74, 44, 2.2, darker(pal::PINK, 0.35));
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 14, 12);
            cairo_curve_to(k, 40, 34, 80, 34, 106, 12);
        },
        5.5, COAL);
}

void mouthSmile(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 16, 18);
            cairo_curve_to(k, 40, 46, 80, 46, 104, 18);
        },
        6, COAL);
    // Short ticks across the two ends of the smile, mirrored about x = 60 like the cheeks below.
    line(cr, 10, 13, 20, 22, 4, COAL);
    line(cr, 110, 13, 100, 22, 4, COAL);
    flat(cr, ellipse(14, 36, 10, 6), pal::PINK, 0.6);
    flat(cr, ellipse(106, 36, 10, 6), pal::PINK, 0.6);
}

void mouthOh(Canvas& c) {
    cairo_t* cr = c.cr();
    part(cr, ellipse(40, 32, 22, 26), hex(0x7A2436), 3.5, 0);
    flat(cr, ellipse(40, 46, 13, 8), pal::PINK);
    shine(cr, 32, 20, 5, 3, 0.5);
}

void mouthBuckTeeth(Canvas& c) {
    cairo_t* cr = c.cr();
    // Both teeth meet at x = 60, the middle of the mouth, and come before the line so that it runs
    // over their upper part.
    part(cr, rrect(47, 22, 13, 18, 3), pal::WHITE, 3, 0);
    part(cr, rrect(60, 22, 13, 18, 3), pal::WHITE, 3, 0);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 14, 12);
            cairo_curve_to(k, 40, 30, 80, 30, 106, 12);
        },
        5.5, COAL);
}

void mouthLips(Canvas& c) {
    cairo_t* cr = c.cr();
    auto lips = [](cairo_t* k) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 16, 30);
        cairo_curve_to(k, 30, 12, 46, 8, 60, 18);
        cairo_curve_to(k, 74, 8, 90, 12, 104, 30);
        cairo_curve_to(k, 86, 54, 34, 54, 16, 30);
        cairo_close_path(k);
    };
    part(cr, lips, pal::RED, 3.5, 0.5);
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 20, 30);
            cairo_curve_to(k, 44, 36, 76, 36, 100, 30);
        },
        3, darker(pal::RED, 0.5));
}

void mouthWavy(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 10, 30);
            for (int i = 0; i < 4; ++i) {
                double x = 10 + i * 25;
                // Half waves of 25 pixels alternate above and below y = 30, peaking at 16.5 and
                // 43.5. The control points lie 8 pixels in from each end, at mirrored heights, so
                // neighbouring pieces join without a kink.
                cairo_curve_to(k, x + 8, i % 2 ? 48 : 12, x + 17, i % 2 ? 48 : 12, x + 25, 30);
            }
        },
        6, COAL);
}

void mouthCat(Canvas& c) {
    cairo_t* cr = c.cr();
    strokeInk(
        cr,
        [](cairo_t* k) {
            cairo_move_to(k, 22, 18);
            cairo_curve_to(k, 24, 42, 56, 42, 60, 22);
            cairo_curve_to(k, 64, 42, 96, 42, 98, 18);
        },
        6, COAL);
    part(cr, ellipse(60, 44, 9, 8), pal::PINK, 3, 0.3);
}

void mouthMoustache(Canvas& c) {
    cairo_t* cr = c.cr();
    // `d` is 1 or -1 and mirrors the x coordinates about 60: the outer point at `d * 46` becomes
    // 106 or 14.
    auto half = [](cairo_t* k, double d) {
        cairo_new_sub_path(k);
        cairo_move_to(k, 60, 18);
        cairo_curve_to(k, 60 + d * 20, 6, 60 + d * 40, 14, 60 + d * 46, 30);
        cairo_curve_to(k, 60 + d * 50, 40, 60 + d * 60, 38, 60 + d * 56, 26);
        cairo_curve_to(k, 60 + d * 62, 42, 60 + d * 44, 50, 60 + d * 34, 40);
        cairo_curve_to(k, 60 + d * 20, 30, 60 + d * 10, 36, 60, 34);
        cairo_close_path(k);
    };
    part(
        cr,
        [&](cairo_t* k) {
            half(k, 1);
            half(k, -1);
        },
        pal::BROWN, 3.5, 0.3);
}

const Sized MOUTHS[] = {
    {120, 56, mouthCoal},   {120, 56, mouthCandy}, {120, 60, mouthGrin}, {120, 66, mouthLaugh},
    {120, 62, mouthTongue}, {120, 50, mouthSmile}, {80, 62, mouthOh},    {120, 46, mouthBuckTeeth},
    {120, 56, mouthLips},   {120, 60, mouthWavy},  {120, 56, mouthCat},  {120, 56, mouthMoustache},
};

}  // namespace

void addFaceDecorations(AssetList& out) {
    int number = 0;
    for (const Eye& eye : EYES) {
        ++number;
        // The drawing callbacks keep this pointer and may run after the function returns, which
        // works because `EYES` has static storage.
        const Eye* e = &eye;
        addDecoration(out, "eye", number, e->size, e->size, [e](Canvas& c) { drawEye(c, *e, 0); });
        char folder[32];
        // Frame files count from 001, so the closed look of eye 7 becomes
        // snow/P006/eye/eye/007/003.png. The folder takes 22 characters of the 32 with three-digit
        // numbers.
        std::snprintf(folder, sizeof folder, "snow/P006/eye/eye/%03d/", number);
        for (int frame = 0; frame < 3; ++frame) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", frame + 1);
            // `e` and `frame` are captured by value, since the loop variables are gone by the time
            // a stored callback draws.
            out.push_back(picture(std::string(folder) + name, e->size, e->size,
                                  [e, frame](Canvas& c) { drawEye(c, *e, frame); }));
        }
    }
    // Numbering starts again at 1 for each kind; the pre-increment below makes the first entry 1.
    number = 0;
    for (const Sized& n : NOSES) addDecoration(out, "nose", ++number, n.w, n.h, n.draw);
    number = 0;
    for (const Sized& m : MOUTHS) addDecoration(out, "mouse", ++number, m.w, m.h, m.draw);
}

}  // namespace assetgen
