#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/Sprite.h"

namespace engine {
class Touch;
class TouchDelegate;
}  // namespace engine

enum ZKInstanceType {
    ZKInstanceTypeNone = -1,
    ZKInstanceTypeSprite = 1,
    ZKInstanceTypeLayer = 2,
};

/// What the drag and end callbacks receive as data. Built for one callback and deleted when it
/// returns: callbacks copy what they need. Parent space is the node's parent's; world is the
/// engine's GL points.
struct ZKTouchEvent {
    float x = 0, y = 0;                                // parent space; during a drag step the target position
    float offsetX = 0, offsetY = 0;                    // parent space, from the touch begin
    float worldOffsetX = 0, worldOffsetY = 0;          // from the touch begin
    float maxWorldOffsetX = 0, maxWorldOffsetY = 0;    // largest absolute world offsets of this touch
    float worldStepX = 0, worldStepY = 0;              // since the previous move
    float directionOffsetX = 0, directionOffsetY = 0;  // from the direction anchor
    int64_t elapsed = 0;                               // ms since the touch begin
    engine::Touch* touch = nullptr;
};

/// Callbacks: member functions of the node's one target. Data is the touch (touch-able, click,
/// double click, before-moving) or a ZKTouchEvent (the others).
using ZKNodeDataFn = void (engine::Ref::*)(engine::Node* node, void* data);
using ZKNodeDataBoolFn = bool (engine::Ref::*)(engine::Node* node, void* data);
using ZKNodeFn = void (engine::Ref::*)(engine::Node* node);

template <class T>
ZKNodeDataFn zkFn(void (T::*fn)(engine::Node*, void*)) {
    return static_cast<ZKNodeDataFn>(fn);
}
template <class T>
ZKNodeDataBoolFn zkFn(bool (T::*fn)(engine::Node*, void*)) {
    return static_cast<ZKNodeDataBoolFn>(fn);
}
template <class T>
ZKNodeFn zkFn(void (T::*fn)(engine::Node*)) {
    return static_cast<ZKNodeFn>(fn);
}

/// The touch and look behaviour mixed into every interactive node (ZKSprite, ZKLayer, the skeleton
/// node): click, double click, drag within limits, pinch, twist, pressed look, selection, saved
/// values and canned actions. The node class supplies the abstract operations and routes its touch
/// delegate's calls into touchBegan ... touchesCancelled. GL thread only.
class ZKBase {
public:
    /// The bar suffix: the accompanying file name is the whole picture to show.
    static constexpr const char* BAR_SUFFIX = "|";

    ZKBase();
    ZKBase(const ZKBase&) = delete;
    ZKBase& operator=(const ZKBase&) = delete;

    // ---- Event hooks; the defaults call the callbacks
    virtual void doEventTouchAble(engine::Node* node, void* data);
    virtual void doEventClick(engine::Node* node, void* data);
    virtual void doEventDblClick(engine::Node* node, void* data);
    /// True when no before-moving callback is set.
    virtual bool doEventBeforeMoving(engine::Node* node, void* data);
    /// True when no will-move-to callback is set. The ZKTouchEvent's x and y may be rewritten.
    virtual bool doEventWillMoveTo(engine::Node* node, void* data);
    virtual void doEventMoving(engine::Node* node, void* data);
    virtual void doEventMoveEnded(engine::Node* node, void* data);
    virtual void doEventSelected(engine::Node* node);
    virtual void doEventTouchEnded(engine::Node* node, void* data);
    virtual void doEventTouchCancelled(engine::Node* node, void* data);
    virtual void doOnEnter();
    virtual void doOnExit();  // forgets the touch being tracked when auto-registered
    virtual ~ZKBase();

    // ---- Touches
    /// Registers with the touch dispatcher; calling it again changes nothing.
    virtual void addTouchDelegate() = 0;
    virtual bool containsTouchLocation(engine::Touch* touch);
    virtual bool touchBegan(engine::Touch* touch);
    virtual void touchMoved(engine::Touch* touch);
    virtual void touchEnded(engine::Touch* touch);
    virtual void touchCancelled(engine::Touch* touch);
    /// A new record for `touch`; the caller deletes it.
    virtual ZKTouchEvent* newTouchEndedEvent(engine::Touch* touch);
    virtual void touchesBegan(const std::vector<engine::Touch*>& touches);
    virtual void touchesMoved(const std::vector<engine::Touch*>& touches);
    virtual void touchesEnded(const std::vector<engine::Touch*>& touches);
    virtual void touchesCancelled(const std::vector<engine::Touch*>& touches);

