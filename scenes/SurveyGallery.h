#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
}  // namespace engine
class ZKButton;

/// A test screen for the player survey over a winter picture. On entering it asks the gender,
/// then the age in the pink design (each only if not answered before); four titled buttons ask
/// the gender, the pink or the green age dialog again, or forget both answers so they are asked
/// afresh. What it does is logged, so a script can follow it.
class SurveyGallery : public engine::LayerColor {
public:
    static constexpr const char* BACKGROUND = "snow/P001/bg.png";
    static constexpr const char* BUTTON = "viewer/button.png";
    static constexpr int SURVEY_Z = 10;

    /// Null when a picture cannot be loaded.
    static engine::Scene* scene();
    static SurveyGallery* create();
    bool init() override;
    void onEnter() override;

private:
    ZKButton* addButton(const char* title, float x, float y, int tag);
    void onButtonClick(engine::Node* node, void* data);
    void onStartGenderDone();
    void onGenderDone();
    void onAgeDone();

    bool m_asked = false;
};
