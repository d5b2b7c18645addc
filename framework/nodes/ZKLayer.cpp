/*
 * Groups nodes so that they can be loaded, tinted, faded, measured, cloned and clipped as one.
 * Most operations walk the children and forward to those that are ZKBase; since a nested layer is
 * one too, a call travels down the tree. Fades and clones also deal with plain engine nodes. Scene
 * entry registers for touches according to the enabled gestures, and visit wraps the engine
 * layer's drawing in a scissor rectangle when a clip area is set.
 */
#include "framework/nodes/ZKLayer.h"

#include <algorithm>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Scissor.h"
#include "engine/nodes/Sprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {
// Takes any node, so the fades can use it on plain children as well as on the layer itself.
void stopEverything(Node* node) {
    node->stopAllActions();
    node->unscheduleAllSelectors();
}
}  // namespace

ZKLayer* ZKLayer::create() {
    return autoreleased(new ZKLayer(), [](ZKLayer* layer) { return layer->init(); });
}

bool ZKLayer::init() { return Layer::init(); }

void ZKLayer::addChild2(ZKBase* child) {
    if (!child) return;
    addChild(child->nodeInstance());
    resetSelectedFramePos();
}

void ZKLayer::addChild2(ZKBase* child, int zOrder) {
    if (!child) return;
    addChild(child->nodeInstance(), zOrder);
    resetSelectedFramePos();
}

void ZKLayer::addChild2(ZKBase* child, int zOrder, int tag) {
    if (!child) return;
    addChild(child->nodeInstance(), zOrder, tag);
    resetSelectedFramePos();
}

void ZKLayer::setClipArea(const Rect& rect, bool inParentSpace) {
    // Only stored here. The rectangle is converted to pixels at each on-screen visit, so the clip
    // follows the layer, or its parent, as that moves.
    m_clipArea = rect;
    m_clipInParentSpace = inParentSpace;
    m_clipEnabled = true;
}

// ---- forwarding to the ZKBase children

void ZKLayer::loadSpriteTexture(bool async) {
    // Loading also shows the layer, even one that was hidden for another reason; unloading hides
    // it.
    setVisible(true);
    forEachZKChild([async](ZKBase* child) { child->loadSpriteTexture(async); });
}

void ZKLayer::unloadSpriteTexture() {
    setVisible(false);
    forEachZKChild([](ZKBase* child) { child->unloadSpriteTexture(); });
}

void ZKLayer::setOpacity2(uint8_t opacity) {
    forEachZKChild([opacity](ZKBase* child) { child->setOpacity2(opacity); });
}

void ZKLayer::setColor2(const Color3B& color) {
    forEachZKChild([&color](ZKBase* child) { child->setColor2(color); });
}

Color3B ZKLayer::getColor2() {
    // The first ZKBase child answers for the whole layer, even if the others have different
    // colours; without one the result is white.
    for (Node* child : getChildren())
        if (ZKBase* zk = convertToZKBase(child)) return zk->getColor2();
    return Color3B::white();
}

void ZKLayer::loadSpriteTextureAddSuffix(const char* suffix, const char* fileName, bool async) {
    forEachZKChild([=](ZKBase* child) { child->loadSpriteTextureAddSuffix(suffix, fileName, async); });
}

void ZKLayer::loadSpriteTextureRemoveSuffix(const char* suffix, bool async) {
    forEachZKChild([=](ZKBase* child) { child->loadSpriteTextureRemoveSuffix(suffix, async); });
}

void ZKLayer::setEnabled(bool enabled, bool recursive) {
    // The layer's own state changes in either case; the flag only decides whether the children
    // follow.
    ZKBase::setEnabled(enabled, recursive);
    if (recursive) forEachZKChild([enabled](ZKBase* child) { child->setEnabled(enabled, true); });
}

// ---- geometry

Rect ZKLayer::getContentRectInWorld() {
    // The bounds start inside out so that the first child replaces them. Children at (10, 20)
    // sized 30x40 and at (0, 0) sized 20x20 give minimums 0, 0 and maximums 40, 60, so the result
    // is (0, 0) sized 40x60.
    float minX = 99999, minY = 99999, maxX = -99999, maxY = -99999;
    bool found = false;
    for (Node* child : getChildren()) {
        ZKBase* zk = convertToZKBase(child);
        if (!zk) continue;
        Rect r = zk->getContentRectInWorld();
        minX = std::min(minX, r.getMinX());
        minY = std::min(minY, r.getMinY());
        maxX = std::max(maxX, r.getMaxX());
        maxY = std::max(maxY, r.getMaxY());
        found = true;
    }
    // With no ZKBase child to measure, the layer's own content size stands in; plain children do
    // not count.
    if (!found) return nodeToWorldTransform().apply(Rect(Vec2(), getContentSize()));
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Rect ZKLayer::getContentRectNotTransform() { return worldToNodeTransform().apply(getContentRectInWorld()); }

// Measured in world space, so the scale of the layer and of its ancestors is included.
Size ZKLayer::getContentScaleSize() { return getContentRectInWorld().size; }

// ---- fades

void ZKLayer::stopActionsAndTimers() { stopEverything(this); }

void ZKLayer::runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) {
    if (!isVisible()) {
        if (!show) return;
        // Stopping has to come before the Show action is started, or it would remove that action
        // as well.
        if (stopActions) stopActionsAndTimers();
        runAction(Show::create());
    } else if (stopActions) {
        stopActionsAndTimers();
    }
    // Depth counts how many levels down hidden children are revealed. With depth 1, hidden direct
    // children appear; a nested layer receives depth 0, so its own hidden children stay hidden
    // while its visible ones still fade in.
    const bool showChild = depth > 0 && show;
    // A retained copy keeps the loop valid and the nodes alive if a call changes the child list.
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (const RefPtr<Node>& child : children) {
        if (ZKBase* zk = convertToZKBase(child.get())) {
            zk->runActionFadeIn(duration, delay, showChild, depth - 1, stopActions);
        } else if (child->isVisible() || showChild) {
            if (stopActions) stopEverything(child.get());
            // Show comes after the delay, so a hidden child stays unseen until its fade begins.
            child->runAction(Sequence::create(
                {delay > 0 ? DelayTime::create(delay) : nullptr, Show::create(), FadeIn::create(duration)}));
        }
    }
}

