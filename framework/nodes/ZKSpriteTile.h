#pragma once

#include "framework/nodes/ZKSprite.h"

/// A sprite whose picture repeats when its texture rectangle is larger than the picture. Repeating
/// needs a picture whose sides are powers of two (OpenGL ES 2); any other picture is shown once,
/// its edge pixels stretched over the rest of the rectangle, and a line is logged.
class ZKSpriteTile : public ZKSprite {
public:
    /// Null when the file cannot be loaded. `rect` is in the picture's pixels.
    static ZKSpriteTile* create(const char* file, const engine::Rect& rect);

    /// Whether a texture of this size can repeat under OpenGL ES 2.
    static bool canRepeat(int pixelsWide, int pixelsHigh);
};
