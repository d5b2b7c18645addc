#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "scenes/SnowBase.h"

namespace engine {
class Scene;
}
class ZKHScrollLayer;
class ZKSprite;
class ZKSpriteAni;
class ZKTrackBar;
class ZKVScrollLayer;
class ZKWheelLayer;

/// A widget-set test screen on the game's scene base, where each widget of the framework
/// can be tried with a finger or the mouse. A wheel of twelve badges over its disc, with a track bar
/// showing the selected badge; twinkling stars (tap one to stop or start it) and a blinking eye (tap
/// it to blink); a grid of tiles and a repeating strip along the bottom; along the top a paged row of
/// 60 cards with page dots and scroll buttons, and on the right a free column of 300 cards, any of
/// which can be held and dragged out onto the gallery. What the widgets do is logged, so a script
/// can follow it.
class WidgetGallery : public SnowBase {
public:
    static constexpr const char* LAYOUT = "test/widgets.plist";
    /// Null when the layout or a picture cannot be loaded.
    static engine::Scene* scene();
    static WidgetGallery* create();
    bool init() override;

    ZKWheelLayer* getWheel() const { return m_wheel; }
    ZKTrackBar* getTrackBar() const { return m_trackBar; }
    ZKHScrollLayer* getRow() const { return m_row; }
    ZKVScrollLayer* getColumn() const { return m_column; }

private:
    bool buildWheel();
    bool buildAnimations();
    bool buildTiles();
    bool buildLists();
    void onRowPageChange(engine::Node* node, int newPage, int oldPage);
    void onListItemClick(engine::Node* node, void* data);
    bool onDragOutBegan(engine::Node* node, void* data);
    void onDragOutMoving(engine::Node* node, void* data);
    void onDragOutEnded(engine::Node* node, void* data);
    void onWheelItemClick(engine::Node* node, void* data);
    void onWheelLetGo(engine::Node* node, void* data);
    void onStarClick(engine::Node* node, void* data);
    void onEyeClick(engine::Node* node, void* data);

    ZKLayer* m_stage = nullptr;  // the widgets, scaled and placed like the layout
    ZKWheelLayer* m_wheel = nullptr;
    ZKTrackBar* m_trackBar = nullptr;
    std::vector<ZKSpriteAni*> m_stars;
    ZKHScrollLayer* m_row = nullptr;
    ZKVScrollLayer* m_column = nullptr;
    ZKTrackBar* m_rowDots = nullptr;
    engine::RefPtr<ZKSprite> m_dragged;  // the copy of a card dragged out of the column
};
