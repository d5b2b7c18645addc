#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"

/// Makes a given node invisible, whichever node runs the action. The node is kept alive until the
/// action is gone.
class ZKActionHide : public engine::ActionInstant {
public:
    static ZKActionHide* create(engine::Node* node);
    engine::Node* getNode() const { return m_node.get(); }
    void update(float t) override;

private:
    explicit ZKActionHide(engine::Node* node) : m_node(node) {}
    engine::RefPtr<engine::Node> m_node;
};
