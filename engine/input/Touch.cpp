/*
 * Records a touch's positions, shifting the current ones into the previous ones on every update.
 */
#include "engine/input/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location, const Vec2& locationInView) {
    m_id = id;
    // Seeding the current locations first makes the initial delta zero.
    if (!m_started) {
        m_started = true;
        m_startLocation = location;
        m_location = location;
        m_locationInView = locationInView;
    }
    m_previousLocation = m_location;
    m_previousLocationInView = m_locationInView;
    m_location = location;
    m_locationInView = locationInView;
}

}  // namespace engine