    // ---- What the node class provides
    virtual engine::Node* nodeInstance() = 0;
    virtual void loadSpriteTexture(bool async) = 0;
    virtual void unloadSpriteTexture() = 0;
    virtual engine::Size getContentScaleSize() = 0;
    virtual engine::Rect getContentRectInWorld() = 0;
    /// The content rectangle in the node's own space: the hit test and the selection frame use it.
    virtual engine::Rect getContentRectNotTransform() = 0;
    virtual void setOpacity2(uint8_t opacity) = 0;
    virtual void setColor2(const engine::Color3B& color) = 0;
    virtual engine::Color3B getColor2() = 0;
    virtual void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) = 0;
    virtual void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) = 0;
    /// Keeps opacity2.
    virtual void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) = 0;
    /// Never null for sprites and layers; handed out under deferred release.
    virtual ZKBase* clone(bool copyCallbacks, bool withChildren) = 0;
    /// Stores the flag; node classes also swap to the disabled picture and recurse.
    virtual void setEnabled(bool enabled, bool recursive = false);
    virtual bool isEnabled() const { return m_enabled; }
    virtual void loadSpriteTextureAddSuffix(const char* suffix, const char* fileName, bool async) = 0;
    virtual void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) = 0;

    // ---- Instance types
    static ZKInstanceType nodeZKInstanceType(engine::Node* node);
    ZKInstanceType getZKInstanceType();
    /// The ZKBase part of a ZKSprite or ZKLayer; null for any other node (skeletons included).
    static ZKBase* convertToZKBase(engine::Node* node);

    // ---- Callbacks: each setter keeps the function and, when `target` is not null, makes it the
    // target of every callback of this node.
    void setOnTouchAble(engine::Ref* target, ZKNodeDataFn fn);
    void setOnClick(engine::Ref* target, ZKNodeDataFn fn);     // a non-null target makes the node clickable
    void setOnDblClick(engine::Ref* target, ZKNodeDataFn fn);  // likewise
    void setOnBeforeMoving(engine::Ref* target, ZKNodeDataBoolFn fn);
    void setOnWillMoveTo(engine::Ref* target, ZKNodeDataBoolFn fn);
    void setOnMoving(engine::Ref* target, ZKNodeDataFn fn);     // a non-null target makes the node movable
    void setOnMoveEnded(engine::Ref* target, ZKNodeDataFn fn);  // likewise
    void setOnTouchEnded(engine::Ref* target, ZKNodeDataFn fn);
    void setOnTouchCancelled(engine::Ref* target, ZKNodeDataFn fn);
    void setOnSelected(engine::Ref* target, ZKNodeFn fn);
    engine::Ref* getCallbackTarget() const { return m_target; }

    // ---- Touch settings (set clickAble, moveAble, priority and swallowing before the node enters)
    bool isClickAble() const { return m_clickAble; }
    void setClickAble(bool value) { m_clickAble = value; }
    bool isMoveAble() const { return m_moveAble; }
    void setMoveAble(bool value) { m_moveAble = value; }
    bool isMoveX() const { return m_moveX; }
    void setMoveX(bool value) { m_moveX = value; }
    bool isMoveY() const { return m_moveY; }
    void setMoveY(bool value) { m_moveY = value; }
    /// False: position = position at begin + finger offset; true: position += finger step.
    bool isRelativeMove() const { return m_relativeMove; }
    void setRelativeMove(bool value) { m_relativeMove = value; }
    /// In parent space; with a non-zero width or height drag targets are clamped into it.
    const engine::Rect& getCustomizeMoveAbleRect() const { return m_moveAbleRect; }
    void setCustomizeMoveAbleRect(const engine::Rect& rect) { m_moveAbleRect = rect; }
    /// Replaces the hit rectangle: in the node's own space or, with `inNodeSpace` false, in world points.
    void setCustomizeTouchRect(const engine::Rect& rect, bool inNodeSpace);
    void cancelCustomizeTouchRect() { m_touchRectOn = false; }
    const engine::Rect& getCustomizeTouchRect() const { return m_touchRect; }
    bool isCustomizeTouchRectOn() const { return m_touchRectOn; }
    bool isCustomizeTouchRectInNodeSpace() const { return m_touchRectInNodeSpace; }
    /// False: a node that is hidden, or has a hidden ancestor, refuses touches.
    bool isInvisibleTouchAble() const { return m_invisibleTouchAble; }
    void setInvisibleTouchAble(bool value) { m_invisibleTouchAble = value; }
    int getTouchPriority() const { return m_touchPriority; }
    void setTouchPriority(int priority) { m_touchPriority = priority; }
    /// Also moves a registration the dispatcher holds now.
    void setNewTouchPriority(int priority);
    bool isSwallowTouches() const { return m_swallowTouches; }
    void setSwallowTouches(bool value) { m_swallowTouches = value; }
    /// Refuse a new touch while another touch holds the program-wide moving-touch lock.
    bool isExclusiveTouch() const { return m_exclusiveTouch; }
    void setExclusiveTouch(bool value) { m_exclusiveTouch = value; }
    bool isAutoRegisterTouchDelegate() const { return m_autoRegisterTouchDelegate; }
    void setAutoRegisterTouchDelegate(bool value, bool recursive = false);
    /// Longest time in ms between two click ends that makes the second a double click.
    int64_t getDblClickInterval() const { return m_dblClickInterval; }
    void setDblClickInterval(int64_t ms) { m_dblClickInterval = ms; }
    bool isPinchScale() const { return m_pinchScale; }
    void setPinchScale(bool value) { m_pinchScale = value; }
    float getMinScale() const { return m_minScale; }
    void setMinScale(float scale) { m_minScale = scale; }
    float getMaxScale() const { return m_maxScale; }
    void setMaxScale(float scale) { m_maxScale = scale; }
    bool isTwoFingerRotate() const { return m_twoFingerRotate; }
    void setTwoFingerRotate(bool value) { m_twoFingerRotate = value; }
    /// After the last touch: whether it could still be a click.
    bool isMaybeClick() const { return m_maybeClick; }
    /// Forgets the touch being tracked (and the program-wide lock if it holds it).
    void resetVariable();
    /// Id of the touch that most recently began on an interactive node, or −1.
    static int getGlobalMovingTouchId() { return s_globalMovingTouchId; }

    // ---- Pressed look
    bool isClickEffect() const { return m_clickEffect; }
    void setClickEffect(bool value) { m_clickEffect = value; }
    bool isMoveEffect() const { return m_moveEffect; }
    void setMoveEffect(bool value) { m_moveEffect = value; }
    bool isOpacityEffect() const { return m_opacityEffect; }
    void setOpacityEffect(bool value) { m_opacityEffect = value; }
    uint8_t getEffectOpacity() const { return m_effectOpacity; }
    void setEffectOpacity(uint8_t opacity) { m_effectOpacity = opacity; }
    bool isColorEffect() const { return m_colorEffect; }
    void setColorEffect(bool value) { m_colorEffect = value; }
    const engine::Color3B& getEffectColor() const { return m_effectColor; }
    void setEffectColor(const engine::Color3B& color) { m_effectColor = color; }
    void noClickMoveEffect();
    void defaultClickMoveEffect();
    /// A suffix to insert into the picture's file name while pressed, or BAR_SUFFIX with the whole
    /// file to show. Null turns the picture swap off.
    void setSelectedSpriteSuffix(const char* suffix, const char* fileName = nullptr, bool async = false);
    const char* getSelectedSpriteSuffix() const {
        return m_hasSelectedSuffix ? m_selectedSuffix.c_str() : nullptr;
    }
    void setSelectedFileName(const char* fileName);  // the bar suffix with this file
    const std::string& getSelectedFileName() const { return m_selectedFileName; }
    bool isSelectedAsync() const { return m_selectedAsync; }
    /// Used by the node classes' setEnabled.
    void setDisabledSpriteSuffix(const char* suffix, const char* fileName = nullptr);
    const char* getDisabledSpriteSuffix() const {
        return m_hasDisabledSuffix ? m_disabledSuffix.c_str() : nullptr;
    }
    void setDisabledFileName(const char* fileName);  // the bar suffix with this file
    const std::string& getDisabledFileName() const { return m_disabledFileName; }
    /// The picture shown again when a bar suffix is removed.
    void setNormalFileName(const char* fileName) { m_normalFileName = fileName ? fileName : ""; }
    const std::string& getNormalFileName() const { return m_normalFileName; }
    /// Shows or takes away the pressed look: swapped picture, corner marks, tint and opacity.
    void setEffect(bool on);

    // ---- Selection
    /// A click toggles the selection; a finished drag selects.
    bool isToggleSelect() const { return m_toggleSelect; }
    void setToggleSelect(bool value) { m_toggleSelect = value; }
    /// With toggleSelect, selecting this node deselects the one selected before, anywhere.
    bool isSingleSelection() const { return m_singleSelection; }
    void setSingleSelection(bool value) { m_singleSelection = value; }
    /// The pressed and selected look also shows four corner marks.
    bool isSelectedFrame() const { return m_selectedFrame; }
    void setSelectedFrame(bool value) { m_selectedFrame = value; }
    void setIsSelected(bool selected);
    bool getIsSelected() const { return m_isSelected; }
    void showSelectedFrame(bool show);
    void resetSelectedFramePos();
    static ZKBase* getToggleSelectedObj() { return s_toggleSelectedObj; }

    // ---- User slots
    float getUserTag() const { return m_userTag; }
    void setUserTag(float tag) { m_userTag = tag; }
    void* getUserData2() const { return m_userData2; }
    void setUserData2(void* data) { m_userData2 = data; }  // not owned

    // ---- Saved values
    void saveCurrentPosition();
    const engine::Vec2& getSavedPosition() const { return m_savedPosition; }
    void setSavedPosition(const engine::Vec2& position) { m_savedPosition = position; }
    /// With a duration above 0 as an action, otherwise at once; likewise for scale and rotation.
    void restoreSavedPosition(float duration);
    void saveCurrentScale();
    float getSavedScale() const { return m_savedScaleX; }
    float getSavedScaleX() const { return m_savedScaleX; }
    float getSavedScaleY() const { return m_savedScaleY; }
    void restoreSavedScale(float duration);
    void saveCurrentRotate();
    float getSavedRotate() const { return m_savedRotate; }
    void restoreSavedRotate(float duration);
    void saveCurrentZOrder();
    int getSavedZOrder() const { return m_savedZOrder; }
    void restoreSavedZOrder();
    void saveCurrentEnabled(bool recursive);
    /// Writes the flag back without setEnabled, so no picture changes.
    void restoreSavedEnabled(bool recursive);

    // ---- Canned actions, run on nodeInstance()
    void runActionRotateForever(float duration);
    void runActionScaleTo(float duration, float scale);
    void runActionScaleTo(float duration, float scaleX, float scaleY);
    void runActionMoveTo(float duration, const engine::Vec2& position, float delay = 0);
    void runActionMoveTo(float duration, float x, float y, float delay = 0);
    /// Starts hidden at position + offset, then shows and moves back to the position.
    void runActionMoveIn(float duration, const engine::Vec2& offset, float delay = 0);
    /// Moves to position + offset, hides, and goes back to the position.
    void runActionMoveOut(float duration, const engine::Vec2& offset, float delay = 0);
    void runActionDelayRemove(float delay);

    /// Copies the settings of one node to another; `copyCallbacks` adds the callbacks and touch settings.
    static void copyProperties(ZKBase* from, ZKBase* to, bool copyCallbacks);

