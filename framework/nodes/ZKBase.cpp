/*
 * Turns the touches on a node into clicks, double clicks, drags, pinches and twists, and keeps its
 * pressed look, selection and saved values. A touch runs from touchBegan, which records the start
 * and takes the program-wide touch lock, through touchMoved to touchEnded, which decides between
 * click and move end; touchCancelled ends there too. The plural touch handlers run beside these
 * and steer a gesture while a second finger is down. Results leave through the doEvent hooks,
 * which call functions of one shared target. All nodes share two statics, the lock and the last
 * toggled node.
 */
#include "framework/nodes/ZKBase.h"

#include <cmath>
#include <memory>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/base/MathConstants.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {
const char* const TAG = "ZKUtils";
const char* const FRAME_CORNER_FILE = "base/frameleft.png";
// In world points and compared with a strict less-than on each axis: 14.9 points off can still
// click, 15 points off cannot.
constexpr float CLICK_TOLERANCE = 15;
// World points between two moves. A step of 20 or less leaves the direction as it was, so small
// jitter does not count as a turn.
constexpr float DIRECTION_STEP = 20;

/// Keeps the sign; 0 counts as positive.
float clampScale(double scale, float minScale, float maxScale) {
    // The limits apply to the magnitude, so a mirrored node stays mirrored: with limits 0.5 and 2,
    // a scale of -3 becomes -2 and -0.1 becomes -0.5.
    double magnitude = std::fabs(scale);
    if (magnitude < minScale) magnitude = minScale;
    if (magnitude > maxScale) magnitude = maxScale;
    return static_cast<float>(std::copysign(magnitude, scale));
}
}  // namespace

// −1 means the lock is free. It is cleared only while it still equals the node's own touch id, so
// a node cannot release a lock that another finger has taken since.
int ZKBase::s_globalMovingTouchId = -1;
// Not owned. The destructor clears it when the node it points to dies; otherwise the next
// selection would call into a deleted object.
ZKBase* ZKBase::s_toggleSelectedObj = nullptr;

ZKBase::ZKBase() = default;

ZKBase::~ZKBase() {
    if (s_toggleSelectedObj == this) s_toggleSelectedObj = nullptr;
}

// ---- event hooks

void ZKBase::callNodeData(ZKNodeDataFn fn, void* data) {
    // Without both a function and a target the event is dropped. The callback gets nodeInstance(),
    // not the node argument handed to the hook.
    if (fn && m_target) (m_target->*fn)(nodeInstance(), data);
}

void ZKBase::doEventTouchAble(Node*, void* data) { callNodeData(m_onTouchAble, data); }
void ZKBase::doEventClick(Node*, void* data) { callNodeData(m_onClick, data); }
void ZKBase::doEventDblClick(Node*, void* data) { callNodeData(m_onDblClick, data); }

bool ZKBase::doEventBeforeMoving(Node*, void* data) {
    // A function without a target cannot be called: it counts as not set.
    if (!m_onBeforeMoving || !m_target) return true;
    return (m_target->*m_onBeforeMoving)(nodeInstance(), data);
}

bool ZKBase::doEventWillMoveTo(Node*, void* data) {
    if (!m_onWillMoveTo || !m_target) return true;
    return (m_target->*m_onWillMoveTo)(nodeInstance(), data);
}

void ZKBase::doEventMoving(Node*, void* data) { callNodeData(m_onMoving, data); }
void ZKBase::doEventMoveEnded(Node*, void* data) { callNodeData(m_onMoveEnded, data); }

void ZKBase::doEventSelected(Node*) {
    if (m_onSelected && m_target) (m_target->*m_onSelected)(nodeInstance());
}

void ZKBase::doEventTouchEnded(Node*, void* data) { callNodeData(m_onTouchEnded, data); }
void ZKBase::doEventTouchCancelled(Node*, void* data) { callNodeData(m_onTouchCancelled, data); }

void ZKBase::doOnEnter() {}

void ZKBase::doOnExit() {
    // If the end of a touch does not arrive after the node has left, m_touching would stay set and
    // touchBegan would refuse new touches.
    if (m_autoRegisterTouchDelegate) resetVariable();
}

// ---- callbacks

void ZKBase::setOnTouchAble(Ref* target, ZKNodeDataFn fn) {
    // The function is stored even when the target is null, so two nulls clear this one callback
    // and leave the others working. As the target is shared, functions set earlier must also
    // belong to the class of a new target.
    m_onTouchAble = fn;
    if (target) m_target = target;
}

