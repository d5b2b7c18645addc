#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class GLProgram;
class Texture2D;
}  // namespace engine

/// An engine sprite drawn through a fragment shader of its class that combines the texture with a
/// second "mask" texture (sampled at the same coordinates) or a colour, optionally under another blend
/// equation. Neighbouring sprites of one class with the same textures, blend and uniform values go out
/// in one draw call.
///
/// The shader pairs with the engine's standard position-texture-colour vertex shader: it reads the
/// varyings `v_color` and `v_texCoord` and the samplers `u_texture` (unit 0) and `u_mask` (unit 1).
/// Textures are premultiplied, so a fragment shader that works on colours divides by alpha first
/// (`kShaderPrelude` has the helpers) and multiplies the result by the texture's alpha again.
///
/// The colour maths costs a software rasteriser (and a small phone's GPU) many times a plain sprite's
/// fill, and its result depends only on the texels and the uniforms: where both textures hold image
/// content (their pixels change only through uploads, which they count), the sprite draws its
/// rectangle through the shader once into a texture shared by every sprite with the same textures,
/// rectangle and uniform values, and then draws that like a plain sprite, tinted by its colour and
/// opacity, with its blend function and equation. A rotated frame or a render target's texture is drawn
/// through the shader every time.
///
/// A fragment shader that does not compile or link is logged once per source and the sprite keeps the
/// standard program: it draws its texture as a plain sprite.
class ZKSpriteShader : public engine::Sprite {
public:
    enum BlendEquationMode { MODE_ADD = 0, MODE_SUBTRACT = 1, MODE_REVERSE_SUBTRACT = 2 };

    /// The start of every fragment shader of this family: version, precision, the varyings, both
    /// samplers, `unpremultiply(vec4)` and the RGB <-> HSL conversions `rgb2hsl`/`hsl2rgb` (all
    /// components in [0, 1]).
    static const char* const kShaderPrelude;

    ZKSpriteShader();
    ~ZKSpriteShader() override;

    /// The one- and two-argument forms end here through the engine sprite.
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    using engine::Sprite::initWithTexture;

    /// Holds the new mask and lets the old one go; null for none.
    void setMaskTexture(engine::Texture2D* texture);
    engine::Texture2D* getMaskTexture() const { return m_mask.get(); }

    void setGL_FUNC_ADD() { m_blendEquationMode = MODE_ADD; }
    void setGL_FUNC_SUBTRACT() { m_blendEquationMode = MODE_SUBTRACT; }
    void setGL_FUNC_REVERSE_SUBTRACT() { m_blendEquationMode = MODE_REVERSE_SUBTRACT; }
    int getBlendEquationMode() const { return m_blendEquationMode; }

    /// False when the class's shader failed and the sprite draws with the standard program.
    bool hasOwnShader() const { return m_ownProgram; }
    /// The texture the last draw showed instead of running the shader; null when it ran the shader.
    engine::Texture2D* getBakedTexture() const { return m_baked.get(); }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld) override;

    /// The whole fragment shader source; it must stay valid as long as the class exists.
    virtual const char* getShader_frag() const = 0;

protected:
    /// Called for every draw, before the quad is sent: a subclass gives its uniforms' values here with
    /// `setUniform1f`/`setUniform4f`; they reach the program before the quad is drawn.
    virtual void onDrawBindParameters() {}
    /// Called once the program is built and in place, for looking up uniforms of a subclass.
    virtual void onInitShaderEnded() {}

    /// `create(file)` of a subclass: null when the file cannot be loaded.
    template <class T>
    static T* createFromFile(const char* file);

    /// Only inside `onDrawBindParameters`; a location of -1 is ignored, as GL does.
    void setUniform1f(int location, float value);
    void setUniform4f(int location, float a, float b, float c, float d);

    int m_uTexture = -1;
    int m_uMask = -1;

