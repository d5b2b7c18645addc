/*
 * Turns a fan of spokes with a finger and brings a tapped item to the top. initWithItems gives
 * each spoke its fixed angle; after that the wheel rotates as a whole. A touch records the
 * starting angles, each move adds the finger's turn, and the release picks a resting angle within
 * the range of the spokes. The shared m_currentRotate keeps full turns and, during an animation,
 * already holds the destination, while the node gets the angle modulo 360.
 */
#include "framework/widgets/ZKWheelLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

// A release within this time and beyond this offset is a flick that carries the wheel on.
const int64_t FLICK_TIME_MS = 300;
const float FLICK_OFFSET = 30;
const float FLICK_GAIN = 20;
const float FLICK_DURATION = 0.3f;
const float SETTLE_DURATION = 0.2f;

Action* easedRotateTo(float duration, float angle) {
    return ActionEase::create(RotateTo::create(duration, angle), Tween::SineOut);
}

bool containsSpoke(Array* items, ZKLayer* spoke) {
    for (Ref* entry : *items)
        if (auto* item = dynamic_cast<ZKWheelItem*>(entry); item && item->getLayer() == spoke) return true;
    return false;
}

}  // namespace

ZKWheelLayer* ZKWheelLayer::create() {
    return autoreleased(new ZKWheelLayer(), [](ZKWheelLayer* wheel) { return wheel->init(); });
}

bool ZKWheelLayer::init() {
    if (!ZKLayer::init()) return false;
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setMoveAble(true);
    noClickMoveEffect();
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

void ZKWheelLayer::initWithItems(Array* items, float angleStep, uint8_t effectOpacity,
                                 const Color3B& effectColor, float pushOut) {
    // Keeps the old items alive while they are compared with the new ones, since the assignment
    // below gives up the wheel's own hold on them.
    RefPtr<Array> old = m_items;
    m_items = items;
    // Spokes of an earlier set that the new one does not hold would stay on the wheel as ghosts.
    if (old)
        for (Ref* entry : *old)
            if (auto* item = dynamic_cast<ZKWheelItem*>(entry))
                if (item->getLayer()->getParent() == this &&
                    !(items && containsSpoke(items, item->getLayer())))
                    item->getLayer()->removeFromParent();
    m_angleStep = angleStep;
    m_pushOut = pushOut;
    const Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    float angle = -90;
    float total = 0;
    int built = 0;
    for (int i = 0; i < getItemCount(); ++i) {
        ZKWheelItem* item = getItem(i);
        if (!item) continue;
        ZKLayer* spoke = item->getLayer();
        spoke->ignoreAnchorPointForPosition(false);
        spoke->setAnchorPoint(Vec2(0.5f, 0.5f));
        spoke->setPosition(centre);
        spoke->setRotation(angle);
        spoke->setTag(i);
        // An entry that is no ZKWheelItem takes no angle but still uses up an index, so tags match
        // list positions and the fan has no gap. Five items 30 apart stand at −90 to 30, and
        // m_totalAngle becomes 150 − 30 = 120.
        angle += angleStep;
        total += angleStep;
        ++built;
        ZKBase* content = item->getContent();
        content->nodeInstance()->setTag(i);
        content->setEffectOpacity(effectOpacity);
        content->setEffectColor(effectColor);
        content->saveCurrentPosition();
        content->ZKBase::setOnClick(this, zkFn(&ZKWheelLayer::onItemClick));
        if (spoke->getParent() != this) addChild(spoke);
    }
    // With no items the wheel can rest only at 0.
    m_totalAngle = built > 0 ? total - angleStep : 0;
    // A wheel built again starts upright, as its current rotation says.
    stopAllActions();
    setRotation(0);
    m_currentRotate = 0;
    resetItemsVisible(0);
}

// The target is a plain pointer and is not retained, so it must stay alive while clicks can
// arrive; a null function turns the report off.
void ZKWheelLayer::setOnClick(Ref* target, ZKNodeDataFn fn) {
    if (target) m_clickTarget = target;
    m_clickFn = fn;
}

ZKWheelItem* ZKWheelLayer::getItem(int i) const {
    if (!m_items || i < 0 || i >= getItemCount()) return nullptr;
    return dynamic_cast<ZKWheelItem*>(m_items->getObjectAtIndex(size_t(i)));
}

float ZKWheelLayer::normalRotate(float angle) { return std::fmod(angle, 360.0f); }

void ZKWheelLayer::resetItemsVisible(float rotation) {
    // A spoke appears at its own angle plus the rotation, so these bounds keep −270 to 90 on
    // screen, 180° either side of −90. The rotation must come in unwrapped: −360 selects spokes
    // from 90 to 450, whereas 0 selects −270 to 90.
    const float low = -rotation - 270;
    const float high = low + 360;
    for (int i = 0; i < getItemCount(); ++i) {
        ZKWheelItem* item = getItem(i);
        if (!item) continue;
        const float r = item->getLayer()->getRotation();
        const bool visible = low <= r && r <= high;
        item->getLayer()->setVisible(visible);
        item->getContent()->nodeInstance()->setVisible(visible);
    }
}

float ZKWheelLayer::getWheelLayerPointDegree(const Vec2& point) {
    return 360 - ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(point, getPosition()));
}

