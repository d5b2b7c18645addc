/*
 * Draws a layer's content rectangle as one quad, in a flat colour or a gradient. The create
 * functions lead to initWithColor(), which sets the colour, opacity and size. At draw time both
 * classes fill an array of four corner colours and hand it to drawRect(), which transforms the
 * corners to world space. Colours are worked out again on each draw, so setters need no further
 * call.
 */
#include "engine/core/LayerColor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"
#include "engine/render/Renderer.h"

namespace engine {

LayerColor* LayerColor::create() {
    return autoreleased(new LayerColor(), [](LayerColor* layer) { return layer->init(); });
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return autoreleased(new LayerColor(),
                        [&](LayerColor* layer) { return layer->initWithColor(color, width, height); });
}

bool LayerColor::init() {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The call is qualified because a plain init() would reach LayerColor::init(), which calls
    // this method again.
    if (!Layer::init()) return false;
    m_color = Color3B(color.r, color.g, color.b);
    m_opacity = color.a;
    // This replaces the window size that Layer::init() has just set, so it must come after it.
    setContentSize(Size(width, height));
    return true;
}

namespace {

void drawRect(Renderer& renderer, const AffineTransform& t, const Size& size, const Color4B colors[4],
              const BlendFunc& blend) {
    // The corner order is bottom-left, bottom-right, top-left, top-right. The colour arrays use
    // the same order, as does unit in LayerGradient::draw().
    Vec2 corners[4] = {t.apply(Vec2(0, 0)), t.apply(Vec2(size.width, 0)), t.apply(Vec2(0, size.height)),
                       t.apply(Vec2(size.width, size.height))};
    renderer.drawSolidQuad(corners, colors, blend);
}

}  // namespace

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Fully transparent with source-alpha blending changes no pixel: the common invisible layer costs
    // nothing.
    if (m_opacity == 0 && m_blendFunc.src == BlendFactor::SRC_ALPHA) return;
    Color4B c(m_color.r, m_color.g, m_color.b, m_opacity);
    Color4B colors[4] = {c, c, c, c};
    drawRect(renderer, nodeToWorld, m_contentSize, colors, m_blendFunc);
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    return autoreleased(new LayerGradient(),
                        [&](LayerGradient* layer) { return layer->initWithColors(start, end, vector); });
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector) {
    Size win = Director::getInstance().getWinSize();
    if (!initWithColor(start, win.width, win.height)) return false;
    m_endColor = Color3B(end.r, end.g, end.b);
    m_endOpacity = end.a;
    m_vector = vector;
    return true;
}

void LayerGradient::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    // Both ends must be transparent before drawing can be skipped; one visible end still shades
    // the quad.
    if (m_opacity == 0 && m_endOpacity == 0 && m_blendFunc.src == BlendFactor::SRC_ALPHA) return;
    Vec2 v = m_vector;
    float length = v.length();
    // A zero vector has no direction and would divide by zero, so it falls back to top to bottom.
    v = length > 0 ? v / length : Vec2(0, -1);
    // Each corner's place along the vector, 0 where the start colour is pure and 1 where the end is.
    float extent = std::fabs(v.x) + std::fabs(v.y);
    const Vec2 unit[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    Color4B colors[4];
    for (int i = 0; i < 4; ++i) {
        // For (0, -1) the extent is 1: the top corners get 0.5 - 0.5 = 0 and the bottom ones 1.
        // For a (1, 1) diagonal, bottom-left gets 0, top-right 1 and the other two 0.5. Dividing
        // by the extent makes the extreme corners reach the pure colours at any angle.
        float t = 0.5f + ((unit[i].x - 0.5f) * v.x + (unit[i].y - 0.5f) * v.y) / extent;
        // Rounding can push t slightly past either end, which would take the mix outside the byte
        // range.
        t = std::clamp(t, 0.0f, 1.0f);
        // b - a is computed as int, so a falling channel works: 200 to 100 at t = 0.5 gives 150.
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
        colors[i] = Color4B(mix(m_color.r, m_endColor.r), mix(m_color.g, m_endColor.g),
                            mix(m_color.b, m_endColor.b), mix(m_opacity, m_endOpacity));
    }
    drawRect(renderer, nodeToWorld, m_contentSize, colors, m_blendFunc);
}

}  // namespace engine
