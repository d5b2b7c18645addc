#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Touch.h"

namespace engine {

class TouchDispatcher;

/// One pointer of a device event: the device's own pointer id and where it is.
struct TouchPoint {
    long deviceId = 0;
    Vec2 location;        // design points, origin lower left
    Vec2 locationInView;  // device pixels, origin upper left
};

/// The host's side of touch input: turns device pointer events into Touch objects with small ids
/// (the smallest free non-negative numbers) and hands them to the dispatcher. A touch is kept
/// until its end or cancel has been dispatched; fingers are tracked even while dispatch is off.
class TouchInput {
public:
    explicit TouchInput(TouchDispatcher& dispatcher);
    TouchInput(const TouchInput&) = delete;
    TouchInput& operator=(const TouchInput&) = delete;
    ~TouchInput();

    /// A begin for a pointer that is already down cancels the stale touch and starts a new one.
    void begin(long deviceId, const Vec2& location, const Vec2& locationInView);
    /// Moves and ends of pointers that are not down are ignored.
    void move(long deviceId, const Vec2& location, const Vec2& locationInView);
    void end(long deviceId, const Vec2& location, const Vec2& locationInView);
    void cancel(long deviceId, const Vec2& location, const Vec2& locationInView);

    /// Several pointers in one event reach the delegates as one set.
    void begin(const std::vector<TouchPoint>& points);
    void move(const std::vector<TouchPoint>& points);
    void end(const std::vector<TouchPoint>& points);
    void cancel(const std::vector<TouchPoint>& points);
    /// Cancels every active touch where it is (the application was interrupted).
    void cancelAll();

    size_t activeCount() const { return m_active.size(); }
    Touch* findTouch(long deviceId) const;  // null when that pointer is not down

private:
    struct Active {
        long deviceId;
        RefPtr<Touch> touch;
    };

    int freeId() const;
    std::vector<Active>::iterator find(long deviceId);
    enum class Finish { Ended, Cancelled };
    void finish(Finish how, const std::vector<TouchPoint>& points);

    TouchDispatcher& m_dispatcher;
    std::vector<Active> m_active;            // in the order the fingers went down
    std::vector<RefPtr<Touch>> m_finishing;  // ends and cancels being dispatched
};

}  // namespace engine
