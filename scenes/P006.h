#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "scenes/SnowBase.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine
class LayerExpand;
class ZKHScrollLayer;
class ZKLayer;
class ZKSprite;

/// The decoration scene: the smooth snowman of the chosen model in the middle, a category bar along
/// the bottom and a side bar sliding up with the thumbnails of the open category. Thumbnails dragged
/// up out of the list (or, for the pieces worn at the model's points, tapped) become decorations:
/// eyes, noses and mouths stay where they are dropped, scarves, clothes, hats and arms snap to the
/// model's points, ornaments and items go anywhere round the snowman and can be pinched and twisted.
/// "Next" hands the model layer over in `g_modelToShow`; coming back adopts it again.
class P006 : public SnowBase {
public:
    /// Decoration types, the user tag of every decoration of a category.
    enum Type {
        TYPE_HAT = 100,
        TYPE_NOSE = 101,
        TYPE_EYE = 102,
        TYPE_MOUTH = 103,
        TYPE_SCARF = 104,
        TYPE_HAND = 105,
        TYPE_ITEM = 106,
        TYPE_ADORN = 107,
        TYPE_CLOTH = 108,
        TYPE_HAND_LEFT = 110,
        TYPE_HAND_RIGHT = 111,
    };
    static constexpr int CATEGORY_COUNT = 9;
    static constexpr int LOOSE_Z_ORDER = 20;
    static constexpr int SNOWMAN_LAYER_TAG = 1010;
    static constexpr int BODY_TAG = 109;
    static constexpr int SHADOW_TAG = 112;
    static constexpr int TAG_NEXT_BUTTON = 122;
    /// Held no longer than this, a touch on a decoration is a tap that knocks it off.
    static constexpr int64_t QUICK_TAP_MS = 199;
    static constexpr int THUMB_PRIORITY = -5002;
    static constexpr int LIST_PRIORITY = -5000;
    static constexpr float DRAG_OUT_RISE = 50;
    static constexpr float FREE_MIN_SCALE = 0.5f;
    static constexpr float FREE_MAX_SCALE = 1.3f;
    /// Logged once the scene is on the screen.
    static constexpr const char* SHOWN_MESSAGE = "the decoration scene is shown";

    struct Category {
        const char* name;
        int items;
        int type;
        int zOrder;  // also the touch priority, negated
        const char* area;
    };
    static const Category CATEGORIES[CATEGORY_COUNT];
    /// The category of a decoration type (worn arms count as arms), or −1.
    static int categoryOfType(int type);
    /// "snow/P006/<c>/<c>Thumb/NNN.png" and, without "Thumb", the decoration itself.
    static std::string thumbnailPicture(int category, int item);
    static std::string decorationPicture(int category, int item);

    static engine::Scene* scene();
    static P006* create();
    ~P006() override;
    /// The pictures of its own that building the scene loads (the layout's and the model's are the
    /// building scene's too), for the scene before it to preload.
    static std::vector<std::string> buildPictures();

    /// The model layer of a fresh snowman of `model` dressed by one item of each category, put on
    /// through the scene's own dropping and snapping: eye 001 on the left of the face and eye 002 on
    /// the right (mirrored), nose 001, mouth 001, scarf 001, arm 001 (the pair), cloth 001, hat 001,
    /// ornament 001 on the chest and item 001 beside the snowman on the right. Returned as "next"
    /// leaves it: out of any scene, touch handlers taken off, the blinking scheduled, with one extra
    /// reference for whoever stores it in `g_modelToShow`. Leaves `g_modelNo` and `g_modelToShow` as
    /// they were; null when the scene cannot be built.
    static ZKLayer* dressedModelForShow(int model);

    bool init() override;
    void initFrames();
    void initSnowMan();
    void initSnowLayerEvent();
    void onEnterTransitionDidFinish() override;

    // ---- Category bar and side bar
    void onClickScrollMenu(engine::Node* node, void* touch);
    void openSideLayer();
    void closeSideLayer();
    void onCloseSideLayerEnded();

    // ---- Thumbnails
    void onItemTouchAble(engine::Node* node, void* touch);
    bool onItemWillMoveTo(engine::Node* node, void* event);
    void onItemTouchEnded(engine::Node* node, void* event);
    void onItemClick(engine::Node* node, void* touch);
    void onItemMoving(engine::Node* node, void* event);
    bool onItemWillMoveTo2(engine::Node* node, void* event);
    void onItemTouchEnded2(engine::Node* node, void* event);

