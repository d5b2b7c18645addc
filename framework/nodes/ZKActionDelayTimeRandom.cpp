/*
 * Draws a delay in steps of 0.1 ms above the minimum, at construction and again at each start.
 */
#include "framework/nodes/ZKActionDelayTimeRandom.h"

#include <utility>

#include "framework/utils/ZKUtils.h"
#include "framework/utils/ZKUtilsFormat.h"

ZKActionDelayTimeRandom* ZKActionDelayTimeRandom::create(float min, float max) {
    // Keeps the step count in draw() from being negative.
    if (max < min) std::swap(min, max);
    return autoreleased(new ZKActionDelayTimeRandom(min, max));
}

ZKActionDelayTimeRandom::ZKActionDelayTimeRandom(float min, float max)
    : DelayTime(min), m_min(min), m_max(max) {
    m_duration = draw();
}

float ZKActionDelayTimeRandom::draw() const {
    // From 1 to 1.5 seconds there are 5000 steps; drawing 2500 gives 1.25.
    int steps = zkutils::truncate((static_cast<double>(m_max) - m_min) * 10000);
    return m_min + static_cast<float>(ZKUtils::randomInt(steps)) / 10000;
}

void ZKActionDelayTimeRandom::startWithTarget(engine::Node* target) {
    m_duration = draw();
    DelayTime::startWithTarget(target);
}
