#pragma once

#include "engine/core/Action.h"

namespace engine {

/// Waits. A zero-length delay is a valid one-step child of a sequence.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
