#pragma once

#include <climits>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

/// Timed and per-frame callbacks on member functions of any reference-counted target.
///
/// A timer's first tick after scheduling only arms it; from the next tick on its elapsed time
/// accumulates, and it fires when that reaches the delay (first firing, when a delay is given) or
/// the interval, at most once per frame, receiving the accumulated time as dt. Repeat counts extra
/// runs: 0 runs once, REPEAT_FOREVER never stops by itself. Callbacks may schedule and unschedule
/// anything, themselves included. Targets are not retained: an owner unschedules before it goes.
class Scheduler {
public:
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX;
    /// Priority of the action manager's update: it steps before every other callback.
    static constexpr int PRIORITY_SYSTEM = INT_MIN;

    Scheduler();
    ~Scheduler();

    /// Scheduling a function the target already has replaces its interval, repeat and delay.
    void schedule(ScheduleFn fn, Ref* target, float interval, unsigned repeat, float delay, bool paused);
    void schedule(ScheduleFn fn, Ref* target, float interval, bool paused) {
        schedule(fn, target, interval, REPEAT_FOREVER, 0, paused);
    }
    void unschedule(ScheduleFn fn, Ref* target);  // unknown pairs are ignored
    bool isScheduled(ScheduleFn fn, Ref* target) const;

    /// Calls fn every frame; lower priorities run first, ties in scheduling order.
    void scheduleUpdate(ScheduleFn fn, Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    /// One frame: per-frame updates by priority, then timers in scheduling order.
    void update(float dt);

    float getTimeScale() const { return m_timeScale; }
    void setTimeScale(float scale) { m_timeScale = scale; }

private:
    struct Timer {
        Ref* target;
        ScheduleFn fn;
        float interval;
        unsigned repeat;
        float delay;
        float elapsed = 0;
        unsigned timesExecuted = 0;
        bool armed = false;
        bool removed = false;
    };
    struct Update {
        Ref* target;
        ScheduleFn fn;
        int priority;
        bool removed = false;
    };

    Timer* findTimer(ScheduleFn fn, Ref* target) const;
    void purgeRemoved();

    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<Update>> m_updates;
    std::unordered_map<Ref*, unsigned> m_timerCounts;  // live timers per target, for fast look-ups
    std::unordered_set<Ref*> m_pausedTargets;
    float m_timeScale = 1;
    int m_updating = 0;
    bool m_needsPurge = false;
};

}  // namespace engine
