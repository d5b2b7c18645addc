#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

/// Stands where the show scene will be: a plain winter-sky screen with the decorated snowman that
/// the decoration scene handed over in `g_modelToShow`, saying in the log, once it is shown, that
/// the show scene is not there yet. A tap anywhere goes back to the decoration scene with the same
/// snowman, as the show scene's back button will.
class ShowPlaceholder : public engine::LayerColor {
public:
    static engine::Scene* scene();
    static ShowPlaceholder* create();
    ~ShowPlaceholder() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onBackClick(engine::Node* node, void* touch);

    static constexpr const char* MESSAGE = "the show scene is not there yet";

private:
    bool m_leaving = false;
};