void ZKBase::setOnClick(Ref* target, ZKNodeDataFn fn) {
    m_onClick = fn;
    // The target alone decides this: a null function with a non-null target still makes the node
    // clickable. copyProperties has to allow for that.
    if (target) {
        m_target = target;
        m_clickAble = true;
    }
}

void ZKBase::setOnDblClick(Ref* target, ZKNodeDataFn fn) {
    m_onDblClick = fn;
    if (target) {
        m_target = target;
        m_clickAble = true;
    }
}

void ZKBase::setOnBeforeMoving(Ref* target, ZKNodeDataBoolFn fn) {
    m_onBeforeMoving = fn;
    if (target) m_target = target;
}

void ZKBase::setOnWillMoveTo(Ref* target, ZKNodeDataBoolFn fn) {
    m_onWillMoveTo = fn;
    if (target) m_target = target;
}

void ZKBase::setOnMoving(Ref* target, ZKNodeDataFn fn) {
    m_onMoving = fn;
    if (target) {
        m_target = target;
        m_moveAble = true;
    }
}

void ZKBase::setOnMoveEnded(Ref* target, ZKNodeDataFn fn) {
    m_onMoveEnded = fn;
    if (target) {
        m_target = target;
        m_moveAble = true;
    }
}

void ZKBase::setOnTouchEnded(Ref* target, ZKNodeDataFn fn) {
    m_onTouchEnded = fn;
    if (target) m_target = target;
}

void ZKBase::setOnTouchCancelled(Ref* target, ZKNodeDataFn fn) {
    m_onTouchCancelled = fn;
    if (target) m_target = target;
}

void ZKBase::setOnSelected(Ref* target, ZKNodeFn fn) {
    m_onSelected = fn;
    if (target) m_target = target;
}

// ---- settings

void ZKBase::setEnabled(bool enabled, bool) { m_enabled = enabled; }

void ZKBase::setCustomizeTouchRect(const Rect& rect, bool inNodeSpace) {
    m_touchRect = rect;
    m_touchRectInNodeSpace = inNodeSpace;
    m_touchRectOn = true;
}

// The cast starts from the node object because ZKBase itself does not derive from TouchDelegate;
// the result is null when the node's class does not implement it.
TouchDelegate* ZKBase::touchDelegate() { return dynamic_cast<TouchDelegate*>(nodeInstance()); }

void ZKBase::setNewTouchPriority(int priority) {
    m_touchPriority = priority;
    TouchDelegate* delegate = touchDelegate();
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    // Without a live registration only the stored number changes.
    if (delegate && dispatcher.hasDelegate(delegate)) dispatcher.setPriority(priority, delegate);
}

// The recursion steps from ZK node to ZK child. A plain node in between ends it, so ZK nodes below
// that one keep their setting.
void ZKBase::setAutoRegisterTouchDelegate(bool value, bool recursive) {
    m_autoRegisterTouchDelegate = value;
    if (recursive)
        forEachZKChild([value](ZKBase* child) { child->setAutoRegisterTouchDelegate(value, true); });
}

// Turns off tint and opacity changes but not the picture swap or the corner marks, which have
// their own switches. A look that is already showing stays until the next setEffect.
void ZKBase::noClickMoveEffect() {
    m_moveEffect = m_clickEffect = false;
    m_effectColor = Color3B::white();
    m_effectOpacity = 255;
    m_opacityEffect = m_colorEffect = false;
}

void ZKBase::defaultClickMoveEffect() {
    m_moveEffect = m_clickEffect = true;
    m_effectColor = Color3B(166, 166, 166);
    // A new node starts with 200, so calling this on a fresh node does change its pressed look.
    m_effectOpacity = 180;
    m_opacityEffect = m_colorEffect = true;
}

void ZKBase::setSelectedSpriteSuffix(const char* suffix, const char* fileName, bool async) {
    // A std::string cannot hold null, so the flag records whether a suffix was given, and
    // getSelectedSpriteSuffix returns null again from it.
    m_hasSelectedSuffix = suffix != nullptr;
    m_selectedSuffix = suffix ? suffix : "";
    m_selectedFileName = fileName ? fileName : "";
    m_selectedAsync = async;
}

void ZKBase::setSelectedFileName(const char* fileName) {
    setSelectedSpriteSuffix(BAR_SUFFIX, fileName, false);
}

void ZKBase::setDisabledSpriteSuffix(const char* suffix, const char* fileName) {
    m_hasDisabledSuffix = suffix != nullptr;
    m_disabledSuffix = suffix ? suffix : "";
    m_disabledFileName = fileName ? fileName : "";
}

void ZKBase::setDisabledFileName(const char* fileName) { setDisabledSpriteSuffix(BAR_SUFFIX, fileName); }

// ---- instance types

