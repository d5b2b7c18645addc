#pragma once

// What the recipes of the worn decorations share: the canvas of each category, where on it the piece
// meets the snowman, and the few drawing steps every piece repeats.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Paint.h"

namespace assetgen {

/// One worn piece: its recipe draws it on the category's canvas, `pair` draws a thumbnail of two.
struct WornPiece {
    std::function<void(Canvas&)> draw;
    bool pair = false;
};

/// A category of worn pieces: every full picture of it shares one canvas, so a piece put on the model's
/// point lines up with the snowman however it is drawn.
struct WornCategory {
    std::string name;  // the folder name the decoration scene builds its paths from
    int width, height;
    std::vector<WornPiece> pieces;
};

WornCategory wornHats();
WornCategory wornScarves();
WornCategory wornArms();
WornCategory wornClothes();

// Geometry the pieces are drawn to, in canvas pixels (y down). The models' layouts put each canvas
// centre on the matching point of the smooth snowman, whose head and neck all four models share.
namespace worn {
constexpr double LINE = 4.5;  // the ink line of every piece, as wide as the mittens'
constexpr int HAT_W = 300, HAT_H = 240;
constexpr double HAT_BRIM_Y = 190;  // a brim resting on the head, 40 px below its top
constexpr double HEAD_CX = 150, HEAD_CY = 274, HEAD_RX = 130, HEAD_RY = 124;  // the head under the hat
constexpr int SCARF_W = 360, SCARF_H = 260;
constexpr double NECK_X = 180, NECK_Y = 80;  // where the band of a scarf crosses the neck
constexpr int CLOTH_W = 380, CLOTH_H = 360;
constexpr double CHEST_X = 190, CHEST_TOP = 40;  // clothes start just below the neck
constexpr int ARM_W = 250, ARM_H = 249;
constexpr double SHOULDER_X = 223, SHOULDER_Y = 209;  // 40 px above the bottom edge
}  // namespace worn

/// paintShape with the pieces' ink line and a little gloss.
void part(cairo_t* cr, const PathFn& path, Rgb fill, double gloss = 0.15);
/// Parallel stripes of `color` across the inside of `clip`, `angle` radians from horizontal.
void stripes(cairo_t* cr, const PathFn& clip, Rgb color, double spacing, double width, double angle,
             double alpha = 1.0);
/// A grid of dots of `color` inside `clip`, every other row shifted by half a step.
void dots(cairo_t* cr, const PathFn& clip, Rgb color, double step, double radius);
/// Rows of small V stitches inside `clip`, the look of knitted wool.
void knit(cairo_t* cr, const PathFn& clip, Rgb color, double step);
/// A round button with two holes.
void button(cairo_t* cr, double x, double y, double r, Rgb color);
/// A fluffy wool ball.
void pompom(cairo_t* cr, double x, double y, double r, Rgb color, uint64_t seed);
/// A simple five-petal flower.
void flower(cairo_t* cr, double x, double y, double r, Rgb petals, Rgb middle);
/// A straight or bent stroke of ink, for folds, seams and strings.
void inkLine(cairo_t* cr, const Points& points, double width, Rgb color = pal::INK, double alpha = 1.0);

}  // namespace assetgen
