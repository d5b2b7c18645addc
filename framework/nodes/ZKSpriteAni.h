#pragma once

#include "engine/base/RefPtr.h"
#include "engine/nodes/Animation.h"
#include "framework/nodes/ZKSprite.h"

namespace engine {
class Action;
}

/// A sprite that plays a numbered series of pictures ("prefix001.png", "prefix002.png", …) frame by
/// frame. Its own file is its resting picture, shown again when an animation is stopped with
/// `restore`.
class ZKSpriteAni : public ZKSprite {
public:
    /// The tag of the running animation's action.
    static constexpr int ANIMATION_TAG = 1331;

    /// Null when the resting picture cannot be loaded.
    static ZKSpriteAni* create(const char* file);

    /// Stops every action of the sprite and builds its animation from the pictures prefix + (first
    /// number + k, zero-padded to `digits` places) + ".png", k from 0 to count − 1. Pictures that
    /// cannot be loaded are left out with a log line; without any there is no animation.
    /// `restoreFrame`: the sprite shows its earlier picture again whenever the animation ends.
    void initAni(const char* prefix, int count, float delayPerFrame, unsigned int loops, bool restoreFrame,
                 int firstNumber, int digits);
    /// Null before initAni, or when none of its pictures could be loaded.
    engine::Animation* getAnimation() const { return m_animation.get(); }

    /// Stops the running animation (see stopAni) and plays the current one, backwards with
    /// `reverse`, over and over with `forever`. Nothing without an animation.
    void playAni(bool forever, bool restore, bool reverse);
    /// Stops the running animation and runs `action` as the animation instead.
    void playAni(engine::Action* action, bool restore);
    /// With `restore` the resting picture is shown again.
    void stopAni(bool restore);
    /// Shows the resting picture (the sprite's file), keeping the anchor point.
    void restoreToOriginalFrame();

private:
    engine::RefPtr<engine::Animation> m_animation;
};
