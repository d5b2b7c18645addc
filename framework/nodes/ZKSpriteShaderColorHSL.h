#pragma once

#include "engine/base/Color.h"
#include "framework/nodes/ZKSpriteShader.h"

/// A shader sprite without a mask texture: each pixel takes the hue of the mask colour c, the saturation
/// of c × the texture's × the saturation scale, and the texture's lightness × c's × the luminosity scale
/// (saturation and lightness clamped to [0, 1]); the texture's alpha is kept.
class ZKSpriteShaderColorHSL : public ZKSpriteShader {
public:
    static ZKSpriteShaderColorHSL* create(const char* file) {
        return createFromFile<ZKSpriteShaderColorHSL>(file);
    }

    void setSaturationScale(float scale) { m_saturationScale = scale; }
    float getSaturationScale() const { return m_saturationScale; }
    void setLuminosityScale(float scale) { m_luminosityScale = scale; }
    float getLuminosityScale() const { return m_luminosityScale; }
    /// Red, green and blue over 255; alpha 1.
    void setMaskColor(const engine::Color3B& color);
    const engine::Color4F& getMaskColor() const { return m_maskColor; }

    const char* getShader_frag() const override;

protected:
    void onInitShaderEnded() override;
    void onDrawBindParameters() override;

private:
    float m_saturationScale = 1.0f;
    float m_luminosityScale = 1.0f;
    engine::Color4F m_maskColor{1, 1, 1, 1};
    int m_uSaturationScale = -1;
    int m_uLuminosityScale = -1;
    int m_uMaskColor = -1;
};
