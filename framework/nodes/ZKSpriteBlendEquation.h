#pragma once

#include "engine/nodes/Sprite.h"

/// A plain engine sprite drawn with the add, subtract or reverse-subtract blend equation; the equation
/// is add again for whatever is drawn next.
class ZKSpriteBlendEquation : public engine::Sprite {
public:
    enum BlendEquationMode { MODE_ADD = 0, MODE_SUBTRACT = 1, MODE_REVERSE_SUBTRACT = 2 };

    /// Null when the file cannot be loaded.
    static ZKSpriteBlendEquation* create(const char* file);

    void setGL_FUNC_ADD() { m_blendEquationMode = MODE_ADD; }
    void setGL_FUNC_SUBTRACT() { m_blendEquationMode = MODE_SUBTRACT; }
    void setGL_FUNC_REVERSE_SUBTRACT() { m_blendEquationMode = MODE_REVERSE_SUBTRACT; }
    int getBlendEquationMode() const { return m_blendEquationMode; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

private:
    int m_blendEquationMode = MODE_ADD;
};