ZKInstanceType ZKBase::nodeZKInstanceType(Node* node) {
    if (dynamic_cast<ZKSprite*>(node)) return ZKInstanceTypeSprite;
    if (dynamic_cast<ZKLayer*>(node)) return ZKInstanceTypeLayer;
    return ZKInstanceTypeNone;
}

ZKInstanceType ZKBase::getZKInstanceType() { return nodeZKInstanceType(nodeInstance()); }

// A null node casts to null and so gives null back, which lets the actions pass their target
// without a check.
ZKBase* ZKBase::convertToZKBase(Node* node) {
    if (auto* sprite = dynamic_cast<ZKSprite*>(node)) return sprite;
    if (auto* layer = dynamic_cast<ZKLayer*>(node)) return layer;
    return nullptr;
}

// ---- touches

Vec2 ZKBase::toParentSpace(const Vec2& world) {
    Node* parent = nodeInstance()->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

Vec2 ZKBase::toNodeSpace(const Vec2& world) { return nodeInstance()->convertToNodeSpace(world); }

bool ZKBase::hasPressedLook() const {
    // The corner marks do not count here: with the effects off and no suffix, a press shows no
    // frame, though setIsSelected still does.
    return (m_clickAble && (m_clickEffect || m_hasSelectedSuffix)) ||
           (m_moveAble && (m_moveEffect || m_hasSelectedSuffix));
}

bool ZKBase::containsTouchLocation(Touch* touch) {
    Vec2 world = touch->getLocation();
    // A world rectangle stays where it is when the node moves; one in node space follows the
    // node's position, scale and rotation.
    if (m_touchRectOn) return m_touchRect.containsPoint(m_touchRectInNodeSpace ? toNodeSpace(world) : world);
    return getContentRectNotTransform().containsPoint(toNodeSpace(world));
}

// Returns whether the node takes the touch. All refusals come before the first assignment, so a
// refused touch leaves the state of a running one intact.
bool ZKBase::touchBegan(Touch* touch) {
    if (!touch) return false;
    Node* node = nodeInstance();
    if (!m_moveAble && !m_clickAble) return false;
    if (!m_enabled) return false;
    if (!m_invisibleTouchAble && !ZKUtils::isVisibleInParent(node)) return false;
    // With the lock held by touch 3, touch 5 is refused, but touch 3 itself passes, so this test
    // lets several nodes begin on the same finger.
    if (m_exclusiveTouch && s_globalMovingTouchId != -1 && s_globalMovingTouchId != touch->getId())
        return false;
    if (m_touching) return false;
    if (m_multiTouch) return false;
    if (!containsTouchLocation(touch)) return false;

    // m_firstTouchId is not cleared when the touch ends, so touchesEnded can recognise the finger
    // even when it runs after touchEnded.
    m_touchId = m_firstTouchId = s_globalMovingTouchId = touch->getId();
    m_secondTouchId = -1;
    m_touching = true;

    Vec2 world = touch->getLocation();
    Vec2 point = toParentSpace(world);
    // Both spaces are needed: parent space moves the node, while world space measures click
    // tolerance and offsets, so a scaled parent does not change how far a click may slip.
    m_beginPosition = node->getPosition();
    m_beginParentPoint = m_previousParentPoint = point;
    m_beginWorldPoint = m_previousWorldPoint = m_directionAnchor = world;
    m_maxWorldOffsetX = m_maxWorldOffsetY = 0;
    m_beginTime = ZKUtils::millisecond();
    m_previousPinchDistance = m_previousAngle = 0;
    m_firstMove = true;

    if (hasPressedLook()) setEffect(true);
    // Must be set here, because a finger that does not move gets no touchMoved to work it out.
    m_maybeClick = true;
    doEventTouchAble(node, touch);
    return true;
}

void ZKBase::touchMoved(Touch* touch) {
    if (!touch) return;
    Node* node = nodeInstance();
    Vec2 world = touch->getLocation();
    Vec2 point = toParentSpace(world);

    // While two fingers pinch or twist, the first finger only keeps its points up to date.
    if (!m_gestureActive) {
        // Recomputed on every move: coming back near the start makes a click again.
        m_maybeClick = !m_multiTouch && std::fabs(world.x - m_beginWorldPoint.x) < CLICK_TOLERANCE &&
                       std::fabs(world.y - m_beginWorldPoint.y) < CLICK_TOLERANCE;
        // Asked on each single-finger move, also for a node that is only clickable. False skips
        // the drag and the look update, but the click decision above already stands.
        bool lookUpdate = doEventBeforeMoving(node, touch);
        if (lookUpdate && m_moveAble) {
            // Built before the previous point and the direction anchor are updated, so its step
            // covers this move and its direction offset counts from the old anchor.
            std::unique_ptr<ZKTouchEvent> event(newTouchEndedEvent(touch));
            Vec2 step = world - m_previousWorldPoint;
            int oldX = m_directionX, oldY = m_directionY;
            if (step.x > DIRECTION_STEP) m_directionX = 1;
            if (step.x < -DIRECTION_STEP) m_directionX = 0;
            if (step.y > DIRECTION_STEP) m_directionY = 1;
            if (step.y < -DIRECTION_STEP) m_directionY = 0;
            // On a turn the anchor jumps to the point before it: after a step of +25, a step of
            // −25 flips the direction from 1 to 0. The first move is left out because the
            // directions still hold values from the touch before.
            if (!m_firstMove && (oldX != m_directionX || oldY != m_directionY))
                m_directionAnchor = m_previousWorldPoint;
            m_firstMove = false;

            if (m_moveX || m_moveY) {
                // With the node at 100 and the finger going 10, 15, 18, absolute mode gives 100 +
                // 8 and relative mode 105 + 3, both 108. They differ when something else moves the
                // node meanwhile: relative mode keeps that shift, absolute mode overwrites it.
                Vec2 target = m_relativeMove ? node->getPosition() : m_beginPosition;
                const Vec2& from = m_relativeMove ? m_previousParentPoint : m_beginParentPoint;
                if (m_moveX) target.x += point.x - from.x;
                if (m_moveY) target.y += point.y - from.y;
                const Rect& r = m_moveAbleRect;
                // One non-zero side is enough to switch the limits on: a rectangle at x 50 with
                // width 0 and height 200 pins x to 50 and lets y slide.
                if (r.size.width != 0 || r.size.height != 0) {
                    target.x = std::min(std::max(target.x, r.getMinX()), r.getMaxX());
                    target.y = std::min(std::max(target.y, r.getMinY()), r.getMaxY());
                }
                event->x = target.x;
                event->y = target.y;
                // The callback may rewrite the target, refuse the step or stop the node moving.
                if (doEventWillMoveTo(node, event.get()) && m_moveAble) {
                    node->setPosition(event->x, event->y);
                    doEventMoving(node, event.get());
                } else {
                    lookUpdate = false;
                }
            } else {
                // With both axes off the node stays put and doEventWillMoveTo is not asked, but
                // the moving callback still gets the finger's position.
                event->x = point.x;
                event->y = point.y;
                doEventMoving(node, event.get());
            }
        }
        // A press that slid off the click tolerance loses its pressed look.
        if (lookUpdate && m_clickAble && !m_maybeClick && !m_moveAble &&
            (m_clickEffect || m_hasSelectedSuffix))
            setEffect(m_isSelected);
    }

    // Stored last, since the steps above need the old points. touchesMovedTwoFingers reads the
    // world point as the place of the first finger.
    m_previousParentPoint = point;
    m_previousWorldPoint = world;
}

void ZKBase::touchEnded(Touch* touch) {
    if (!touch) return;
    Node* node = nodeInstance();
    // Goes back to the selected look rather than the plain one, so a selected node keeps its marks
    // after the finger lifts.
    if (hasPressedLook()) setEffect(m_isSelected);

    if (m_clickAble && m_maybeClick && !m_multiTouch && m_enabled) {
        // Toggled before the click is reported, so the click callback sees the new selection.
        if (m_toggleSelect) setIsSelected(!m_isSelected);
        int64_t now = ZKUtils::millisecond();
        int64_t sinceLastClick = now - m_lastClickEnd;
        // With an interval of 250, clicks ending at 1000 and 1250 ms make a double click, while
        // 1000 and 1251 make two clicks. The first click is reported at once, so a double click
        // follows a click instead of replacing it.
        if (sinceLastClick > m_dblClickInterval || !m_onDblClick) {
            doEventClick(node, touch);
        } else {
            doEventDblClick(node, touch);
        }
        // Double clicks count too, so a third quick tap is a double click again.
        m_lastClickEnd = now;
    }

    std::unique_ptr<ZKTouchEvent> event(newTouchEndedEvent(touch));
    // A movable node that is not clickable reports a move end even when the finger did not move.
    if (m_moveAble && !(m_maybeClick && m_clickAble)) {
        if (m_toggleSelect) setIsSelected(true);
        doEventMoveEnded(node, event.get());
    }

    // Lock and ids are freed before the last hook, so doEventTouchEnded finds the node no longer
    // tracking, whereas the click and move-end hooks above still run under the touch.
    if (s_globalMovingTouchId == m_touchId) s_globalMovingTouchId = -1;
    m_touchId = -1;
    m_secondTouchId = -1;
    m_touching = false;
    m_multiTouch = false;

    doEventTouchEnded(node, event.get());
}

void ZKBase::touchCancelled(Touch* touch) {
    if (!touch) return;
    log::debug(TAG, "%s: %s", "touchCancelled", "touch cancelled");
    {
        // Listeners get this event and then the ended one for the same touch, each with a record
        // of its own.
        std::unique_ptr<ZKTouchEvent> event(newTouchEndedEvent(touch));
        doEventTouchCancelled(nodeInstance(), event.get());
    }
    // A cancelled touch that had not moved still goes through the click decision.
    touchEnded(touch);
}

ZKTouchEvent* ZKBase::newTouchEndedEvent(Touch* touch) {
    auto* event = new ZKTouchEvent();
    Node* parent = nodeInstance()->getParent();
    Vec2 world = touch->getLocation();
    // A click callback may have taken the node off its parent before touchEnded builds the record;
    // the last known parent-space point then stands in.
    Vec2 point = parent ? parent->convertToNodeSpace(world) : m_previousParentPoint;
    event->x = point.x;
    event->y = point.y;
    event->offsetX = point.x - m_beginParentPoint.x;
    event->offsetY = point.y - m_beginParentPoint.y;
    event->worldOffsetX = world.x - m_beginWorldPoint.x;
    event->worldOffsetY = world.y - m_beginWorldPoint.y;
    // Building a record also updates the maxima: a finger that went 30 points right and came back
    // to 5 reports an offset of 5 and a maximum of 30. Moves during a two-finger gesture build no
    // record and do not count.
    m_maxWorldOffsetX = std::max(m_maxWorldOffsetX, std::fabs(event->worldOffsetX));
    m_maxWorldOffsetY = std::max(m_maxWorldOffsetY, std::fabs(event->worldOffsetY));
    event->maxWorldOffsetX = m_maxWorldOffsetX;
    event->maxWorldOffsetY = m_maxWorldOffsetY;
    event->worldStepX = world.x - m_previousWorldPoint.x;
    event->worldStepY = world.y - m_previousWorldPoint.y;
    event->directionOffsetX = world.x - m_directionAnchor.x;
    event->directionOffsetY = world.y - m_directionAnchor.y;
    event->elapsed = ZKUtils::millisecond() - m_beginTime;
    event->touch = touch;
    return event;
}

void ZKBase::touchesBegan(const std::vector<Touch*>& touches) {
    // The first finger must already have been accepted by touchBegan; a gesture cannot start on a
    // node that tracks no touch.
    if (!m_touching || !(m_pinchScale || m_twoFingerRotate)) return;
    // Further fingers are ignored until the second lifts.
    if (m_secondTouchId != -1) return;
    for (Touch* touch : touches)
        if (touch && touch->getId() != m_firstTouchId) {
            // The second finger needs no hit test.
            m_secondTouchId = touch->getId();
            m_gestureActive = true;
            m_multiTouch = true;
            // touchMoved works this flag out again on later moves, but m_multiTouch then keeps it
            // false.
            m_maybeClick = false;
            return;
        }
}

void ZKBase::touchesMoved(const std::vector<Touch*>& touches) {
    // Only a call that lists the second finger changes the node. Movement of the first finger
    // alone shows up at the second finger's next move.
    if (!m_touching || !m_gestureActive) return;
    for (Touch* touch : touches)
        if (touch && touch->getId() == m_secondTouchId) return touchesMovedTwoFingers(touch);
}

void ZKBase::touchesMovedTwoFingers(Touch* second) {
    Node* node = nodeInstance();
    Vec2 q = second->getLocation();
    const Vec2& f = m_previousWorldPoint;
    double dx = static_cast<double>(q.x) - f.x, dy = static_cast<double>(q.y) - f.y;
    double distance = std::hypot(dx, dy);
    // The first two-finger move only records the distance, the second also the angle; an exact 0
    // counts as "none".
    if (m_previousPinchDistance != 0) {
        if (m_pinchScale) {
            // In a window 1000 wide, fingers spreading from 200 to 250 points give 1 + 2 * 50 /
            // 1000 = 1.1, so a scale of 1 becomes 1.1.
            double factor =
                1 + 2 * (distance - m_previousPinchDistance) / Director::getInstance().getWinSize().width;
            float scaleX = clampScale(node->getScaleX() * factor, m_minScale, m_maxScale);
            // Unequal scales are multiplied and clamped separately, so a stretched node keeps its
            // proportions until one axis reaches a limit.
            if (node->getScaleX() == node->getScaleY()) {
                node->setScale(scaleX);
            } else {
                float scaleY = clampScale(node->getScaleY() * factor, m_minScale, m_maxScale);
                node->setScaleX(scaleX);
                node->setScaleY(scaleY);
            }
        }
        if (m_twoFingerRotate) {
            double angle = std::atan2(dy, dx) * 180 / PI_DOUBLE;
            // atan2 gives −180 to 180, so −90 becomes 270. A tiny negative angle plus 360 can
            // round to exactly 360, which the next check folds to 0.
            if (angle < 0) angle += 360;
            if (angle >= 360) angle -= 360;
            if (m_previousAngle != 0) {
                // Finger angles turn counter-clockwise, node rotation clockwise.
                double rotation = node->getRotation() - (angle - m_previousAngle);
                // This also corrects a finger angle that passes zero: going from 359 to 1 with
                // rotation 10 gives 10 + 358 = 368, then 8, the same as a turn by 2. One
                // correction is enough while the rotation starts within 0 to 360.
                if (rotation > 360) rotation -= 360;
                if (rotation < 0) rotation += 360;
                node->setRotation(static_cast<float>(rotation));
            }
            m_previousAngle = angle;
        }
    }
    m_previousPinchDistance = distance;
}

void ZKBase::touchesEnded(const std::vector<Touch*>& touches) {
    // Only the two gesture fingers end it: a resting third finger that lifts changes nothing.
    bool gestureFinger = false;
    for (Touch* touch : touches)
        if (touch && (touch->getId() == m_firstTouchId || touch->getId() == m_secondTouchId))
            gestureFinger = true;
    if (!gestureFinger) return;
    // The multi-touch flag stays until the first finger lifts, so that touch cannot click.
    m_gestureActive = false;
    // Lets another finger start a new gesture while the first stays down. Zeroing the distance and
    // angle keeps the node from jumping by the gap between the old and new finger places.
    m_secondTouchId = -1;
    m_previousPinchDistance = m_previousAngle = 0;
}

void ZKBase::touchesCancelled(const std::vector<Touch*>&) {
    log::debug(TAG, "%s: %s", "touchesCancelled", "touches cancelled");
    // Drops the tracking whichever touches are listed, and calls no cancelled or ended hook.
    resetVariable();
}

void ZKBase::resetVariable() {
    if (m_touchId != -1 && s_globalMovingTouchId == m_touchId) s_globalMovingTouchId = -1;
    m_touchId = -1;
    m_secondTouchId = -1;
    m_touching = false;
    m_gestureActive = false;
    m_multiTouch = false;
    m_previousPinchDistance = m_previousAngle = 0;
}

// ---- pressed look and selection

void ZKBase::setEffect(bool on) {
    if (m_hasSelectedSuffix) {
        if (on) {
            loadSpriteTextureAddSuffix(m_selectedSuffix.c_str(), m_selectedFileName.c_str(), m_selectedAsync);
        } else {
            loadSpriteTextureRemoveSuffix(m_selectedSuffix.c_str(), m_selectedAsync);
        }
    }
    if (m_selectedFrame) showSelectedFrame(on);
    // Turning the look off writes plain white, and full opacity below, not the values from before
    // the press. A node with a tint or opacity of its own needs these two switches off.
    if (m_colorEffect) setColor2(on ? m_effectColor : Color3B::white());
    if (m_opacityEffect) setOpacity2(on ? m_effectOpacity : 255);
}

void ZKBase::setIsSelected(bool selected) {
    // Nothing checks for a change: setting the same state again reapplies the look and calls the
    // selected hook once more.
    m_isSelected = selected;
    setEffect(selected);
    if (selected && m_toggleSelect && m_singleSelection) {
        // The other node's own call skips this branch, as it is deselecting, so the calls do not
        // go back and forth. Its selected hook runs before this node's.
        if (s_toggleSelectedObj && s_toggleSelectedObj != this) s_toggleSelectedObj->setIsSelected(false);
        s_toggleSelectedObj = this;
    }
    // Deselecting leaves toggleSelectedObj as it is.
    doEventSelected(nodeInstance());
}

void ZKBase::showSelectedFrame(bool show) {
    Node* node = nodeInstance();
    // The corners are loaded into locals and stored only when all four exist. A non-null first
    // corner therefore vouches for the rest, and a failed load is tried again on the next call.
    if (!m_frameCorners[0]) {
        RefPtr<Sprite> corners[4];
        for (RefPtr<Sprite>& corner : corners) {
            corner = Sprite::create(FRAME_CORNER_FILE);
            if (!corner) {
                log::debug(TAG, "%s: %s", "showSelectedFrame", "cannot load base/frameleft.png");
                return;
            }
        }
        // One picture serves all corners by flipping. Starting at the unflipped left top, the
        // order goes round by right top and right bottom to left bottom, and resetSelectedFramePos
        // relies on it.
        corners[1]->setFlipX(true);
        corners[2]->setFlipX(true);
        corners[2]->setFlipY(true);
        corners[3]->setFlipY(true);
        for (int i = 0; i < 4; ++i) m_frameCorners[i] = corners[i];
    }
    for (const RefPtr<Sprite>& corner : m_frameCorners) {
        // A node that dropped all its children gets its corners back.
        if (corner->getParent() != node) {
            // m_frameCorners holds its own references, so a corner survives being taken off its
            // parent.
            corner->removeFromParent();
            node->addChild(corner.get());
        }
        corner->setVisible(show);
    }
    // Has to follow setVisible, because the placing returns early for hidden corners.
    resetSelectedFramePos();
}

void ZKBase::resetSelectedFramePos() {
    if (!m_frameCorners[0] || !m_frameCorners[0]->isVisible()) return;
    // The marks do not follow the content by themselves: when its rectangle changes while they
    // show, this must be called again.
    Rect r = getContentRectNotTransform();
    m_frameCorners[0]->setPosition(r.getMinX(), r.getMaxY());
    m_frameCorners[1]->setPosition(r.getMaxX(), r.getMaxY());
    m_frameCorners[2]->setPosition(r.getMaxX(), r.getMinY());
    m_frameCorners[3]->setPosition(r.getMinX(), r.getMinY());
}

// ---- saved values

void ZKBase::saveCurrentPosition() { m_savedPosition = nodeInstance()->getPosition(); }

void ZKBase::restoreSavedPosition(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(MoveTo::create(duration, m_savedPosition));
    } else {
        node->setPosition(m_savedPosition);
    }
}

