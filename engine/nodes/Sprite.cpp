/*
 * Builds a textured quad from a region of a texture and keeps its corners, texture coordinates and
 * colours ready for drawing. The factories run one of the init methods, which lead to the
 * three-argument initWithTexture; it resets the look and hands the region to setTextureRect. From
 * there updateVertices and updateTextureCoords rebuild the quad, while updateColor fills in the
 * tint. Setters refresh the parts of m_quad that their field feeds, so a field must be assigned
 * before the update method that reads it runs. draw sends the quad in node space together with the
 * transform, whereas getWorldQuad returns corners already mapped.
 */
#include "engine/nodes/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// A null texture gives an empty rectangle, so setTexture(nullptr) shrinks the content size to zero
// instead of reading through the pointer.
Rect wholeTexture(const Texture2D* texture) {
    return texture ? Rect(Vec2(), texture->getContentSize()) : Rect();
}

}  // namespace

Sprite* Sprite::create() {
    return autoreleased(new Sprite(), [](Sprite* s) { return s->init(); });
}
Sprite* Sprite::create(const std::string& file) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithFile(file, rect); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture); });
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return autoreleased(new Sprite(), [&](Sprite* s) { return s->initWithSpriteFrameName(name); });
}

Sprite::Sprite() { m_anchorPoint = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() = default;

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, rect);
}

bool Sprite::initWithTexture(Texture2D* texture) { return initWithTexture(texture, wholeTexture(texture)); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

// The flips and the offset are cleared before setTextureRect, which reads them to place the
// corners; otherwise the new region would inherit the previous frame's trim and mirroring.
// updateColor needs the texture, colour and opacity already set.
bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    m_texture = texture;
    // A missing texture counts as premultiplied, the same choice updateColor makes, so blend
    // function and vertex colours agree.
    m_blendFunc = !texture || texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied()
                                                               : BlendFunc::straightAlpha();
    m_opacity = 255;
    m_color = Color3B::white();
    m_flipX = m_flipY = false;
    m_unflippedOffset = Vec2();
    m_program = nullptr;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setTextureRect(rect, rotated, rect.size);
    updateColor();
    return true;
}

// initWithTexture first sizes the node to the bare region with a zero offset; setDisplayFrame then
// puts in the frame's own offset and untrimmed size.
bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!frame) {
        log::warn("Sprite", "no sprite frame named %s", name.c_str());
        return false;
    }
    return initWithSpriteFrame(frame);
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // The offset described the previous frame's trim, so it goes before setTextureRect rebuilds
    // the corners.
    m_unflippedOffset = Vec2();
    setTextureRect(wholeTexture(texture), false, wholeTexture(texture).size);
    updateColor();
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // The content size must be set before updateVertices, which centres the region inside it.
    setContentSize(untrimmedSize);
    updateVertices();
    updateTextureCoords();
}

// Centres the region in the content size, then shifts it by the trim offset, which a flip mirrors.
// With content 100 x 80, a region of 60 x 40 and offset (5, -10), x runs from 5 + 20 = 25 to 85
// and y from -10 + 20 = 10 to 50. Flipped in x the offset is -5 and x runs from 15 to 75, the
// mirror image within 0 to 100.
void Sprite::updateVertices() {
    Vec2 offset = m_unflippedOffset;
    if (m_flipX) offset.x = -offset.x;
    if (m_flipY) offset.y = -offset.y;
    float x1 = offset.x + (m_contentSize.width - m_rect.size.width) / 2;
    float y1 = offset.y + (m_contentSize.height - m_rect.size.height) / 2;
    float x2 = x1 + m_rect.size.width, y2 = y1 + m_rect.size.height;
    m_quad.bl.position = Vec2(x1, y1);
    m_quad.br.position = Vec2(x2, y1);
    m_quad.tl.position = Vec2(x1, y2);
    m_quad.tr.position = Vec2(x2, y2);
}

