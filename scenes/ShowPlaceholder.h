#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
}

/// Stands where the show scene will be: a plain winter-sky screen with the decorated snowman that
/// the decoration scene handed over in `g_modelToShow`, saying in the log, once it is shown, that
/// the show scene is not there yet.
class ShowPlaceholder : public engine::LayerColor {
public:
    static engine::Scene* scene();
    static ShowPlaceholder* create();
    ~ShowPlaceholder() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    static constexpr const char* MESSAGE = "the show scene is not there yet";
};
