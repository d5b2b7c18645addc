/*
 * Implements the scene tree: child order and ownership, cached transforms, life cycle hooks, and
 * drawing. A parent holds one reference to each child in a vector sorted by z-order and arrival,
 * which visit() walks to draw. Geometry setters only mark the transform dirty; it is rebuilt when
 * next asked for. Entering resumes a node's timers and actions and exiting pauses them, while
 * cleanup removes them, and these calls pass down to the children.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/MathConstants.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/input/Touch.h"

namespace engine {
namespace {
// One counter serves the nodes of every parent, so only the relative order of two siblings means
// anything, not the gaps.
unsigned s_nextArrival = 1;

// With (z, arrival) pairs, (-1, 20) comes before (0, 5), which comes before (0, 9).
bool drawsBefore(const Node* a, const Node* b) {
    if (a->getZOrder() != b->getZOrder()) return a->getZOrder() < b->getZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}
}  // namespace

Node* Node::create() {
    return autoreleased(new Node(), [](Node* n) { return n->init(); });
}

// The two managers are held as plain pointers and used again in the destructor, so they must
// outlive the node.
Node::Node()
    : m_scheduler(Director::getInstance().getScheduler()),
      m_actionManager(Director::getInstance().getActionManager()) {}

Node::~Node() {
    // Children outlive nothing: they lose their parent link before the parent goes.
    for (Node* child : m_children) {
        // A child that someone else still holds survives the release below and would otherwise
        // keep a dangling parent pointer. No exit or cleanup hooks run on this path.
        child->m_parent = nullptr;
        child->release();
    }
    m_children.clear();
    m_userObject.reset();
    m_actionManager->removeAllActionsFromTarget(this);
    m_scheduler->unscheduleAllForTarget(this);
}

template <class Fn>
void Node::forEachChildSafely(Fn fn) {
    if (m_children.empty()) return;
    // Hooks may add or remove children, which would invalidate iterators into m_children. The copy
    // keeps the walk valid and its references keep a removed child alive until the end. Children
    // added meanwhile are not in the copy.
    std::vector<RefPtr<Node>> children(m_children.begin(), m_children.end());
    for (auto& child : children)
        if (child->m_parent == this) fn(child.get());
}

// ---- geometry

void Node::setPosition(const Vec2& position) {
    // Setting an equal value leaves the cached transform valid; the other geometry setters do the
    // same.
    if (position == m_position) return;
    m_position = position;
    m_transformDirty = true;
}

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == m_anchorPoint) return;
    m_anchorPoint = anchor;
    // A 200 × 100 node with anchor (0.5, 0.5) gets (100, 50). setContentSize() repeats this
    // product, since it depends on both values.
    m_anchorPointInPoints = Vec2(m_contentSize.width * anchor.x, m_contentSize.height * anchor.y);
    m_transformDirty = true;
}

void Node::ignoreAnchorPointForPosition(bool ignore) {
    if (ignore == m_ignoreAnchorPointForPosition) return;
    m_ignoreAnchorPointForPosition = ignore;
    m_transformDirty = true;
}

void Node::setContentSize(const Size& size) {
    if (size == m_contentSize) return;
    m_contentSize = size;
    m_anchorPointInPoints = Vec2(size.width * m_anchorPoint.x, size.height * m_anchorPoint.y);
    m_transformDirty = true;
}

void Node::setScale(float scale) {
    // Both axes are compared because setScaleX() or setScaleY() may have made them differ.
    if (scale == m_scaleX && scale == m_scaleY) return;
    m_scaleX = m_scaleY = scale;
    m_transformDirty = true;
}

void Node::setScaleX(float scale) {
    if (scale == m_scaleX) return;
    m_scaleX = scale;
    m_transformDirty = true;
}

void Node::setScaleY(float scale) {
    if (scale == m_scaleY) return;
    m_scaleY = scale;
    m_transformDirty = true;
}

void Node::setRotation(float degrees) {
    if (degrees == m_rotation) return;
    m_rotation = degrees;
    m_transformDirty = true;
}

void Node::setSkewX(float degrees) {
    if (degrees == m_skewX) return;
    m_skewX = degrees;
    m_transformDirty = true;
}

void Node::setSkewY(float degrees) {
    if (degrees == m_skewY) return;
    m_skewY = degrees;
    m_transformDirty = true;
}

void Node::setVisible(bool visible) { m_visible = visible; }

const Color3B& Node::getColor() const {
    // The method returns a reference, so the value must outlive the call.
    static const Color3B white = Color3B::white();
    return white;
}

void Node::setUserObject(Ref* object) { m_userObject = object; }

// ---- hierarchy

void Node::setZOrder(int z) {
    // The parent's vector is sorted by z-order, so the parent must move the node. Without a parent
    // the value is just stored, and addChild(child) picks it up later.
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_zOrder = z;
    }
}

void Node::insertChild(Node* child) {
    // The search relies on m_children being sorted already. A child with a fresh arrival number
    // lands after its siblings of equal z-order.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), child, drawsBefore);
    m_children.insert(at, child);
}

// A null child, or one that has a parent, is refused with a warning and nothing changes. To move a
// node, remove it from its old parent first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        log::warn("Node", "addChild: null child");
        return;
    }
    if (child->m_parent) {
        log::warn("Node", "addChild: the child already has a parent");
        return;
    }
    // This is the parent's reference; detachChild() or the destructor gives it back.
    child->retain();
    child->m_tag = tag;
    child->m_zOrder = zOrder;
    // The arrival number and z-order must be set before insertChild(), which sorts by them.
    child->m_orderOfArrival = s_nextArrival++;
    child->m_parent = this;
    child->m_transformDirty = true;
    insertChild(child);
    // A running parent will not pass its own enter hooks down again, so the child gets both now.
    // Otherwise it gets them when the parent enters.
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : m_children)
        if (child->m_tag == tag) return child;
    return nullptr;
}

void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);  // the hooks below may drop the last other reference
    if (m_running) {
        // The exit hooks and cleanup run while the child is still linked, so they can still reach
        // the parent.
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the timers and actions stay, paused by onExit() if the parent was running,
    // and resume when the child enters again.
    if (cleanup) child->cleanup();
    // The position is looked up only after the hooks, because they may have changed the vector.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end()) return;  // a hook removed it already
    m_children.erase(it);
    child->m_parent = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that belongs to another parent is ignored, so its own parent's list stays intact.
    if (!child || child->m_parent != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!m_children.empty()) detachChild(m_children.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->m_parent != this) return;
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // The child leaves the vector before its sort keys change, so insertChild() searches a sorted
    // range. The parent's reference carries over, and no enter or exit hooks run.
    m_children.erase(it);
    child->m_zOrder = zOrder;
    // A new arrival number is given even for an unchanged z-order, so the child moves behind its
    // equals in the list and draws after them.
    child->m_orderOfArrival = s_nextArrival++;
    insertChild(child);
}

// ---- transforms

const AffineTransform& Node::nodeToParentTransform() const {
    if (!m_transformDirty) return m_transform;
    Vec2 translation = m_position;
    // With anchor point (100, 50) and position (0, 0), this adds (100, 50) and the last step takes
    // it off again. An unscaled, unrotated node then has its lower-left corner at its position,
    // while rotation and scale still turn about the anchor.
    if (m_ignoreAnchorPointForPosition) translation += m_anchorPointInPoints;
    AffineTransform t = AffineTransform::identity().translated(translation.x, translation.y);
    // Node rotation is clockwise in degrees; the matrix wants counter-clockwise radians, hence the
    // minus sign.
    if (m_rotation != 0) t = t.rotated(-m_rotation * DEG_TO_RAD);
    if (m_skewX != 0 || m_skewY != 0)
        t = t *
            AffineTransform::make(1, std::tan(m_skewY * DEG_TO_RAD), std::tan(m_skewX * DEG_TO_RAD), 1, 0, 0);
    if (m_scaleX != 1 || m_scaleY != 1) t = t.scaled(m_scaleX, m_scaleY);
    if (m_anchorPointInPoints != Vec2()) t = t.translated(-m_anchorPointInPoints.x, -m_anchorPointInPoints.y);
    m_transform = t;
    m_transformDirty = false;
    return m_transform;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each ancestor is multiplied on the left, so a point passes through the node's own transform
    // first and the root's last.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->nodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}
Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // The anchor becomes the origin: with the anchor at (100, 50), node point (120, 50) gives (20,
    // 0).
    return convertToNodeSpace(worldPoint) - m_anchorPointInPoints;
}
Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + m_anchorPointInPoints);
}
Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}
Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().apply(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

// ---- life cycle

void Node::onEnter() {
    // The flag is set before the children enter, so a child added by one of their hooks is entered
    // by addChild(), as the walk would miss it.
    m_running = true;
    resumeSchedulerAndActions();
    forEachChildSafely([](Node* child) { child->onEnter(); });
}

void Node::onEnterTransitionDidFinish() {
    forEachChildSafely([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildSafely([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the children exit, so a child added by their exit hooks is not entered into a
    // node that is leaving.
    m_running = false;
    forEachChildSafely([](Node* child) { child->onExit(); });
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    forEachChildSafely([](Node* child) { child->cleanup(); });
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // This hides the whole subtree, not only the node.
    if (!m_visible) return;
    // The parent's world transform is passed in, so a visit needs one multiplication rather than a
    // walk up to the root.
    AffineTransform world = parentToWorld * nodeToParentTransform();
    // The sort puts negative z-orders first, so one index splits the list. For z-orders -1, 0 and
    // 2, the first loop visits -1, the node draws itself, and the second loop visits 0 and 2.
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) m_children[i]->visit(renderer, world);
    draw(renderer, world);
    for (; i < m_children.size(); ++i) m_children[i]->visit(renderer, world);
}

void Node::draw(Renderer&, const AffineTransform&) {}

// ---- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running starts paused, and onEnter() resumes it. The
    // timers below use !m_running the same way.
    m_actionManager->addAction(action, this, !m_running);
    return action;
}

void Node::stopAllActions() { m_actionManager->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { m_actionManager->removeAction(action); }
void Node::stopActionByTag(int tag) { m_actionManager->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
    return m_actionManager->getActionByTag(tag, const_cast<Node*>(this));
}
size_t Node::getNumberOfRunningActions() const {
    return m_actionManager->getNumberOfRunningActionsInTarget(const_cast<Node*>(this));
}

// ---- timers

void Node::schedule(ScheduleFn fn, float interval) { schedule(fn, interval, Scheduler::REPEAT_FOREVER, 0); }

void Node::schedule(ScheduleFn fn, float interval, unsigned repeat, float delay) {
    m_scheduler->schedule(fn, this, interval, repeat, delay, !m_running);
}

// The interval and repeat count are both 0, so only the delay decides when the single call comes.
void Node::scheduleOnce(ScheduleFn fn, float delay) { schedule(fn, 0, 0, delay); }
void Node::unschedule(ScheduleFn fn) { m_scheduler->unschedule(fn, this); }
void Node::unscheduleAllSelectors() { m_scheduler->unscheduleAllForTarget(this); }

void Node::scheduleUpdateWithPriority(int priority) {
    m_scheduler->scheduleUpdate(scheduleFn(&Node::update), this, priority, !m_running);
}

void Node::unscheduleUpdate() { m_scheduler->unscheduleUpdate(this); }
void Node::update(float) {}

void Node::pauseSchedulerAndActions() {
    m_scheduler->pauseTarget(this);
    m_actionManager->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    m_scheduler->resumeTarget(this);
    m_actionManager->resumeTarget(this);
}

}  // namespace engine
