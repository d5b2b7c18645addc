#pragma once

#include "Canvas.h"

namespace assetgen {

// Shared by the model pictures and the head, so the finished head lines up with every smooth snowman.
constexpr int PILE_WIDTH = 440;
constexpr int PILE_HEIGHT = 400;
constexpr int SNOW_HEIGHT = 660;
constexpr double HEAD_ABOVE_GROUND = 490;  // head centre above the bottom edge of the smooth snowman
constexpr double HEAD_RADIUS_X = 130;
constexpr double HEAD_RADIUS_Y = 124;
constexpr double HEAD_SCALE = 0.7;  // the finished head's scale in the building scene
constexpr int HEAD_WIDTH = 400;
constexpr int HEAD_HEIGHT = 380;

/// The smooth snowman of model 0 to 3 as the building scene ends with it, on a PILE_WIDTH x
/// SNOW_HEIGHT canvas.
void drawSmoothSnowman(Canvas& canvas, int model);

}  // namespace assetgen
