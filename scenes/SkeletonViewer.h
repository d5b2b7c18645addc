#pragma once

#include <string>

#include "engine/core/LayerColor.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine
class ZKSkeletonAnimation;

/// A test screen for the skeleton runtime: the home scene's bird, large, on a branch over a winter
/// picture. It starts with the entrance; each tap anywhere plays the next of the bird's three
/// animations, round and round, and the label at the top names the one playing. What it plays is
/// logged, so a script can follow it.
class SkeletonViewer : public engine::LayerColor {
public:
    static constexpr const char* SKELETON = "welcome/bird/bird.json";
    static constexpr const char* ATLAS = "welcome/bird/bird.atlas";
    static constexpr const char* BACKGROUND = "snow/P001/bg.png";
    static constexpr const char* BRANCH = "viewer/branch.png";
    static constexpr float BIRD_SCALE = 3;
    static constexpr int ANIMATION_COUNT = 3;

    /// Null when the bird or a picture cannot be loaded.
    static engine::Scene* scene();
    static SkeletonViewer* create();
    bool init() override;

    /// Plays animation `index` (0 to 2) from its start and names it.
    void play(int index);
    int getPlaying() const { return m_playing; }
    ZKSkeletonAnimation* getBird() const { return m_bird; }

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

private:
    ZKSkeletonAnimation* m_bird = nullptr;
    engine::LabelTTF* m_label = nullptr;
    int m_playing = -1;
};
