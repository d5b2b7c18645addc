/*
 * Declares a flat colour layer and a gradient layer built on it. The gradient reuses the inherited
 * colour and opacity as its start and adds only the end colour, end opacity and direction. The
 * setters just store values that draw() reads, so a change shows at the next draw.
 */
#pragma once

#include "engine/core/Layer.h"

namespace engine {

/// A layer that fills its content rectangle with one colour at an opacity.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);  // window-sized
    static LayerColor* create(const Color4B& color, float width, float height);
    // Gives a window-sized layer in black at opacity 0, which stays unseen under source-alpha
    // blending until an opacity is set.
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);

    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override { m_color = color; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    // Keeps the other side as it is and goes through setContentSize(), so the anchor in points and
    // the transform follow.
    void changeWidth(float width) { setContentSize(Size(width, m_contentSize.height)); }
    void changeHeight(float height) { setContentSize(Size(m_contentSize.width, height)); }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    Color3B m_color = Color3B::black();
    uint8_t m_opacity = 0;
    BlendFunc m_blendFunc = BlendFunc::straightAlpha();
};

/// A colour layer shaded from a start to an end colour along a direction; (0, -1) runs top to bottom.
class LayerGradient : public LayerColor {
public:
    // This declaration hides the create overloads of LayerColor, so a gradient is made with both
    // colours given.
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector = Vec2(0, -1));
    bool initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector);

    const Color3B& getStartColor() const { return m_color; }
    // The start colour is the inherited m_color, so setColor() and setOpacity() on a gradient
    // change its start and leave the end alone.
    void setStartColor(const Color3B& color) { m_color = color; }
    const Color3B& getEndColor() const { return m_endColor; }
    void setEndColor(const Color3B& color) { m_endColor = color; }
    uint8_t getStartOpacity() const { return m_opacity; }
    void setStartOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getEndOpacity() const { return m_endOpacity; }
    void setEndOpacity(uint8_t opacity) { m_endOpacity = opacity; }
    const Vec2& getVector() const { return m_vector; }
    void setVector(const Vec2& vector) { m_vector = vector; }

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    Color3B m_endColor = Color3B::black();
    uint8_t m_endOpacity = 255;
    // Only the direction counts: draw() normalises a copy, and the getter returns the vector as it
    // was set.
    Vec2 m_vector{0, -1};
};

}  // namespace engine
