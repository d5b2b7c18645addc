#include "engine/core/LayerColor.h"

#include "engine/core/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance().getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    m_color = Color3B(color.r, color.g, color.b);
    m_opacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer&, const AffineTransform&) {}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Vec2& vector) {
    auto* layer = new LayerGradient();
    if (!layer->initWithColors(start, end, vector)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerGradient::initWithColors(const Color4B& start, const Color4B& end, const Vec2& vector) {
    Size win = Director::getInstance().getWinSize();
    if (!initWithColor(start, win.width, win.height)) return false;
    m_endColor = Color3B(end.r, end.g, end.b);
    m_endOpacity = end.a;
    m_vector = vector;
    return true;
}

void LayerGradient::draw(Renderer&, const AffineTransform&) {}

}  // namespace engine
