/*
 * Draws a sprite under a selectable blend equation: add goes through the engine sprite's own draw,
 * while the other two hand the quad to the renderer themselves.
 */
#include "framework/nodes/ZKSpriteBlendEquation.h"

using namespace engine;

ZKSpriteBlendEquation* ZKSpriteBlendEquation::create(const char* file) {
    if (!file) return nullptr;
    return autoreleased(new ZKSpriteBlendEquation(),
                        [file](ZKSpriteBlendEquation* s) { return s->initWithFile(file); });
}

void ZKSpriteBlendEquation::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture) return;
    if (m_blendEquationMode == MODE_ADD) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    // Made anew for each draw, so the equation goes with this quad alone.
    QuadExtras extras;
    extras.blendEquation =
        m_blendEquationMode == MODE_SUBTRACT ? QuadExtras::SUBTRACT : QuadExtras::REVERSE_SUBTRACT;
    renderer.drawQuad(getWorldQuad(nodeToWorld), m_texture.get(), m_blendFunc, m_program.get(), extras);
}
