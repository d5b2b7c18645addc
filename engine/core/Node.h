#pragma once

#include <string>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Touch;

/// The scene-graph base. Children are kept in (z-order, arrival) order; the default tag is -1.
/// Rotation is in degrees, clockwise positive. A plain node has anchor (0, 0), size (0, 0) and
/// honours its anchor for positioning.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    Node();
    ~Node() override;
    virtual bool init() { return true; }

    // Geometry
    const Vec2& getPosition() const { return m_position; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPointInPoints() const { return m_anchorPointInPoints; }
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorPointForPosition; }
    virtual void ignoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);
    /// The x scale when the two scales differ.
    float getScale() const { return m_scaleX; }
    virtual void setScale(float scale);
    float getScaleX() const { return m_scaleX; }
    virtual void setScaleX(float scale);
    float getScaleY() const { return m_scaleY; }
    virtual void setScaleY(float scale);
    float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees);
    float getSkewX() const { return m_skewX; }
    virtual void setSkewX(float degrees);
    float getSkewY() const { return m_skewY; }
    virtual void setSkewY(float degrees);
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);

    // Colour, for the nodes that have one; a plain node keeps none and ignores the setters.
    virtual uint8_t getOpacity() const { return 255; }
    virtual void setOpacity(uint8_t) {}
    virtual const Color3B& getColor() const;
    virtual void setColor(const Color3B&) {}

    // Identity and user slots
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void* getUserData() const { return m_userData; }
    void setUserData(void* data) { m_userData = data; }
    Ref* getUserObject() const { return m_userObject.get(); }
    void setUserObject(Ref* object);  // retains the new object, releases the old

    // Hierarchy
    int getZOrder() const { return m_zOrder; }
    /// Re-sorts the node among its siblings (it arrives last among equal z-orders).
    void setZOrder(int z);
    Node* getParent() const { return m_parent; }
    const std::vector<Node*>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    virtual void addChild(Node* child, int zOrder, int tag);
    void addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->m_tag : INVALID_TAG); }
    void addChild(Node* child) { addChild(child, child ? child->m_zOrder : 0); }
    Node* getChildByTag(int tag) const;  // the first in child order
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    virtual void reorderChild(Node* child, int zOrder);

    // Transforms
    /// translate(position [+ anchor in points when the anchor is ignored]) · rotate · skew · scale ·
    /// translate(−anchor in points)
    const AffineTransform& nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverted(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverted(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// Like the two above, relative to the anchor point.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    Vec2 convertTouchToNodeSpace(const Touch* touch) const;
    Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
    /// (0, 0, content size) in the parent's space: scale, rotation and skew included.
    Rect getBoundingBox() const;

    // Life cycle hooks, on the GL thread. Overrides call the base, which passes them to the children.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops actions and timers of this node and its whole subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // Drawing
    /// Skips invisible nodes; draws children with z < 0, then the node, then the others.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Actions
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers: they follow the node's running state and stop on cleanup.
    void schedule(ScheduleFn fn, float interval = 0);
    void schedule(ScheduleFn fn, float interval, unsigned repeat, float delay);
    void scheduleOnce(ScheduleFn fn, float delay);
    void unschedule(ScheduleFn fn);
    void unscheduleAllSelectors();
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    Scheduler* getScheduler() const { return m_scheduler; }
    ActionManager* getActionManager() const { return m_actionManager; }
    unsigned getOrderOfArrival() const { return m_orderOfArrival; }

protected:
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);
    void markTransformDirty() { m_transformDirty = true; }
    /// Calls fn on each child present when the call starts, skipping those removed meanwhile.
    template <class Fn>
    void forEachChildSafely(Fn fn);

    Vec2 m_position;
    Vec2 m_anchorPoint;
    Vec2 m_anchorPointInPoints;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    float m_skewX = 0, m_skewY = 0;
    bool m_visible = true;
    bool m_ignoreAnchorPointForPosition = false;
    int m_zOrder = 0;
    int m_tag = INVALID_TAG;
    void* m_userData = nullptr;
    RefPtr<Ref> m_userObject;
    Node* m_parent = nullptr;
    std::vector<Node*> m_children;
    unsigned m_orderOfArrival = 0;
    bool m_running = false;

    mutable AffineTransform m_transform;
    mutable bool m_transformDirty = true;

    Scheduler* m_scheduler;
    ActionManager* m_actionManager;
};

}  // namespace engine