// Measured in the parent's space because the wheel's own space turns with it, which would distort
// the finger's angle.
Vec2 ZKWheelLayer::touchInParent(Touch* touch) const {
    const Vec2 world = touch->getLocation();
    return getParent() ? getParent()->convertToNodeSpace(world) : world;
}

void ZKWheelLayer::doEventTouchAble(Node* node, void* data) {
    ZKLayer::doEventTouchAble(node, data);
    stopAllActions();
    m_beginRotate = m_currentRotate;
    if (auto* touch = static_cast<Touch*>(data))
        m_beginFingerAngle = getWheelLayerPointDegree(touchInParent(touch));
    m_lastFingerAngle = m_beginFingerAngle;
    m_fingerTurn = 0;
}

bool ZKWheelLayer::doEventWillMoveTo(Node* node, void* data) {
    ZKLayer::doEventWillMoveTo(node, data);
    auto* event = static_cast<ZKTouchEvent*>(data);
    if (!event || !event->touch) return false;
    const float finger = getWheelLayerPointDegree(touchInParent(event->touch));
    // The finger angle jumps by 360 where it passes 0°: each step counts the short way round.
    float step = finger - m_lastFingerAngle;
    // From 350 to 10 the raw step is −340 and becomes 20; from 10 to 350 it is 340 and becomes
    // −20.
    if (step > 180) step -= 360;
    if (step < -180) step += 360;
    m_lastFingerAngle = finger;
    m_fingerTurn += step;
    const float rotation = m_fingerTurn + m_beginRotate;
    setRotation(normalRotate(rotation));
    m_currentRotate = rotation;
    return false;
}

void ZKWheelLayer::doEventMoveEnded(Node* node, void* data) {
    ZKLayer::doEventMoveEnded(node, data);
    auto* event = static_cast<ZKTouchEvent*>(data);
    float target = m_currentRotate;
    float duration = SETTLE_DURATION;
    // Only sideways movement makes a flick: 60 units in 120 ms add 60 / 120 × 20 = 10 degrees.
    if (event && event->elapsed < FLICK_TIME_MS && std::fabs(event->offsetX) > FLICK_OFFSET) {
        // A release in the same millisecond as the touch (or a clock set back) counts as 1 ms.
        const float elapsed = float(std::max<int64_t>(event->elapsed, 1));
        target = m_currentRotate + event->offsetX / elapsed * FLICK_GAIN;
        duration = FLICK_DURATION;
    }
    // The fraction is cut before the limits apply, so a last spoke at a fractional angle can still
    // be reached exactly. With a total of 120, −35.5 becomes −35 and −130 becomes −120, which puts
    // the last spoke on top.
    target = std::min(std::max(std::trunc(target), -m_totalAngle), 0.0f);
    stopAllActions();
    runAction(easedRotateTo(duration, normalRotate(target)));
    m_currentRotate = target;
    resetItemsVisible(target);
}

void ZKWheelLayer::setSelectedItem(int i) {
    m_prevSelectedItem = m_selectedItem;
    // An index outside the items is kept as the selection but never moved back.
    if (ZKWheelItem* previous = getItem(m_prevSelectedItem)) {
        ZKBase* content = previous->getContent();
        Node* contentNode = content->nodeInstance();
        contentNode->stopActionByTag(MOVE_TAG);
        Action* back = MoveTo::create(0.2f, content->getSavedPosition());
        back->setTag(MOVE_TAG);
        contentNode->runAction(back);
    }
    m_selectedItem = i;
    ZKWheelItem* item = getItem(i);
    if (!item) return;
    ZKBase* content = item->getContent();
    Node* contentNode = content->nodeInstance();
    // When the same item is chosen again, its move back has just been started above and must not
    // compete with the move out.
    contentNode->stopActionByTag(MOVE_TAG);
    const Vec2& saved = content->getSavedPosition();
    Action* out = MoveTo::create(0.3f, Vec2(saved.x + m_pushOut, saved.y));
    out->setTag(MOVE_TAG);
    contentNode->runAction(out);
    // A spoke at 30 needs a rotation of −120 to stand at −90.
    rotateTo(-90 - item->getLayer()->getRotation(), true, 0.3f);
}

// Selects before reporting, so the callback already sees the new selection; the tag is the index
// set by initWithItems.
void ZKWheelLayer::onItemClick(Node* node, void* data) {
    if (!node) return;
    RefPtr<Node> held = node;  // the callback may take the item down
    setSelectedItem(node->getTag());
    if (m_clickTarget && m_clickFn) (m_clickTarget->*m_clickFn)(node, data);
}

// Stores the destination and shows the spokes for it at once, before an animation gets there.
// Unlike a release, it does not limit the angle to the range of the spokes.
void ZKWheelLayer::rotateTo(float angle, bool animated, float duration) {
    stopAllActions();
    if (animated) {
        runAction(easedRotateTo(duration, normalRotate(angle)));
    } else {
        setRotation(normalRotate(angle));
    }
    m_currentRotate = angle;
    resetItemsVisible(angle);
}
