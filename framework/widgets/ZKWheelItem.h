#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKLayer.h"

/// One item of a wheel: the spoke layer that turns it into place and the item's content on it.
class ZKWheelItem : public engine::Ref {
public:
    /// Null unless both are given. Holds both.
    static ZKWheelItem* create(ZKLayer* layer, ZKBase* content);

    ZKLayer* getLayer() const { return m_layer.get(); }
    ZKBase* getContent() const { return m_content; }

private:
    engine::RefPtr<ZKLayer> m_layer;
    engine::RefPtr<engine::Node> m_contentNode;  // what keeps the content alive
    ZKBase* m_content = nullptr;
};
