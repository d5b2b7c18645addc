#pragma once

#include "scenes/ShowBackground.h"

namespace engine {
class Node;
}
class ZKSprite;

/// The first show background: a little town at night under a pulsing light, drifting clouds, a
/// weather vane that wobbles now and then, and a sleigh flying over. The town and the vane wobble
/// when tapped.
class Houses : public ShowBackground {
public:
    static constexpr float INDICATOR_INTERVAL = 10;
    static constexpr float INDICATOR_INTERVAL_AFTER_TAP = 13;

    static Houses* create();
    bool init() override;
    void onExit() override;

    void initTown();
    void initCloud();
    void initIndicator();
    void initSantaClaus();
    void santaClausMove();
    void onTownClick(engine::Node* node, void* data);
    void onIndicatorClick(engine::Node* node, void* data);
    void IndicatorTime(float dt);
    void indicatorRotateAfter();
    void onPlaySantaEffect();

    ZKSprite* getIndicator() const { return m_indicator; }
    ZKSprite* getSantaClaus() const { return m_santaClaus; }

private:
    Houses() = default;
    void wobbleIndicator(float degrees, float step);

    ZKSprite* m_indicator = nullptr;   // a child of the layout
    ZKSprite* m_santaClaus = nullptr;  // likewise
};
