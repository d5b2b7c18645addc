#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

/// A category of decorations the snowman wears at a point of its model, as the generator makes them.
struct WornCategory {
    const char* name;
    int count;
    int width, height;  // the canvas every full picture of the category shares
};
const std::vector<WornCategory>& wornCategories();

/// "snow/P006/<c>/<c>/NNN.png", or with `thumb` the "<c>Thumb" folder's.
std::string wornPicture(const char* category, int number, bool thumb = false);

/// The points of one model's layout, read through the layout classes; `loaded` is false when the file
/// does not load or one of the five points is missing.
struct ModelPoints {
    bool loaded = false;
    engine::Vec2 hat, scarf, colth, handLeft, handRight;
};
ModelPoints loadModelPoints(int model);

// The decoration scene's arm anchors: the left arm turns about its shoulder pixel, the right arm is
// the same picture mirrored about another point.
constexpr float LEFT_ARM_ANCHOR_X = 0.892f, LEFT_ARM_ANCHOR_Y = 0.16064256f;
constexpr float RIGHT_ARM_ANCHOR_X = 0.344f, RIGHT_ARM_ANCHOR_Y = 0.14457831f;
