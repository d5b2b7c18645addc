#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;

/// A textured quad: a rectangle of a texture (in texture pixels from the picture's top-left corner)
/// drawn over the node's content size, tinted by its colour and opacity. Anchor (0.5, 0.5).
///
/// Every init is virtual and ends in `initWithTexture(texture, rect, rotated)`, which does the work.
/// Initialising an existing sprite again resets its texture, texture rectangle, content size, anchor
/// point (0.5, 0.5), opacity (255), colour (white), flips, blend function and shader program, and keeps
/// everything else a node has (position, scale, rotation, skew, visibility, z-order, tag, parent,
/// children, actions and timers).
class Sprite : public Node {
public:
    static Sprite* create();
    /// Null when the file cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    /// Null when the name is not in the sprite-frame cache.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    Sprite();
    ~Sprite() override;

    /// No texture and a zero rectangle: draws nothing.
    bool init() override;
    /// False, leaving the sprite as it was, when the file cannot be loaded.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const std::string& name);

    // Texture and rectangle
    Texture2D* getTexture() const { return m_texture.get(); }
    /// Replaces the texture and shows all of it (the content size follows).
    virtual void setTexture(Texture2D* texture);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    /// Shows `rect` of the texture; the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rect);
    /// With a trimmed frame the content size is the untrimmed size and the quad sits at the offset.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);

    // The displayed frame (texture + rectangle); animations switch it
    virtual void setDisplayFrame(SpriteFrame* frame);
    bool isFrameDisplayed(SpriteFrame* frame) const;
    /// A new frame of what is shown now; null without a texture. Autoreleased.
    SpriteFrame* displayFrame() const;

    // Look
    bool isFlipX() const { return m_flipX; }
    void setFlipX(bool flip);
    bool isFlipY() const { return m_flipY; }
    void setFlipY(bool flip);
    /// ONE, ONE_MINUS_SRC_ALPHA for premultiplied textures; SRC_ALPHA, ONE_MINUS_SRC_ALPHA otherwise.
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    uint8_t getOpacity() const override { return m_opacity; }
    /// With a premultiplied texture the opacity scales the colour too.
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override;

    // Drawing
    /// Null for the standard position-texture-colour program.
    GLProgram* getShaderProgram() const { return m_program.get(); }
    void setShaderProgram(GLProgram* program) { m_program = program; }
    /// The quad in the node's own space.
    const Quad& getQuad() const { return m_quad; }
    /// The quad with its corners mapped through `nodeToWorld`, as drawing sends it.
    Quad getWorldQuad(const AffineTransform& nodeToWorld) const;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

    /// The batch node drawing this sprite, if any.
    SpriteBatchNode* getBatchNode() const { return m_batchNode; }
    void setBatchNode(SpriteBatchNode* batch) { m_batchNode = batch; }

protected:
    void updateColor();
    void updateTextureCoords();
    void updateVertices();

    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rectRotated = false;
    Vec2 m_unflippedOffset;  // of a trimmed frame, from the centre of the untrimmed picture
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::premultiplied();
    Color3B m_color = Color3B::white();
    uint8_t m_opacity = 255;
    RefPtr<GLProgram> m_program;
    Quad m_quad;
    SpriteBatchNode* m_batchNode = nullptr;
};

}  // namespace engine
