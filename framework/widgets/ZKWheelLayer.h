#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/widgets/ZKWheelItem.h"

/// A wheel of items on spokes, turned with a finger. It is placed by its centre and as large as the
/// window; the spokes turn about that centre. The first spoke points up (−90°) and each next one
/// `angleStep` further clockwise. A flick carries the wheel on; wherever it is let go it comes to
/// rest between the first and the last spoke. A tapped item is pushed outwards and turned to the top.
class ZKWheelLayer : public ZKLayer {
public:
    static constexpr int MOVE_TAG = 3256;  // the move of an item's content out or back

    static ZKWheelLayer* create();
    bool init() override;

    /// `items` holds ZKWheelItem objects; their contents get the pressed-look opacity and colour
    /// and report their clicks to the wheel. Replaces any earlier items.
    void initWithItems(engine::Array* items, float angleStep, uint8_t effectOpacity,
                       const engine::Color3B& effectColor, float pushOut);
    /// Called with (content, touch) after a tapped item was selected. A null target keeps the old one.
    void setOnClick(engine::Ref* target, ZKNodeDataFn fn);

    /// Moves the previous selection back, pushes item i out by pushOut and turns it to the top; an
    /// index outside the items only deselects.
    void setSelectedItem(int i);
    int getSelectedItem() const { return m_selectedItem; }
    int getPrevSelectedItem() const { return m_prevSelectedItem; }
    void rotateTo(float angle, bool animated, float duration);
    /// The angle modulo 360, keeping its sign.
    static float normalRotate(float angle);
    /// Shows the spokes (and their contents) in the half turn on either side of the top.
    void resetItemsVisible(float rotation);
    /// Where `point` (in the parent's space) lies around the wheel's position, in degrees clockwise.
    float getWheelLayerPointDegree(const engine::Vec2& point);
    /// Not wrapped: two turns to the left are −720.
    float getCurrentRotate() const { return m_currentRotate; }
    engine::Array* getItems() const { return m_items.get(); }
    int getItemCount() const { return m_items ? int(m_items->count()) : 0; }
    /// Null outside the items.
    ZKWheelItem* getItem(int i) const;
    float getAngleStep() const { return m_angleStep; }
    float getPushOut() const { return m_pushOut; }

    void doEventTouchAble(engine::Node* node, void* data) override;
    bool doEventWillMoveTo(engine::Node* node, void* data) override;
    void doEventMoveEnded(engine::Node* node, void* data) override;

private:
    void onItemClick(engine::Node* node, void* data);
    engine::Vec2 touchInParent(engine::Touch* touch) const;

    engine::RefPtr<engine::Array> m_items;
    int m_selectedItem = -1;
    int m_prevSelectedItem = -1;
    engine::Ref* m_clickTarget = nullptr;
    ZKNodeDataFn m_clickFn = nullptr;
    float m_angleStep = 0;
    float m_pushOut = 50;
    float m_totalAngle = 0;  // from the first spoke to the last
    float m_currentRotate = 0;
    float m_beginRotate = 0;
    float m_beginFingerAngle = 0;
    float m_lastFingerAngle = 0;
    float m_fingerTurn = 0;  // how far the finger went round since the touch began, across the 0°/360° seam
};
