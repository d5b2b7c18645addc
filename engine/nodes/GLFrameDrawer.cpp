/*
 * Draws one frame through the shared Renderer: counter and scissor are reset, the view is set and
 * the frame cleared, then the scene is visited and flushed.
 */
#include "engine/nodes/GLFrameDrawer.h"

#include "engine/core/GLView.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"

namespace engine {

void GLFrameDrawer::drawFrame(Node* scene) {
    Renderer& renderer = Renderer::getInstance();
    GLView* view = Director::getInstance().getOpenGLView();
    renderer.resetDrawCalls();
    renderer.disableScissor();
    if (view) {
        const Size& design = view->getDesignResolutionSize();
        renderer.setView(view->getViewportRect(), Rect(0, 0, design.width, design.height));
        const Size& frame = view->getFrameSize();
        renderer.clearFrame(m_clearColor, static_cast<int>(frame.width), static_cast<int>(frame.height));
    } else {
        renderer.clear(m_clearColor);
    }
    if (scene) scene->visit(renderer, AffineTransform::identity());
    renderer.flush();
    renderer.disableScissor();
    // Read after the flush, so that quads still waiting in the batch until then are counted.
    m_lastDrawCalls = renderer.getDrawCalls();
}

}  // namespace engine
