#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "scenes/SnowBase.h"

namespace engine {
class Scene;
}
class ZKSpriteAni;
class ZKTrackBar;
class ZKWheelLayer;

/// A widget-set test screen on the game's scene base, where each widget of the framework
/// can be tried with a finger or the mouse. A wheel of twelve badges over its disc, with a track bar
/// showing the selected badge; twinkling stars (tap one to stop or start it) and a blinking eye (tap
/// it to blink); a grid of tiles and a repeating strip along the bottom. What the widgets do is
/// logged, so a script can follow it.
class WidgetGallery : public SnowBase {
public:
    static constexpr const char* LAYOUT = "test/widgets.plist";
    /// Null when the layout or a picture cannot be loaded.
    static engine::Scene* scene();
    static WidgetGallery* create();
    bool init() override;

    ZKWheelLayer* getWheel() const { return m_wheel; }
    ZKTrackBar* getTrackBar() const { return m_trackBar; }

private:
    bool buildWheel();
    bool buildAnimations();
    bool buildTiles();
    void onWheelItemClick(engine::Node* node, void* data);
    void onWheelLetGo(engine::Node* node, void* data);
    void onStarClick(engine::Node* node, void* data);
    void onEyeClick(engine::Node* node, void* data);

    ZKLayer* m_stage = nullptr;  // the widgets, scaled and placed like the layout
    ZKWheelLayer* m_wheel = nullptr;
    ZKTrackBar* m_trackBar = nullptr;
    std::vector<ZKSpriteAni*> m_stars;
};
