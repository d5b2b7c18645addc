#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
}

/// Stands where the decoration scene will be: a plain snowy screen that says, on the screen and in
/// the log once it is shown, that the decoration scene is not there yet.
class P006Placeholder : public engine::LayerColor {
public:
    static engine::Scene* scene();
    static P006Placeholder* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    static constexpr const char* MESSAGE = "the decoration scene is not there yet";
};
