#pragma once

#include "engine/base/Ref.h"

/// Delivers the shell's late answer to the pending target on the engine's frame loop. One instance
/// lives for the whole process; between deliveries it is unscheduled.
class ZKUtilsTimer : public engine::Ref {
public:
    static ZKUtilsTimer* getInstance();

    /// Schedules the delivery for the coming scheduler ticks (again while pending: still once).
    void start();
    void stop();
    bool isPending() const;
    void onTimer(float dt);

private:
    ZKUtilsTimer() = default;
};