void ZKBase::saveCurrentScale() {
    m_savedScaleX = nodeInstance()->getScaleX();
    m_savedScaleY = nodeInstance()->getScaleY();
}

void ZKBase::restoreSavedScale(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(ScaleTo::create(duration, m_savedScaleX, m_savedScaleY));
    } else {
        // Before any save the stored factors are 1, so this would bring the node to its unscaled
        // size.
        node->setScaleX(m_savedScaleX);
        node->setScaleY(m_savedScaleY);
    }
}

void ZKBase::saveCurrentRotate() { m_savedRotate = nodeInstance()->getRotation(); }

void ZKBase::restoreSavedRotate(float duration) {
    Node* node = nodeInstance();
    if (duration > 0) {
        node->runAction(RotateTo::create(duration, m_savedRotate));
    } else {
        node->setRotation(m_savedRotate);
    }
}

void ZKBase::saveCurrentZOrder() { m_savedZOrder = nodeInstance()->getZOrder(); }

void ZKBase::restoreSavedZOrder() { nodeInstance()->setZOrder(m_savedZOrder); }

void ZKBase::saveCurrentEnabled(bool recursive) {
    m_savedEnabled = m_enabled;
    if (recursive) forEachZKChild([](ZKBase* child) { child->saveCurrentEnabled(true); });
}

