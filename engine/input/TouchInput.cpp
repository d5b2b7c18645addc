/*
 * Keeps one Touch per pointer that is down and feeds the dispatcher. The single-pointer calls wrap
 * their arguments into a one-element list and share the list versions; begin() creates touches,
 * move() updates them, and ends and cancels go through finish(). Touches sit in m_active while
 * down and in m_finishing while their end or cancel is dispatched; freeId() looks at both, so an
 * id is not handed out again too early. Within one event the first point of a pointer counts and
 * repeats are ignored.
 */
#include "engine/input/TouchInput.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

namespace {
const char* const TAG = "TouchInput";

// Tells whether a pointer already occurred among the first count points, which lets the callers
// skip repeats. For pointer ids 7, 3, 7 the call at index 2 finds the 7 at index 0. The count must
// not exceed the list's size.
bool listed(const std::vector<TouchPoint>& points, size_t count, long deviceId) {
    return std::any_of(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count),
                       [deviceId](const TouchPoint& p) { return p.deviceId == deviceId; });
}
}  // namespace

TouchInput::TouchInput(TouchDispatcher& dispatcher) : m_dispatcher(dispatcher) {}

TouchInput::~TouchInput() = default;

void TouchInput::begin(long deviceId, const Vec2& location, const Vec2& locationInView) {
    begin(std::vector<TouchPoint>{{deviceId, location, locationInView}});
}
void TouchInput::move(long deviceId, const Vec2& location, const Vec2& locationInView) {
    move(std::vector<TouchPoint>{{deviceId, location, locationInView}});
}
void TouchInput::end(long deviceId, const Vec2& location, const Vec2& locationInView) {
    end(std::vector<TouchPoint>{{deviceId, location, locationInView}});
}
void TouchInput::cancel(long deviceId, const Vec2& location, const Vec2& locationInView) {
    cancel(std::vector<TouchPoint>{{deviceId, location, locationInView}});
}

void TouchInput::begin(const std::vector<TouchPoint>& points) {
    // A pointer that goes down again lost its end somewhere; its old touch must not linger.
    std::vector<TouchPoint> stale;
    for (size_t i = 0; i < points.size(); ++i) {
        const TouchPoint& p = points[i];
        auto it = find(p.deviceId);
        if (it == m_active.end() || listed(points, i, p.deviceId)) continue;
        log::warn(TAG, "pointer %ld went down while down; its touch %d is cancelled", p.deviceId,
                  it->touch->getId());
        // Cancelled at its last known position, not where the pointer has just gone down.
        stale.push_back({p.deviceId, it->touch->getLocation(), it->touch->getLocationInView()});
    }
    if (!stale.empty()) finish(Finish::Cancelled, stale);

    std::vector<Touch*> began;
    for (size_t i = 0; i < points.size(); ++i) {
        const TouchPoint& p = points[i];
        if (listed(points, i, p.deviceId)) continue;
        auto touch = RefPtr<Touch>::adopt(new Touch);
        // Each touch joins m_active before the next id is chosen, so ids differ within one event:
        // with 0 and 2 taken, two new touches get 1 and 3.
        touch->setTouchInfo(freeId(), p.location, p.locationInView);
        m_active.push_back({p.deviceId, touch});
        began.push_back(touch.get());
    }
    if (!began.empty()) m_dispatcher.touchesBegan(began);
}

void TouchInput::move(const std::vector<TouchPoint>& points) {
    // Holds references, not raw pointers, because a callback may end one of these touches while
    // the set is still being handed out.
    std::vector<RefPtr<Touch>> moved;
    for (size_t i = 0; i < points.size(); ++i) {
        const TouchPoint& p = points[i];
        auto it = find(p.deviceId);
        if (it == m_active.end() || listed(points, i, p.deviceId)) continue;
        it->touch->setTouchInfo(it->touch->getId(), p.location, p.locationInView);
        moved.push_back(it->touch);
    }
    if (moved.empty()) return;
    std::vector<Touch*> set;
    for (const RefPtr<Touch>& t : moved) set.push_back(t.get());
    m_dispatcher.touchesMoved(set);
}

void TouchInput::end(const std::vector<TouchPoint>& points) { finish(Finish::Ended, points); }

void TouchInput::cancel(const std::vector<TouchPoint>& points) { finish(Finish::Cancelled, points); }

void TouchInput::cancelAll() {
    // Copied first, since finish() erases from m_active as it goes.
    std::vector<TouchPoint> points;
    for (const Active& a : m_active)
        points.push_back({a.deviceId, a.touch->getLocation(), a.touch->getLocationInView()});
    if (!points.empty()) finish(Finish::Cancelled, points);
}

void TouchInput::finish(Finish how, const std::vector<TouchPoint>& points) {
    // Off the books before dispatching, so an event fed in from a callback cannot reach these
    // touches again; their ids stay taken until the dispatch has returned.
    std::vector<RefPtr<Touch>> finished;
    for (size_t i = 0; i < points.size(); ++i) {
        const TouchPoint& p = points[i];
        auto it = find(p.deviceId);
        if (it == m_active.end() || listed(points, i, p.deviceId)) continue;
        it->touch->setTouchInfo(it->touch->getId(), p.location, p.locationInView);
        finished.push_back(it->touch);
        m_active.erase(it);
    }
    if (finished.empty()) return;
    std::vector<Touch*> set;
    for (const RefPtr<Touch>& t : finished) set.push_back(t.get());
    m_finishing.insert(m_finishing.end(), finished.begin(), finished.end());
    if (how == Finish::Ended)
        m_dispatcher.touchesEnded(set);
    else
        m_dispatcher.touchesCancelled(set);
    // Only this call's own touches are taken out, because calls can nest: if the callback for A's
    // end also ends B, the inner call removes B, and A's id stays reserved until the outer
    // dispatch returns.
    for (Touch* t : set) {
        auto it = std::find(m_finishing.begin(), m_finishing.end(), t);
        if (it != m_finishing.end()) m_finishing.erase(it);
    }
}

Touch* TouchInput::findTouch(long deviceId) const {
    for (const Active& a : m_active)
        if (a.deviceId == deviceId) return a.touch.get();
    return nullptr;
}

int TouchInput::freeId() const {
    for (int id = 0;; ++id) {
        bool used = std::any_of(m_active.begin(), m_active.end(),
                                [id](const Active& a) { return a.touch->getId() == id; }) ||
                    std::any_of(m_finishing.begin(), m_finishing.end(),
                                [id](const RefPtr<Touch>& t) { return t->getId() == id; });
        if (!used) return id;
    }
}

// The iterator is good only until m_active next changes, so callers must finish with it before
// they add or erase.
std::vector<TouchInput::Active>::iterator TouchInput::find(long deviceId) {
    return std::find_if(m_active.begin(), m_active.end(),
                        [deviceId](const Active& a) { return a.deviceId == deviceId; });
}

}  // namespace engine
