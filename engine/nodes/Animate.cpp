/*
 * Turns an action's progress from 0 to 1 into a frame index and shows that frame on the target
 * sprite. startWithTarget() resets the state and notes the earlier frame if it is to be restored,
 * update() picks the frame, and stop() puts the earlier one back. A target that is not a Sprite
 * gets no frames.
 */
#include "engine/nodes/Animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nodes/Sprite.h"

namespace engine {

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    return autoreleased(new Animate(animation));
}

// The duration is read once, here, whereas update() reads the frames and loops from the shared
// animation each time.
Animate::Animate(Animation* animation) : ActionInterval(animation->getDuration()), m_animation(animation) {}

Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = m_animation->getFrames().rbegin(); it != m_animation->getFrames().rend(); ++it)
        frames.push_back(it->get());
    Animation* copy =
        Animation::createWithSpriteFrames(frames, m_animation->getDelayPerUnit(), m_animation->getLoops());
    copy->setRestoreOriginalFrame(m_animation->getRestoreOriginalFrame());
    return create(copy);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_shownIndex = -1;
    m_originalFrame = nullptr;
    m_originalWasEmpty = false;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (sprite && m_animation->getRestoreOriginalFrame()) {
        m_originalFrame = sprite->displayFrame();
        // Tells a sprite that had no frame from one that is not to be restored; m_originalFrame is
        // null in both cases.
        m_originalWasEmpty = !m_originalFrame;
    }
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) return;
    unsigned loops = m_animation->getLoops() ? m_animation->getLoops() : 1;
    float loopProgress = t * static_cast<float>(loops);
    float within = loopProgress - std::floor(loopProgress);
    // The end of the last loop shows the last frame, not the first of a loop that never starts.
    if (t >= 1.0f) within = 1.0f;
    auto count = static_cast<long>(frames.size());
    // With 4 frames and 2 loops, t = 0.625 gives a progress of 1.25, within 0.25 and index 1. At t
    // = 1 the product is 4, and min() brings it back to 3.
    long index = std::min(count - 1, static_cast<long>(within * static_cast<float>(count)));
    if (index == m_shownIndex) return;
    m_shownIndex = index;
    sprite->setDisplayFrame(frames[static_cast<size_t>(index)].get());
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(m_target)) {
        if (m_originalFrame) {
            sprite->setDisplayFrame(m_originalFrame.get());
        } else if (m_originalWasEmpty) {
            sprite->setTexture(nullptr);
        }
    }
    m_originalFrame = nullptr;
    ActionInterval::stop();
}

}  // namespace engine