void Sprite::updateTextureCoords() {
    // There is no size to divide by without a texture, so the old coordinates stay; draw skips
    // such a sprite.
    if (!m_texture) return;
    // Coordinates are not clamped: a rectangle larger than the texture repeats it when wrapping repeats.
    float w = static_cast<float>(m_texture->getPixelsWide()),
          h = static_cast<float>(m_texture->getPixelsHigh());
    const Rect& r = m_rect;
    if (m_rectRotated) {
        // Stored turned a quarter clockwise: the picture's bottom-left corner is the region's top-left.
        float left = r.origin.x / w, right = (r.origin.x + r.size.height) / w;
        float top = r.origin.y / h, bottom = (r.origin.y + r.size.width) / h;
        // The picture's horizontal axis runs down the texture here, so a horizontal flip swaps top
        // and bottom. Width and height trade places for the same reason: rectangle (64, 32, 32,
        // 64) in a 256 x 128 texture spans 0.25 to 0.5 across and 0.25 to 0.5 down.
        if (m_flipX) std::swap(top, bottom);
        if (m_flipY) std::swap(left, right);
        m_quad.bl.texCoords = Vec2(left, top);
        m_quad.br.texCoords = Vec2(left, bottom);
        m_quad.tl.texCoords = Vec2(right, top);
        m_quad.tr.texCoords = Vec2(right, bottom);
    } else {
        // Rectangles count y downwards from the top, so the bottom corners take the larger value.
        // Rectangle (64, 32, 32, 64) in a 256 x 128 texture gives left 0.25, right 0.375, top 0.25
        // and bottom 0.75.
        float left = r.origin.x / w, right = (r.origin.x + r.size.width) / w;
        float top = r.origin.y / h, bottom = (r.origin.y + r.size.height) / h;
        if (m_flipX) std::swap(left, right);
        if (m_flipY) std::swap(top, bottom);
        m_quad.bl.texCoords = Vec2(left, bottom);
        m_quad.br.texCoords = Vec2(right, bottom);
        m_quad.tl.texCoords = Vec2(left, top);
        m_quad.tr.texCoords = Vec2(right, top);
    }
}

void Sprite::updateColor() {
    Color4B c(m_color.r, m_color.g, m_color.b, m_opacity);
    if (!m_texture || m_texture->hasPremultipliedAlpha()) {
        // The product is computed as int, so it cannot overflow a byte before the division, which
        // rounds down: 200 at opacity 128 is 25600 / 255 = 100.
        c.r = static_cast<uint8_t>(c.r * m_opacity / 255);
        c.g = static_cast<uint8_t>(c.g * m_opacity / 255);
        c.b = static_cast<uint8_t>(c.b * m_opacity / 255);
    }
    m_quad.bl.color = m_quad.br.color = m_quad.tl.color = m_quad.tr.color = c;
}

void Sprite::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    updateColor();
}

void Sprite::setColor(const Color3B& color) {
    if (color == m_color) return;
    m_color = color;
    updateColor();
}

void Sprite::setFlipX(bool flip) {
    if (flip == m_flipX) return;
    m_flipX = flip;
    // The corners move as well, because the offset of a trimmed region is mirrored along with the
    // picture.
    updateVertices();
    updateTextureCoords();
}

void Sprite::setFlipY(bool flip) {
    if (flip == m_flipY) return;
    m_flipY = flip;
    updateVertices();
    updateTextureCoords();
}

// The offset is stored first because setTextureRect places the corners with it. The tint is redone
// on a change of texture, since the new one may differ in premultiplied alpha. A null frame leaves
// the sprite unchanged.
void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    m_unflippedOffset = frame->getOffset();
    if (frame->getTexture() != m_texture.get()) {
        m_texture = frame->getTexture();
        updateColor();
    }
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Offset and original size take no part in the comparison.
    return frame && frame->getTexture() == m_texture.get() && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

SpriteFrame* Sprite::displayFrame() const {
    if (!m_texture) return nullptr;
    // Passes the offset without flips and the content size as original size, so giving the frame
    // to setDisplayFrame restores the same placement.
    return SpriteFrame::createWithTexture(m_texture.get(), m_rect, m_rectRotated, m_unflippedOffset,
                                          m_contentSize);
}

// Only positions are mapped; texture coordinates and colours are copied from m_quad.
Quad Sprite::getWorldQuad(const AffineTransform& t) const {
    Quad q = m_quad;
    q.bl.position = t.apply(m_quad.bl.position);
    q.br.position = t.apply(m_quad.br.position);
    q.tl.position = t.apply(m_quad.tl.position);
    q.tr.position = t.apply(m_quad.tr.position);
    return q;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture) return;
    renderer.drawQuad(m_quad, nodeToWorld, m_texture.get(), m_blendFunc, m_program.get());
}

}  // namespace engine
