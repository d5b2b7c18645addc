/*
 * Builds the list of frames that an animation plays and derives its length from it. The calls that
 * add a frame end in addSpriteFrame(), which drops nulls, so a list may come out shorter than the
 * input.
 */
#include "engine/nodes/Animation.h"

#include "engine/render/TextureCache.h"

namespace engine {

Animation* Animation::create() { return autoreleased(new Animation()); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) m_frames.emplace_back(frame);
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance().addImage(file);
    if (!texture) return false;
    addSpriteFrame(SpriteFrame::createWithTexture(texture));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// Five frames at 0.1 seconds and two loops last 1 second; no frames or zero loops give 0.
float Animation::getDuration() const {
    return static_cast<float>(m_frames.size()) * m_delayPerUnit * m_loops;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Copies the list but shares the frames: adding to one animation leaves the other as it is,
    // while a change to a frame object shows in both.
    copy->m_frames = m_frames;
    copy->m_delayPerUnit = m_delayPerUnit;
    copy->m_loops = m_loops;
    copy->m_restoreOriginalFrame = m_restoreOriginalFrame;
    return copy;
}

}  // namespace engine
