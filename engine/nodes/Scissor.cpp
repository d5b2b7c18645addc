/*
 * Converts design-space rectangles to viewport pixels and passes them to the renderer's scissor.
 */
#include "engine/nodes/Scissor.h"

#include "engine/core/GLView.h"
#include "engine/render/Renderer.h"

namespace engine {

// With scale 2 and viewport origin (10, 0), position (5, 5) becomes (20, 10); sizes are scaled but
// not shifted.
Rect Scissor::pixelRect(const Rect& r, const GLView& view) {
    float sx = view.getScaleX(), sy = view.getScaleY();
    const Vec2& origin = view.getViewportRect().origin;
    return Rect(sx * r.origin.x + origin.x, sy * r.origin.y + origin.y, sx * r.size.width,
                sy * r.size.height);
}

// Expects pixels, as from pixelRect; fractions are cut off, so 10.9 becomes 10.
void Scissor::enable(Renderer& renderer, const Rect& p) {
    renderer.enableScissor(static_cast<int>(p.origin.x), static_cast<int>(p.origin.y),
                           static_cast<int>(p.size.width), static_cast<int>(p.size.height));
}

void Scissor::disable(Renderer& renderer) { renderer.disableScissor(); }

}  // namespace engine
