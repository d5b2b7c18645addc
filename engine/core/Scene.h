#pragma once

#include "engine/core/Node.h"

namespace engine {

/// The root of a screen: window-sized, anchor (0.5, 0.5) ignored for positioning.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
