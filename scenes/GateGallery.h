#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class LabelTTF;
class Scene;
}  // namespace engine
class ZKSprite;

/// A test screen of the parent gate. It opens a gate as it starts, and again from its button; it
/// says in the log and on screen what the gate asked for and whether it was passed or closed
/// without passing, so a script can play it.
class GateGallery : public engine::LayerColor {
public:
    static constexpr float BUTTON_X = 384, BUTTON_Y = 230;
    static constexpr int GATE_TAG = 17;
    static constexpr const char* GATE_TEXT = "grown-ups";

    static engine::Scene* scene();
    static GateGallery* create();
    bool init() override;
    void onEnter() override;

    /// Opens a gate unless one is open already.
    void openGate();
    /// The gate's callback.
    void onGatePassed(int tag, const char* text);
    void onButtonClick(engine::Node* node, void* data);
    /// Notices a gate that closed without calling back.
    void update(float dt) override;

    ZKSprite* getButton() const { return m_button; }

private:
    void say(const char* status);

    ZKSprite* m_button = nullptr;  // children
    engine::LabelTTF* m_status = nullptr;
    bool m_waiting = false;  // a gate of this screen is open
};