protected:
    /// The touch delegate registered for this node, if the node is one.
    engine::TouchDelegate* touchDelegate();
    /// Applies `fn` to every child of the node that is a ZKSprite or ZKLayer, in child order.
    template <class Fn>
    void forEachZKChild(Fn fn);

    bool m_enabled = true;

private:
    bool hasPressedLook() const;
    engine::Vec2 toParentSpace(const engine::Vec2& world);
    engine::Vec2 toNodeSpace(const engine::Vec2& world);
    void touchesMovedTwoFingers(engine::Touch* second);
    void callNodeData(ZKNodeDataFn fn, void* data);

    // Callbacks
    engine::Ref* m_target = nullptr;
    ZKNodeDataFn m_onTouchAble = nullptr;
    ZKNodeDataFn m_onClick = nullptr;
    ZKNodeDataFn m_onDblClick = nullptr;
    ZKNodeDataBoolFn m_onBeforeMoving = nullptr;
    ZKNodeDataBoolFn m_onWillMoveTo = nullptr;
    ZKNodeDataFn m_onMoving = nullptr;
    ZKNodeDataFn m_onMoveEnded = nullptr;
    ZKNodeDataFn m_onTouchEnded = nullptr;
    ZKNodeDataFn m_onTouchCancelled = nullptr;
    ZKNodeFn m_onSelected = nullptr;

    // Settings
    bool m_clickAble = false;
    bool m_moveAble = false;
    bool m_moveX = true, m_moveY = true;
    bool m_relativeMove = false;
    engine::Rect m_moveAbleRect;
    engine::Rect m_touchRect;
    bool m_touchRectInNodeSpace = false;
    bool m_touchRectOn = false;
    bool m_invisibleTouchAble = false;
    int m_touchPriority = 0;
    bool m_swallowTouches = false;
    bool m_exclusiveTouch = true;
    bool m_autoRegisterTouchDelegate = true;
    bool m_clickEffect = true;
    bool m_moveEffect = true;
    bool m_opacityEffect = true;
    uint8_t m_effectOpacity = 200;
    bool m_colorEffect = true;
    engine::Color3B m_effectColor{166, 166, 166};
    // Suffixes are kept as copies: callers pass temporaries.
    bool m_hasSelectedSuffix = false;
    std::string m_selectedSuffix;
    std::string m_selectedFileName;
    bool m_selectedAsync = false;
    bool m_hasDisabledSuffix = false;
    std::string m_disabledSuffix;
    std::string m_disabledFileName;
    std::string m_normalFileName;
    bool m_toggleSelect = false;
    bool m_singleSelection = true;
    bool m_selectedFrame = false;
    bool m_isSelected = false;
    int64_t m_dblClickInterval = 250;
    bool m_pinchScale = false;
    float m_minScale = 0.5f, m_maxScale = 2.0f;
    bool m_twoFingerRotate = false;
    float m_userTag = -1.0f;
    void* m_userData2 = nullptr;
    engine::RefPtr<engine::Sprite> m_frameCorners[4];  // the selection frame, children of the node

    // Saved values
    engine::Vec2 m_savedPosition;
    float m_savedScaleX = 1, m_savedScaleY = 1;
    float m_savedRotate = 0;
    int m_savedZOrder = 0;
    bool m_savedEnabled = true;

    // Touch tracking
    int m_touchId = -1;
    int m_firstTouchId = -1;
    int m_secondTouchId = -1;  // the finger that began second, until it lifts: the gesture's other end
    bool m_touching = false;
    bool m_gestureActive = false;
    bool m_multiTouch = false;
    bool m_maybeClick = false;
    engine::Vec2 m_beginPosition;
    engine::Vec2 m_beginParentPoint, m_previousParentPoint;
    engine::Vec2 m_beginWorldPoint, m_previousWorldPoint;
    engine::Vec2 m_directionAnchor;
    int m_directionX = 0, m_directionY = 0;  // 1 after a step above 20 points, 0 after one below −20
    bool m_firstMove = false;
    float m_maxWorldOffsetX = 0, m_maxWorldOffsetY = 0;
    int64_t m_beginTime = 0;
    int64_t m_lastClickEnd = 0;
    double m_previousPinchDistance = 0;  // 0: none
    double m_previousAngle = 0;          // 0: none

    static int s_globalMovingTouchId;
    static ZKBase* s_toggleSelectedObj;
};

template <class Fn>
void ZKBase::forEachZKChild(Fn fn) {
    engine::Node* node = nodeInstance();
    if (!node) return;
    // Held for the loop: a call may add or remove children.
    std::vector<engine::RefPtr<engine::Node>> children(node->getChildren().begin(),
                                                       node->getChildren().end());
    for (const engine::RefPtr<engine::Node>& child : children)
        if (ZKBase* zk = convertToZKBase(child.get())) fn(zk);
}
