#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

/// One finger on the screen, from the moment it goes down until its end or cancel has been
/// dispatched. Locations are in design (GL) points with the origin at the lower left; the view
/// location is in device pixels with the origin at the upper left.
class Touch : public Ref {
public:
    /// A small non-negative number, distinct among the touches that are down; −1 before the first
    /// setTouchInfo.
    int getId() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    /// Where the finger was at the previous update (the start location before any move).
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    Vec2 getStartLocation() const { return m_startLocation; }
    Vec2 getLocationInView() const { return m_locationInView; }
    Vec2 getPreviousLocationInView() const { return m_previousLocationInView; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }

    /// The old location becomes the previous one; the first call also fixes the start location.
    void setTouchInfo(int id, const Vec2& location, const Vec2& locationInView);

private:
    int m_id = -1;
    bool m_started = false;
    Vec2 m_location, m_previousLocation, m_startLocation;
    Vec2 m_locationInView, m_previousLocationInView;
};

}  // namespace engine
