#pragma once

#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKLayer.h"
#include "scenes/SnowBase.h"
#include "uikit/PVPopupMenu.h"
#include "uikit/PVSnapshotLayer.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine
class ShowBackground;

/// The show scene: the decorated snowman (`g_modelToShow`) in one of three animated winter
/// backgrounds, which a button changes, with photos and the device's camera view. It builds no
/// layout and has a menu, a photo preview and button and answer handlers of its own.
class Show : public SnowBase {
public:
    static constexpr int BACKGROUND_TAG = 111;
    static constexpr int BACKGROUND_Z_ORDER = -2;
    static constexpr int BUTTON_LAYER_Z_ORDER = 20;
    static constexpr int MODEL_Z_ORDER = 40;
    static constexpr int TOUCH_GUARD_Z_ORDER = 100;
    static constexpr int CAMERA_VIEW_TAG = 112;
    static constexpr int HOUSES = 1;
    static constexpr int STREET = 2;
    static constexpr int GARDEN = 3;
    static constexpr const char* PHOTO_ALBUM_NAME = "HollyStudio";

    /// `g_modelToShow` must be set and hold one extra reference, which the scene gives back.
    static engine::Scene* scene();
    static Show* create();
    ~Show() override;

    bool init() override;
    void initPopMenu() override;

    /// From the change-background button (`node` and `data` given) the next background; without
    /// them the current one again, or a random first one.
    void toChangeBg(engine::Node* node, void* data);
    void moveMoreGameButton();
    /// `frame`: the camera view's picture laid under the photo, or null for a plain photo with a
    /// flash. A frame that is empty or cannot be read leaves everything as it was.
    void screenShot(const char* frame);
    /// Saves the snowman alone as a picture and opens the device's camera view with it.
    void showARCamera();
    void onButtonClick(engine::Ref* object);
    void onDialogCallBack(int id, const char* answer);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    int getBackgroundNumber() const { return m_backgroundNumber; }
    ShowBackground* getBackground() const;
    /// The snowman's model layer while the current background holds it.
    engine::Node* getModel() const;
    ZKLayer* getButtonLayer() const { return m_buttonLayer.get(); }
    ZKSprite* getChangeButton() const { return m_changeButton; }
    ZKLayer* getTouchGuard() const { return m_touchGuard.get(); }
    PVPopupMenu* getShowMenu() const { return m_menu.get(); }
    PVSnapshotLayer* getShowSnapshot() const { return m_snapshot.get(); }

private:
    Show() = default;
    void showControls(bool on);
    void back(engine::Node* button);
    void home();

    int m_backgroundNumber = -1;
    bool m_cheerPending = true;
    engine::RefPtr<ZKLayer> m_buttonLayer;
    ZKSprite* m_changeButton = nullptr;  // a child of the button layer
    engine::RefPtr<ZKLayer> m_touchGuard;
    engine::RefPtr<PVPopupMenu> m_menu;
    engine::RefPtr<PVSnapshotLayer> m_snapshot;
};