    // ---- Creation
    void creatNewSpriteOnScrollSide(ZKSprite* thumbnail);
    ZKSprite* creatSpriteIntoWholeLayer(ZKSprite* thumbnail, bool byTap);
    bool checkAllSnowOneAndNoneInScene(int type);

    // ---- Loose decorations
    void onSpriteTouchAble(engine::Node* node, void* touch);
    bool onSpriteWillMoveTo(engine::Node* node, void* event);
    void onSpriteMoving(engine::Node* node, void* event);
    void onSpriteTouchEnded(engine::Node* node, void* event);

    // ---- Placing
    void creatSpirteIntoSnowLayer(ZKSprite* decoration, bool animated);
    void onSpriteMoveToSnowLayerEndedAndAdd(engine::Node* decoration);
    void onSpriteMoveToSnowLayerEnded(ZKSprite* decoration, float scale);
    void onSpriteMoveEndedAndAddWholeLayer(ZKSprite* decoration);

    // ---- Worn decorations
    void onSnowLayerTouchAble(engine::Node* node, void* touch);
    void onSnowLayerTouchEnded(engine::Node* node, void* event);
    void onSnowLayerEyeTouchAble(engine::Node* node, void* touch);
    void onSnowLayerEyeMoving(engine::Node* node, void* event);
    void onSnowLayerEyeTouchEnded(engine::Node* node, void* event);
    void onSnowLayerSpriteRestoreEnded(engine::Node* node);

    // ---- Removing
    void onSpriteDrupOut(ZKSprite* decoration, bool flag);
    void onMoreMouseAndNoseDrupOut(ZKSprite* decoration);
    void onAniSpriteFadeOutEnded(engine::Node* node);

    // ---- SnowBase hooks
    void resetCallBack() override;
    void onScreenShotBegin() override;
    void onScreenShotEnded() override;
    void gotoNextGameScene() override;
    void gotoNextBefore();
    void gotoHomeSceneBefore() override;

    /// Clears the first-visit hints' "played" marks, as at program start.
    static void resetFirstVisitHints();

    LayerExpand* getSnowLayer() const { return m_snowLayer.get(); }
    ZKLayer* getModelLayer() const { return m_modelLayer.get(); }
    ZKLayerPList* getModelLayout() const { return m_modelLayout.get(); }
    ZKHScrollLayer* getCategoryBar() const { return m_categoryBar.get(); }
    ZKHScrollLayer* getItemList() const { return m_itemList.get(); }
    ZKLayer* getSideLayer() const { return m_sideLayer.get(); }
    const engine::Vec2& getSideLayerClosedPosition() const { return m_sideClosedPosition; }
    /// The open category, or −1.
    int getOpenCategory() const { return m_openCategory; }
    /// Where a decoration of the snowman layer would sit on its model's point `key`, in that layer.
    bool modelPoint(const char* key, engine::Vec2* point);
    /// The worn arm, scarf, cloth or hat with `tag` that is not on its way out, or null.
    ZKSprite* wornByTag(int tag) const;

protected:
    P006() = default;

private:
    ZKSprite* creatLooseDecoration(const std::string& picture, int category, const engine::Vec2& world,
                                   bool byTap);
    /// The drop of a loose decoration where it is now: worn, placed freely, or falling off.
    void dropLooseDecoration(ZKSprite* decoration, bool animated);
    /// Fades a worn piece out and takes it away; it no longer counts as worn meanwhile.
    void takeOffWorn(ZKSprite* worn);
    void setWornHandlers(ZKSprite* decoration);
    void setEyeHandlers(ZKSprite* eye);
    /// The layout point of a node's position, for the drop areas.
    engine::Vec2 layoutPoint(engine::Node* node) const;
    bool inArea(const engine::Vec2& layoutPoint, const char* key) const;
    /// The model layer out of the scene, handlers off, with one extra reference.
    ZKLayer* takeModelLayerOut();
    void setListVisible(bool visible);

    engine::RefPtr<ZKSprite> m_background;
    engine::RefPtr<LayerExpand> m_snowLayer;
    engine::RefPtr<ZKLayer> m_modelLayer;
    engine::RefPtr<ZKLayerPList> m_modelLayout;
    engine::RefPtr<ZKHScrollLayer> m_categoryBar;
    engine::RefPtr<ZKHScrollLayer> m_itemList;
    engine::RefPtr<ZKLayer> m_sideLayer;
    engine::RefPtr<ZKSprite> m_sideBar;
    engine::RefPtr<ZKSprite> m_scrollBackground;
    engine::Vec2 m_sideClosedPosition;
    int m_openCategory = -1;
    int64_t m_lastLooseTouchTime = 0;
    int64_t m_lastWornTouchTime = 0;
};
