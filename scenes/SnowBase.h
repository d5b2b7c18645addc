#pragma once

#include "engine/base/RefPtr.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "uikit/PVPopupMenu.h"
#include "uikit/PVSnapshotLayer.h"

namespace engine {
class Scene;
class Touch;
}  // namespace engine

/// The base of the play scenes: the scene's layout from a property-list file, the pop-up menu of
/// game buttons in the top-left corner and the photo preview. It turns button taps into the
/// game-wide actions and leaves the scene's own part of each to the hooks below.
class SnowBase : public ZKLayer {
public:
    enum ButtonTag {
        TAG_MENU = 3101,
        TAG_HOME = 107,
        TAG_MUSIC = 3102,
        TAG_CAMERA = 109,
        TAG_RATE = 111,
        TAG_RESET = 106,
        TAG_NEXT = 122,
        TAG_BACK = 3103,
        TAG_MORE_GAMES = 125,
        TAG_SNAPSHOT_CLOSE = 3104,
        TAG_FACEBOOK = 104,
        TAG_EMAIL = 102,
        TAG_PHOTOS = 110,
    };
    static constexpr int POP_MENU_Z_ORDER = 999;
    static constexpr int SNAPSHOT_Z_ORDER = 10000;
    static constexpr int CAPTURE_DECOR_Z_ORDER = 5000;
    static constexpr const char* ALBUM_NAME = "Frostbud";

    ~SnowBase() override;

    /// A new home scene, where "home" leads from every play scene.
    static engine::Scene* homeScene();

    /// Layout, pop-up menu and photo preview, in that order; false when the layout cannot be read.
    virtual bool initWithPList(const char* plistFile);
    virtual bool initLayerPList(const char* plistFile);
    virtual void initPopMenu();
    virtual void initNextAndBack() {}
    virtual void initSnapShotLayer() {}

    /// The click target of the pop-up menu and the photo preview, by the tapped item's tag.
    void onButtonClick(engine::Ref* object);
    /// The answer to a yes/no question; `id` is the tag of the button that asked.
    void onDialogCallBack(int id, const char* answer);
    /// Captures the scene into the photo preview; `frame` is a picture laid over it, or null.
    void screenShot(const char* frame);
    void moveMoreGameButton();
    void resetPopMenuPosition();
    void _onLayerPlistClick(engine::Node* node, void* touch);

    virtual void resetCallBack() {}
    virtual void onScreenShotBegin() {}
    virtual void onScreenShotEnded() {}
    virtual void gotoNextGameScene() {}
    virtual void gotoLastGameScene() {}
    virtual void gotoHomeSceneBefore() {}
    virtual void onLayerClick(const char* key, engine::Touch* touch);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;

    /// True from the moment this scene asked to be replaced or another scene began to replace it.
    bool isLeaving() const { return m_leaving; }

    ZKLayerPList* getLayerPList() const { return m_layerPList.get(); }
    PVPopupMenu* getPopMenu() const { return m_popMenu.get(); }
    PVSnapshotLayer* getSnapshotLayer() const { return m_snapshotLayer.get(); }

protected:
    SnowBase() = default;

    /// Replaces the running scene with `next` (a scene or a transition), once: a scene that is
    /// leaving refuses, so a change it had still pending (a delayed call-back, a late answer) cannot
    /// follow the one that won. False when refused.
    bool leaveFor(engine::Scene* next);

    /// The photo preview of a play scene, with its close and share buttons at scale `s`, their clicks
    /// going to `handler` of `target`.
    static PVSnapshotLayer* createSnapshotLayer(float s, engine::Ref* target, engine::ObjectFn handler);
    /// Shares the last screenshot by TAG_FACEBOOK or TAG_EMAIL; nothing when it could not be written.
    static void shareSnapshot(int tag);

private:
    engine::RefPtr<ZKLayerPList> m_layerPList;
    engine::RefPtr<PVPopupMenu> m_popMenu;
    engine::RefPtr<PVSnapshotLayer> m_snapshotLayer;
    bool m_leaving = false;
};
