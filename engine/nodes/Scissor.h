#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class GLView;
class Renderer;

/// Screen-space clipping for layers: a rectangle in design points becomes a rectangle of frame pixels
/// through the GL view's scale factors and viewport origin.
class Scissor {
public:
    /// x' = scaleX · x + viewport x, y' = scaleY · y + viewport y, width' = scaleX · width,
    /// height' = scaleY · height; kept as floats so that a stored rectangle can be reused unchanged.
    static Rect pixelRect(const Rect& designRect, const GLView& view);
    /// Turns the scissor test on with the rectangle, each value truncated to an integer.
    static void enable(Renderer& renderer, const Rect& pixelRect);
    static void disable(Renderer& renderer);
};

}  // namespace engine
