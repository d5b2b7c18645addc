#pragma once

#include <vector>

#include "engine/core/Scene.h"

namespace engine {
class RenderTexture;
class Sprite;
class Texture2D;
}  // namespace engine

namespace shell {

/// A winter scene that exercises the engine: gradient sky, snowfall of many small sprites, a bobbing
/// snowman, a blinking frame animation, a batch of stars, and a thumbnail redrawn through a render
/// texture. All pictures are drawn in code.
class DemoScene : public engine::Scene {
public:
    static DemoScene* create();
    bool init() override;
    void update(float dt) override;

private:
    struct Flake {
        engine::Sprite* sprite;
        float speed;
        float drift;
    };
    void refreshThumbnail();

    std::vector<Flake> m_flakes;
    engine::Node* m_snowman = nullptr;
    engine::RenderTexture* m_thumbnail = nullptr;
    float m_time = 0;
    float m_sinceThumbnail = 0;
    unsigned m_seed = 12345;
};

}  // namespace shell