void ZKBase::restoreSavedEnabled(bool recursive) {
    // Each node gets its own flag back, so a mix of enabled and disabled children returns as it
    // was. A child that has not saved gets true, the initial value.
    m_enabled = m_savedEnabled;
    if (recursive) forEachZKChild([](ZKBase* child) { child->restoreSavedEnabled(true); });
}

// ---- canned actions

void ZKBase::runActionRotateForever(float duration) {
    // Each round is a full turn and ends at the angle it began with, so the repeats join without a
    // jump.
    nodeInstance()->runAction(RepeatForever::create(RotateBy::create(duration, 360)));
}

void ZKBase::runActionScaleTo(float duration, float scale) {
    nodeInstance()->runAction(ScaleTo::create(duration, scale));
}

void ZKBase::runActionScaleTo(float duration, float scaleX, float scaleY) {
    nodeInstance()->runAction(ScaleTo::create(duration, scaleX, scaleY));
}

void ZKBase::runActionMoveTo(float duration, const Vec2& position, float delay) {
    FiniteTimeAction* move = MoveTo::create(duration, position);
    nodeInstance()->runAction(delay > 0 ? Sequence::create({DelayTime::create(delay), move}) : move);
}

void ZKBase::runActionMoveTo(float duration, float x, float y, float delay) {
    runActionMoveTo(duration, Vec2(x, y), delay);
}