private:
    /// What a baked texture shows: the textures at their content versions, the program, the texture
    /// rectangle and the uniforms' values.
    struct BakeKey {
        const engine::Texture2D* texture = nullptr;
        unsigned textureVersion = 0;
        const engine::Texture2D* mask = nullptr;
        unsigned maskVersion = 0;
        unsigned program = 0;
        engine::Rect rect;
        engine::QuadExtras uniforms;  // the values only: equation add, no second texture
        bool operator==(const BakeKey& o) const;
    };
    void lookUpUniforms();
    bool canBake() const;
    BakeKey bakeKey() const;
    void drawBaked(engine::Renderer& renderer, const engine::AffineTransform& nodeToWorld);

    int m_blendEquationMode = MODE_ADD;
    engine::RefPtr<engine::Texture2D> m_mask;
    bool m_ownProgram = false;
    unsigned m_uniformsOfProgram = 0;  // the GL name the locations belong to (a lost context renames)
    engine::QuadExtras m_extras;       // of the draw being made
    engine::RefPtr<engine::Texture2D> m_baked;
    BakeKey m_bakedKey;
};

template <class T>
T* ZKSpriteShader::createFromFile(const char* file) {
    if (!file) return nullptr;
    return engine::autoreleased(new T(), [file](T* sprite) { return sprite->initWithFile(file); });
}

// The mode classes only give their fragment shaders; t is the texture's colour, m the mask's and v the
// vertex colour. "Plain" is v * t.

/// Plain where m or t is fully transparent; else m's hue with t's saturation and lightness.
class ZKSpriteShaderHue : public ZKSpriteShader {
public:
    static ZKSpriteShaderHue* create(const char* file) { return createFromFile<ZKSpriteShaderHue>(file); }
    const char* getShader_frag() const override;
};

/// Plain where m or t is fully transparent; else m's hue and saturation with t's lightness.
class ZKSpriteShaderColor : public ZKSpriteShader {
public:
    static ZKSpriteShaderColor* create(const char* file) { return createFromFile<ZKSpriteShaderColor>(file); }
    const char* getShader_frag() const override;
};

/// Plain where m or t is fully transparent; else t's hue and lightness with m's saturation.
class ZKSpriteShaderSaturation : public ZKSpriteShader {
public:
    static ZKSpriteShaderSaturation* create(const char* file) {
        return createFromFile<ZKSpriteShaderSaturation>(file);
    }
    const char* getShader_frag() const override;
};

/// Plain where m or t is fully transparent; else t's hue and saturation with m's lightness.
class ZKSpriteShaderLuminosity : public ZKSpriteShader {
public:
    static ZKSpriteShaderLuminosity* create(const char* file) {
        return createFromFile<ZKSpriteShaderLuminosity>(file);
    }
    const char* getShader_frag() const override;
};

/// v * t * m: the texture multiplied by the mask, alpha included. (The name is the one the game's
/// widget set has always used for it.)
class ZKSpriteShaderScreen : public ZKSpriteShader {
public:
    static ZKSpriteShaderScreen* create(const char* file) {
        return createFromFile<ZKSpriteShaderScreen>(file);
    }
    const char* getShader_frag() const override;
};

/// Per channel 1 - (1 - t)(1 - m), t's alpha kept: a screen blend of texture and mask (named the other
/// way round, as above).
class ZKSpriteShaderMultiply : public ZKSpriteShader {
public:
    static ZKSpriteShaderMultiply* create(const char* file) {
        return createFromFile<ZKSpriteShaderMultiply>(file);
    }
    const char* getShader_frag() const override;
};

/// Per channel t < 0.5 ? 2 t m : 1 - 2 (1 - t)(1 - m), t's alpha kept.
class ZKSpriteShaderOverlay : public ZKSpriteShader {
public:
    static ZKSpriteShaderOverlay* create(const char* file) {
        return createFromFile<ZKSpriteShaderOverlay>(file);
    }
    const char* getShader_frag() const override;
};
