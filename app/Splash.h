#pragma once

#include "engine/core/Layer.h"

namespace engine {
class Scene;
}

/// The first scene's layer: it draws nothing and hands over to the home scene as soon as its scene
/// has finished entering. The home scene's pictures start decoding when it is made, so that they
/// decode while the start-up goes on and the fade draws.
class Splash : public engine::Layer {
public:
    static engine::Scene* scene();
    static Splash* create();
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onGotoNextSceneTimer(float dt);

    static constexpr float FADE_SECONDS = 0.5f;
};
