#pragma once

#include "engine/core/Action.h"

/// Removes the node running it from its parent, with cleanup: the node's actions (this one and the
/// sequence around it included) stop there.
class ZKActionRemove : public engine::ActionInstant {
public:
    static ZKActionRemove* create();
    /// A new, unstarted action of the same kind; autoreleased.
    ZKActionRemove* copy() const;
    void update(float t) override;
};
