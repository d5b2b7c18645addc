#pragma once

#include "engine/base/Color.h"
#include "engine/core/Director.h"

namespace engine {

/// Draws a frame into the framebuffer current in the host's context: clears the whole frame (its colour
/// only when the scene's first quad does not hide all of it), shows the design area in the GL view's
/// viewport, visits the scene and flushes.
class GLFrameDrawer : public FrameDrawer {
public:
    void drawFrame(Node* scene) override;

    const Color4F& getClearColor() const { return m_clearColor; }
    void setClearColor(const Color4F& color) { m_clearColor = color; }
    /// Draw calls the last frame took.
    unsigned getLastDrawCalls() const { return m_lastDrawCalls; }

private:
    Color4F m_clearColor{0, 0, 0, 1};
    unsigned m_lastDrawCalls = 0;
};

}  // namespace engine
