/*
 * Runs per-frame updates and interval timers on registered targets. Removal only flags an entry;
 * purgeRemoved erases the flagged ones once no update() is on the stack, so callbacks can
 * unschedule while the vectors are being walked. Pausing is kept per target, apart from the
 * entries, and covers a target's timers and its update alike. m_timerCounts mirrors the live
 * timers, so whatever adds or flags a timer must keep it in step.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Scheduler::Timer* Scheduler::findTimer(ScheduleFn fn, Ref* target) const {
    // Targets without live timers are answered from the map, which spares the linear scan below.
    if (m_timerCounts.find(target) == m_timerCounts.end()) return nullptr;
    for (const auto& t : m_timers)
        if (!t->removed && t->target == target && t->fn == fn) return t.get();
    return nullptr;
}

void Scheduler::schedule(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay,
                         bool paused) {
    if (!target || !fn) return;
    if (paused) m_pausedTargets.insert(target);
    // A live timer is changed in place: its elapsed time, run count and armed flag carry on, so
    // scheduling again does not restart it.
    if (Timer* existing = findTimer(fn, target)) {
        existing->interval = interval;
        existing->repeat = repeat;
        existing->delay = delay;
        return;
    }
    auto timer = std::make_unique<Timer>();
    timer->target = target;
    timer->fn = fn;
    timer->interval = std::max(0.0f, interval);
    timer->repeat = repeat;
    timer->delay = std::max(0.0f, delay);
    m_timers.push_back(std::move(timer));
    ++m_timerCounts[target];
}

void Scheduler::unschedule(ScheduleFn fn, Ref* target) {
    Timer* timer = findTimer(fn, target);
    if (!timer) return;
    timer->removed = true;
    m_needsPurge = true;
    auto it = m_timerCounts.find(target);
    // The entry must exist, since findTimer has just found a live timer for this target. It goes
    // at zero because findTimer takes a missing entry to mean no timers.
    if (--it->second == 0) m_timerCounts.erase(it);
    if (m_updating == 0) purgeRemoved();
}

bool Scheduler::isScheduled(ScheduleFn fn, Ref* target) const { return findTimer(fn, target) != nullptr; }

void Scheduler::scheduleUpdate(ScheduleFn fn, Ref* target, int priority, bool paused) {
    if (!target || !fn) return;
    if (paused) m_pausedTargets.insert(target);
    for (auto& u : m_updates)
        if (!u->removed && u->target == target) {
            // The same function at the same priority keeps its place in the order. Anything else
            // replaces the old entry, so a target has at most one live update.
            if (u->priority == priority && u->fn == fn) return;
            u->removed = true;  // re-added below at its new place
            m_needsPurge = true;
        }
    auto update = std::make_unique<Update>();
    update->target = target;
    update->fn = fn;
    update->priority = priority;
    // upper_bound lands after entries of equal priority, which keeps ties in scheduling order:
    // adding 0 to -1, 0, 0, 5 inserts at index 3.
    auto at = std::upper_bound(m_updates.begin(), m_updates.end(), priority,
                               [](int p, const std::unique_ptr<Update>& u) { return p < u->priority; });
    m_updates.insert(at, std::move(update));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : m_updates)
        if (!u->removed && u->target == target) {
            u->removed = true;
            m_needsPurge = true;
        }
    if (m_updating == 0) purgeRemoved();
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (m_timerCounts.erase(target) > 0) {
        for (auto& t : m_timers)
            if (t->target == target) t->removed = true;
        m_needsPurge = true;
    }
    unscheduleUpdate(target);
    // Targets are held by address only, so a leftover pause would also apply to a later object at
    // the same address.
    m_pausedTargets.erase(target);
    if (m_updating == 0) purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto& t : m_timers) t->removed = true;
    for (auto& u : m_updates) u->removed = true;
    m_timerCounts.clear();
    m_pausedTargets.clear();
    m_needsPurge = true;
    if (m_updating == 0) purgeRemoved();
}

void Scheduler::pauseTarget(Ref* target) {
    if (target) m_pausedTargets.insert(target);
}
void Scheduler::resumeTarget(Ref* target) { m_pausedTargets.erase(target); }
bool Scheduler::isTargetPaused(Ref* target) const { return m_pausedTargets.count(target) > 0; }

void Scheduler::purgeRemoved() {
    if (!m_needsPurge) return;
    m_needsPurge = false;
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const auto& t) { return t->removed; }),
                   m_timers.end());
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const auto& u) { return u->removed; }),
        m_updates.end());
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    // A counter rather than a flag, so that an update() nested in a callback does not purge
    // entries the outer loop is still using.
    ++m_updating;
    // Entries added during this tick are appended past these counts and wait for the next tick.
    // Elements are owned by unique_ptr, so pointers stay valid while the vectors grow.
    size_t updateCount = m_updates.size();
    for (size_t i = 0; i < updateCount && i < m_updates.size(); ++i) {
        Update* u = m_updates[i].get();
        if (u->removed || (!m_pausedTargets.empty() && m_pausedTargets.count(u->target))) continue;
        (u->target->*u->fn)(dt);
    }
    size_t timerCount = m_timers.size();
    for (size_t i = 0; i < timerCount && i < m_timers.size(); ++i) {
        Timer* t = m_timers[i].get();
        // Skipped before any time is added, so a paused timer resumes with the elapsed time it
        // had.
        if (t->removed || (!m_pausedTargets.empty() && m_pausedTargets.count(t->target))) continue;
        if (!t->armed) {
            t->armed = true;
            continue;
        }
        t->elapsed += dt;
        bool firstFiring = t->timesExecuted == 0;
        // With interval 0.5 and steps of 0.2, the first tick arms, the next two reach 0.4 and the
        // fourth fires with 0.6. The count then restarts from 0; the extra 0.1 is not carried
        // over.
        float due = firstFiring && t->delay > 0 ? t->delay : t->interval;
        if (t->elapsed < due) continue;
        float elapsed = t->elapsed;
        t->elapsed = 0;
        ++t->timesExecuted;
        // The count already includes this run: with repeat 2 the third run gives 3 > 2 and is the
        // last.
        bool last = t->repeat != REPEAT_FOREVER && t->timesExecuted > t->repeat;
        Ref* target = t->target;
        ScheduleFn fn = t->fn;
        // Unscheduled before the call, so a callback that schedules itself again gets a new timer
        // instead of editing this finished one.
        if (last) unschedule(fn, target);
        (target->*fn)(elapsed);
    }
    --m_updating;
    if (m_updating == 0) purgeRemoved();
}

}  // namespace engine
