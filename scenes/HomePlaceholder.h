#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
}

/// Stands where the home scene will be: a plain winter-sky screen that says in the log, once it is
/// shown, that the home scene is not there yet.
class HomePlaceholder : public engine::LayerColor {
public:
    static engine::Scene* scene();
    static HomePlaceholder* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    static constexpr const char* MESSAGE = "the home scene is not there yet";
};
