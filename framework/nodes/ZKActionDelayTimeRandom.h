#pragma once

#include "engine/actions/DelayTime.h"

/// Waits between min and max seconds (to 0.1 ms), drawn anew each time it starts, so inside a
/// repeat it waits a different time on every round. Given max below min, the two are swapped.
class ZKActionDelayTimeRandom : public engine::DelayTime {
public:
    static ZKActionDelayTimeRandom* create(float min, float max);
    float getMin() const { return m_min; }
    float getMax() const { return m_max; }
    void startWithTarget(engine::Node* target) override;

private:
    ZKActionDelayTimeRandom(float min, float max);
    float draw() const;
    float m_min, m_max;
};
