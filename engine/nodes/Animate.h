#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"
#include "engine/nodes/Animation.h"

namespace engine {

class Sprite;

/// Shows an animation's frames on a sprite over the animation's duration. Holds the animation while
/// it runs. With the animation's restore flag, the sprite shows its earlier frame again when the
/// action ends or is stopped.
class Animate : public ActionInterval {
public:
    /// Null for a null animation.
    static Animate* create(Animation* animation);

    Animation* getAnimation() const { return m_animation.get(); }
    /// The same frames in the opposite order. Autoreleased.
    Animate* reverse() const;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

protected:
    explicit Animate(Animation* animation);

    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_originalFrame;
    bool m_originalWasEmpty = false;
    long m_shownIndex = -1;
};

}  // namespace engine