void ZKBase::runActionMoveIn(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    // Read before the shift: from (100, 50) with offset (0, 200) the node waits hidden at (100,
    // 250) and then moves to (100, 50). Calling this during another move takes the position of
    // that moment as home.
    Vec2 home = node->getPosition();
    node->setPosition(home + offset);
    node->setVisible(false);
    node->runAction(
        Sequence::create({DelayTime::create(delay), Show::create(), MoveTo::create(duration, home)}));
}

void ZKBase::runActionMoveOut(float duration, const Vec2& offset, float delay) {
    Node* node = nodeInstance();
    Vec2 home = node->getPosition();
    // The last move has no duration and runs after hiding, so the jump home is not seen and a
    // later show finds the node in its old place.
    node->runAction(Sequence::create({DelayTime::create(delay), MoveTo::create(duration, home + offset),
                                      Hide::create(), MoveTo::create(0, home)}));
}

void ZKBase::runActionDelayRemove(float delay) {
    // The removal comes last because its cleanup stops this sequence, so steps after it would not
    // run.
    nodeInstance()->runAction(Sequence::create({DelayTime::create(delay), ZKActionRemove::create()}));
}

// ---- copying

void ZKBase::copyProperties(ZKBase* from, ZKBase* to, bool copyCallbacks) {
    if (!from || !to || from == to) return;
    Node* source = from->nodeInstance();
    Node* dest = to->nodeInstance();

    if (copyCallbacks) {
        Ref* target = from->m_target;
        // These setters make the copy clickable and movable for any non-null target, even with
        // null functions. The flags copied further down must come later to put the source's own
        // values back.
        to->setOnTouchAble(target, from->m_onTouchAble);
        to->setOnClick(target, from->m_onClick);
        to->setOnDblClick(target, from->m_onDblClick);
        to->setOnMoveEnded(target, from->m_onMoveEnded);
        to->setOnTouchEnded(target, from->m_onTouchEnded);
        to->setOnMoving(target, from->m_onMoving);
        to->setOnBeforeMoving(target, from->m_onBeforeMoving);
        to->setOnWillMoveTo(target, from->m_onWillMoveTo);
    }

    dest->setScaleX(source->getScaleX());
    dest->setScaleY(source->getScaleY());
    dest->setRotation(source->getRotation());
    dest->setAnchorPoint(source->getAnchorPoint());
    dest->setPosition(source->getPosition());
    dest->setVisible(source->isVisible());

    if (copyCallbacks) {
        to->m_moveAble = from->m_moveAble;
        to->m_moveX = from->m_moveX;
        to->m_moveY = from->m_moveY;
        to->m_clickAble = from->m_clickAble;
        // Only the number is copied; a registration the copy already has keeps its priority.
        to->m_touchPriority = from->m_touchPriority;
        to->m_swallowTouches = from->m_swallowTouches;
        to->m_moveEffect = from->m_moveEffect;
        to->m_clickEffect = from->m_clickEffect;
        to->m_effectColor = from->m_effectColor;
        to->m_effectOpacity = from->m_effectOpacity;
        to->m_colorEffect = from->m_colorEffect;
        to->m_opacityEffect = from->m_opacityEffect;
    }

    // A source without a custom rectangle leaves the one of the destination in place.
    if (from->m_touchRectOn) to->setCustomizeTouchRect(from->m_touchRect, from->m_touchRectInNodeSpace);
    to->m_toggleSelect = from->m_toggleSelect;
    to->m_singleSelection = from->m_singleSelection;
    to->m_selectedFrame = from->m_selectedFrame;
    // Set before the selection, since setIsSelected applies the look with this suffix. The async
    // choice is not taken over.
    to->setSelectedSpriteSuffix(from->getSelectedSpriteSuffix(), from->m_selectedFileName.c_str(), false);
    // With toggling and single selection on, copying a selected node hands the selection to the
    // copy and deselects the node that held it, which may be the source.
    to->setIsSelected(from->m_isSelected);

    if (copyCallbacks) {
        to->m_pinchScale = from->m_pinchScale;
        to->m_minScale = from->m_minScale;
        to->m_maxScale = from->m_maxScale;
        to->m_twoFingerRotate = from->m_twoFingerRotate;
        // After the selection above, so that the clone's own selection does not call it.
        to->setOnSelected(from->m_target, from->m_onSelected);
    }

    // Written directly rather than through setEnabled, so this line swaps no picture and reaches
    // no children.
    to->m_enabled = from->m_enabled;
    // Both nodes now point to the same data and neither owns it, so it must outlive its use by
    // both.
    to->m_userData2 = from->m_userData2;
    to->m_invisibleTouchAble = from->m_invisibleTouchAble;
    to->m_relativeMove = from->m_relativeMove;
    to->m_userTag = from->m_userTag;
}
