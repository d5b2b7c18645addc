#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
class Texture2D;
}  // namespace engine

/// A widget-set test screen: one picture drawn through every shader sprite and blend equation, side
/// by side and labelled, over a rainbow mask whose lowest band is transparent (where the colour modes
/// leave the picture as it is).
class ShaderGallery : public engine::LayerColor {
public:
    static constexpr const char* PICTURE = "snow/P001/bg.png";

    static engine::Scene* scene();
    static ShaderGallery* create();

    bool init() override;

    /// The mask: hue running left to right, and a transparent band along the bottom fifth.
    static engine::Texture2D* rainbowMask();
};
