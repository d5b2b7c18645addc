/*
 * Creates frames that tie a texture region to its rotation and trim data. The factories lead to
 * the five-argument createWithTexture, whose initWithTexture refuses a null texture.
 */
#include "engine/nodes/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

// Describes an untrimmed, upright region: the offset is zero and the original size equals the
// rectangle's size.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    // Checked here because the content size is read before initWithTexture could refuse the null.
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    return autoreleased(new SpriteFrame(), [&](SpriteFrame* frame) {
        return frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    });
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                  const Size& originalSize) {
    if (!texture) return false;
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_offset = offset;
    m_originalSize = originalSize;
    return true;
}

// The copy shares the texture but has its own geometry, so changing its rectangle leaves this
// frame alone. Null if the texture was set to null.
SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(m_texture.get(), m_rect, m_rotated, m_offset, m_originalSize);
}

}  // namespace engine
