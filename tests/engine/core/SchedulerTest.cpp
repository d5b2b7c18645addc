/*
 * Runs a scheduler through simulated frames of 1/60 s and checks when timer callbacks fire and
 * what dt they receive. Target records the Director's frame count and the dt of each firing, so
 * the tests can compare exact frame numbers. The fixture spends one frame before each test so that
 * later frames carry a normal delta. A new timer uses its first tick only to arm itself, so n
 * frames give an every-frame timer n - 1 firings, and the expected counts rest on that.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

/// A plain reference-counted target (not a node) whose callbacks note each firing's frame and dt.
struct Target : Ref {
    Scheduler* scheduler = nullptr;
    std::vector<unsigned> frames;
    std::vector<float> dts;
    bool unscheduleSelf = false;
    bool scheduleOther = false;
    int otherCalls = 0;

    void onTimer(float dt) {
        frames.push_back(Director::getInstance().getTotalFrames());
        dts.push_back(dt);
        if (unscheduleSelf) scheduler->unschedule(scheduleFn(&Target::onTimer), this);
        if (scheduleOther) {
            // Cleared before scheduling, so a timer that fires again does not schedule onOther a
            // second time.
            scheduleOther = false;
            scheduler->schedule(scheduleFn(&Target::onOther), this, 0, false);
        }
    }
    void onOther(float) { ++otherCalls; }
};

class SchedulerTest : public ::testing::Test {
protected:
    TestHost host;
    // Bound to the director inside host, so host must stay declared above it.
    Scheduler& scheduler = *host.director().getScheduler();
    RefPtr<Target> target{new Target()};
    void SetUp() override {
        target->release();  // RefPtr holds the only reference
        target->scheduler = &scheduler;
        host.frame();  // frame 0 has a zero delta
    }
    // Runs before the fixture's members are destroyed, while scheduler and target both still
    // exist.
    void TearDown() override { scheduler.unscheduleAllForTarget(target.get()); }
};

}  // namespace

TEST_F(SchedulerTest, FirstTickArmsThenFiresOnceForRepeatZero) {
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0, 0, 0.5f, false);
    unsigned start = host.director().getTotalFrames();
    host.frames(60);
    ASSERT_EQ(target->frames.size(), 1u) << "repeat 0 runs exactly once";
    // Armed on the first tick; 30 further frames of 1/60 s reach the delay.
    EXPECT_EQ(target->frames[0], start + 30);
    EXPECT_NEAR(target->dts[0], 0.5f, 1e-4) << "dt is the accumulated time";
    EXPECT_FALSE(scheduler.isScheduled(scheduleFn(&Target::onTimer), target.get()));
}

TEST_F(SchedulerTest, IntervalSmallerThanAFrameFiresOncePerFrameWithTheFrameTime) {
    // One frame spans more than 16 of these intervals, yet the timer makes a single call carrying
    // the whole frame time instead of catching up with several.
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0.001f, false);
    host.frames(6);
    ASSERT_EQ(target->frames.size(), 5u) << "armed on the first tick, then every frame";
    for (float dt : target->dts) EXPECT_NEAR(dt, 1.0f / 60, 1e-4);
}

TEST_F(SchedulerTest, RepeatCountsExtraRunsAndIntervalsAccumulate) {
    // A repeat of 2 means the first run plus two more. At 1/60 s per frame, 0.25 s is 15 frames.
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0.25f, 2, 0, false);
    host.advance(3);
    ASSERT_EQ(target->frames.size(), 3u);
    EXPECT_EQ(target->frames[1] - target->frames[0], 15u);
    EXPECT_EQ(target->frames[2] - target->frames[1], 15u);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesAndScheduleOthers) {
    target->unscheduleSelf = true;
    target->scheduleOther = true;
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0, false);
    host.frames(10);
    EXPECT_EQ(target->frames.size(), 1u);
    EXPECT_EQ(target->otherCalls, 7) << "scheduled in frame 2, armed in frame 3, fires in frames 4 to 10";
}

TEST_F(SchedulerTest, PausedTargetsNeitherAccumulateNorFire) {
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0.5f, false);
    host.frames(10);
    scheduler.pauseTarget(target.get());
    host.frames(100);
    EXPECT_TRUE(target->frames.empty());
    scheduler.resumeTarget(target.get());
    // The first 10 frames gave one arming tick and 9 counted frames. These 19 make 28, two short
    // of the 30 that 0.5 s needs, so the next two frames complete it.
    host.frames(19);
    EXPECT_TRUE(target->frames.empty()) << "time while paused does not count";
    host.frames(2);
    EXPECT_EQ(target->frames.size(), 1u);
}

TEST_F(SchedulerTest, ReschedulingReplacesTheInterval) {
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 10, false);
    // Same callback and target, so the 10 s interval gives way to 0. Had it stayed, four frames
    // would bring no firing at all.
    scheduler.schedule(scheduleFn(&Target::onTimer), target.get(), 0, false);
    host.frames(4);
    EXPECT_EQ(target->frames.size(), 3u);
    scheduler.unschedule(scheduleFn(&Target::onOther), target.get());  // unknown: ignored
    scheduler.unschedule(scheduleFn(&Target::onTimer), target.get());
    host.frames(4);
    EXPECT_EQ(target->frames.size(), 3u);
}