void ZKLayer::runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) {
    // A hidden layer is left entirely alone: its running actions and timers are not stopped
    // either.
    if (!isVisible()) return;
    if (stopActions) stopActionsAndTimers();
    // The depth limit applies to ZKBase children only; plain children and the layer itself go by
    // hide directly.
    const bool hideChild = depth > 0 && hide;
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (const RefPtr<Node>& child : children) {
        if (ZKBase* zk = convertToZKBase(child.get())) {
            zk->runActionFadeOut(duration, delay, hideChild, depth - 1, stopActions);
        } else if (child->isVisible()) {
            if (stopActions) stopEverything(child.get());
            child->runAction(Sequence::create({delay > 0 ? DelayTime::create(delay) : nullptr,
                                               FadeOut::create(duration), hide ? Hide::create() : nullptr}));
        }
    }
    // The layer waits until the children have finished: a delay of 0.5 and a duration of 1 hide it
    // after 1.5 s. This is started after the stop above, which would otherwise cancel it.
    if (hide) runAction(Sequence::create({DelayTime::create(duration + delay), Hide::create()}));
}

void ZKLayer::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    if (stopActions) stopActionsAndTimers();
    // Unlike the other fades, this one reaches ZKBase children only and does not look at the
    // layer's visibility.
    forEachZKChild([=](ZKBase* child) { child->runActionFadeTo(duration, opacity, delay, stopActions); });
}

// ---- cloning

ZKBase* ZKLayer::clone(bool copyCallbacks, bool withChildren) {
    ZKLayer* copy = create();
    if (!copy) return nullptr;
    copy->setContentSize(getContentSize());
    copy->ignoreAnchorPointForPosition(isIgnoreAnchorPointForPosition());
    copyProperties(this, copy, copyCallbacks);
    for (Node* child : getChildren()) {
        // ZKBase children are cloned whatever withChildren says; here the flag decides only about
        // plain sprites and is passed on down.
        if (ZKBase* zk = convertToZKBase(child)) {
            // A child whose clone could not be made is left out.
            if (ZKBase* childCopy = zk->clone(copyCallbacks, withChildren))
                copy->addChild2(childCopy, child->getZOrder(), child->getTag());
            continue;
        }
        // Of the plain nodes, only sprites are rebuilt; other kinds are left out of the copy.
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (!sprite || !withChildren) continue;
        Sprite* plain = Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect(),
                                                  sprite->isTextureRectRotated());
        if (!plain) continue;
        plain->setPosition(sprite->getPosition());
        plain->setScale(sprite->getScale());
        plain->setRotation(sprite->getRotation());
        plain->setVisible(sprite->isVisible());
        plain->setAnchorPoint(sprite->getAnchorPoint());
        plain->setBlendFunc(sprite->getBlendFunc());
        copy->addChild(plain, child->getZOrder(), child->getTag());
    }
    return copy;
}

// ---- scene membership and drawing

void ZKLayer::addTouchDelegate() {
    // The dispatcher leaves a delegate that it already holds as it is.
    if (isClickAble() || isMoveAble())
        Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, getTouchPriority(),
                                                                         isSwallowTouches());
    // Two-finger gestures need all touches together, so they use a second registration,
    // independent of the targeted one above. A layer may hold both.
    if (isPinchScale() || isTwoFingerRotate()) {
        // The engine layer's own all-touches registration, at its priority 0.
        setTouchMode(TouchMode::AllAtOnce);
        setTouchEnabled(true);
    }
}

void ZKLayer::onEnter() {
    doOnEnter();
    // Runs before the engine layer enters, so touch mode and enabled state are already in place by
    // then.
    if (isAutoRegisterTouchDelegate()) addTouchDelegate();
    Layer::onEnter();
}

void ZKLayer::onExit() {
    doOnExit();
    // The flag must give the same answer as on entry, because the removal of the delegate depends
    // on it.
    if (isAutoRegisterTouchDelegate()) Director::getInstance().getTouchDispatcher().removeDelegate(this);
    Layer::onExit();
}

void ZKLayer::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!m_clipEnabled || !m_visible) return Layer::visit(renderer, parentToWorld);
    // A capture draws the layer somewhere else: it clips with the rectangle of the last frame on screen.
    if (!ZKUtils::isCaptureScreen()) {
        AffineTransform toWorld;
        if (!m_clipInParentSpace) {
            toWorld = nodeToWorldTransform();
        } else if (Node* parent = getParent()) {
            toWorld = parent->nodeToWorldTransform();
        }
        // Without a view the previous pixel rectangle stays in use.
        if (GLView* view = Director::getInstance().getOpenGLView())
            m_scissorRect = Scissor::pixelRect(toWorld.apply(m_clipArea), *view);
    }
    // Enable and disable must stay paired around the whole visit: the children are drawn within
    // it, and anything drawn afterwards must not be clipped.
    Scissor::enable(renderer, m_scissorRect);
    Layer::visit(renderer, parentToWorld);
    Scissor::disable(renderer);
}
