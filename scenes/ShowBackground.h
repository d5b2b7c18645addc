#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "framework/layouts/ZKLayerPList.h"

namespace engine {
class ParticleSystem;
}
class ZKSprite;

/// What the three backgrounds of the show scene share: a layout of their own, which takes the
/// decorated snowman (`g_modelToShow`) in when the background is made, and the falling snow.
class ShowBackground : public engine::Layer {
public:
    static constexpr int LAYOUT_TAG = 9898;
    static constexpr int LAYOUT_Z_ORDER = 1;
    static constexpr int MODEL_TAG = 1011;
    static constexpr int MODEL_Z_ORDER = 15;
    static constexpr int SNOWMAN_TAG = 1010;

    ~ShowBackground() override;

    /// Moves `g_modelToShow` into the layout (its actions keep running) and restarts its blinking.
    void initModel();

    ZKLayerPList* getLayout() const { return m_layout.get(); }
    /// The model layer while this background holds it, else null.
    engine::Node* getModel() const;

protected:
    ShowBackground() = default;

    /// The plain layer and its layout; false when the layout cannot be read.
    bool initWithLayout(const char* file);
    /// The layout's picture under `key`; null, with a log line, when the layout lacks it.
    ZKSprite* layoutSprite(const char* key) const;
    /// Falling snow at `position` of the layout, drawn in front of the snowman, already falling.
    engine::ParticleSystem* addSnow(const engine::Vec2& position);

private:
    engine::RefPtr<ZKLayerPList> m_layout;
};
