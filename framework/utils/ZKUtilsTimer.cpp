/*
 * Moves ZKUtils::deliverCallback from the caller's stack to a scheduler tick: start schedules
 * onTimer on the single instance, and the first tick takes itself off the schedule and delivers.
 */
#include "framework/utils/ZKUtilsTimer.h"

#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

ZKUtilsTimer* ZKUtilsTimer::getInstance() {
    // Never released: the scheduler holds a plain pointer to it.
    static ZKUtilsTimer* s_timer = new ZKUtilsTimer();
    return s_timer;
}

void ZKUtilsTimer::start() {
    Director::getInstance().getScheduler()->schedule(scheduleFn(&ZKUtilsTimer::onTimer), this, 0,
                                                     Scheduler::REPEAT_FOREVER, 0, false);
}

void ZKUtilsTimer::stop() {
    Director::getInstance().getScheduler()->unschedule(scheduleFn(&ZKUtilsTimer::onTimer), this);
}

bool ZKUtilsTimer::isPending() const {
    return Director::getInstance().getScheduler()->isScheduled(scheduleFn(&ZKUtilsTimer::onTimer),
                                                               const_cast<ZKUtilsTimer*>(this));
}

void ZKUtilsTimer::onTimer(float) {
    // Comes before the delivery, so that a start() made from inside the callback schedules a new
    // tick instead of being cancelled here.
    stop();
    ZKUtils::deliverCallback();
}
