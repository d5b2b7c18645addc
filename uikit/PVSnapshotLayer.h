#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class ZKSprite;

/// The photo preview: a captured picture in a frame, a camera flash, a close button and a row of
/// share buttons under the photo. While shown it takes every touch on the window.
class PVSnapshotLayer : public ZKLayer {
public:
    static constexpr int CLOSE_TAG = 3104;
    static constexpr int FLASH_Z_ORDER = 10010;
    static constexpr const char* FRAME_FILE = "snapshotBg.png";
    static constexpr const char* FLASH_FILE = "snapshotEffect.png";

    static PVSnapshotLayer* create();
    bool init() override;
    void onEnter() override;

    /// A button whose clicks go to the owner's handler; tag 3104 makes it the close button. It is
    /// placed at (x, y) unless both are 0, and starts disabled.
    ZKSprite* addButton(const char* file, int tag, float scale, float x = 0, float y = 0,
                        const char* selectedSuffix = nullptr, const char* selectedFileName = nullptr,
                        int touchPriority = -128);
    void setOnButtonClick(engine::Ref* target, engine::ObjectFn handler);
    void setScaleToWidth(float scale) { m_scaleToWidth = scale; }
    float getScaleToWidth() const { return m_scaleToWidth; }
    void setScaleToHeight(float scale) { m_scaleToHeight = scale; }
    float getScaleToHeight() const { return m_scaleToHeight; }

    /// Lays the photo out in the frame and shows it. A missing or empty texture shows nothing and
    /// answers false.
    bool show(engine::Texture2D* texture, bool flash);
    bool snapShow(const char* file, bool flash);
    bool snapShow(engine::Node* node, const engine::Rect& rect, bool flash, bool toDevicePixels);
    bool snapShow(engine::Node* node, bool flash, bool toDevicePixels);
    /// With `notify`, the owner hears of it as a click on the close button.
    void hide(bool notify);

    void playCameraEffect();
    void onCameraEffectEnded();
    void setControlVisibleEnabled(bool on);

    engine::Sprite* getPhoto() const { return m_photo; }
    engine::Sprite* getFrame() const { return m_frame; }
    engine::Sprite* getFlash() const { return m_flash; }
    ZKSprite* getCloseButton() const { return m_closeButton; }
    const std::vector<ZKSprite*>& getButtons() const { return m_buttons; }

    /// What a button's second user-data slot holds: whether it is meant to show with the controls.
    static constexpr intptr_t BUTTON_STATE_UNKNOWN = 0;
    static constexpr intptr_t BUTTON_STATE_VISIBLE = 1;
    static constexpr intptr_t BUTTON_STATE_HIDDEN = 2;

protected:
    PVSnapshotLayer() = default;
    void onButtonClick(engine::Node* button, void* data);

private:
    void layOutButtons(const engine::Rect& frame, const engine::Rect& photo, float rowY);

    float m_scaleToWidth = 1;
    float m_scaleToHeight = 1;
    engine::Sprite* m_photo = nullptr;  // children: the layer holds them
    engine::Sprite* m_flash = nullptr;
    engine::Sprite* m_frame = nullptr;
    ZKSprite* m_closeButton = nullptr;
    std::vector<ZKSprite*> m_buttons;
    engine::Ref* m_clickTarget = nullptr;
    engine::ObjectFn m_clickHandler = nullptr;
};
