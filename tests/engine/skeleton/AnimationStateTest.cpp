/*
 * Checks how AnimationState plays, mixes, queues and reports animations on numbered tracks. The
 * fixture builds a one-bone skeleton and a state from the same data, and its listener turns each
 * report into a line of text in heard. Tests set or queue animations, move time on with step, then
 * compare the bone's rotation, the current entries and the order of the lines. Two tests put their
 * own listener in place of the fixture's.
 */
#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <limits>

#include "SkeletonFixture.h"

using namespace engine;

namespace {

// "zero" holds the bone at 0°, "right" at 90°; "beat" lasts 1 s with events at 0, 0.5 and 1.
const char* const ANIMATIONS = R"({
  "bones": [{"name": "root"}],
  "events": {"first": {"int": 3}, "middle": {"float": 1.5}, "last": {"string": "end"}},
  "animations": {
    "zero": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}},
    "right": {"bones": {"root": {"rotate": [{"time": 0, "angle": 90}, {"time": 1, "angle": 90}]}}},
    "beat": {"events": [{"time": 0, "name": "first"}, {"time": 0.5, "name": "middle"}, {"time": 1, "name": "last"}]}
  }
})";

// Lines in heard read track, what happened, animation: "0 complete 1 beat" is the first finished
// loop of "beat" on track 0, and "0 first beat" is its event named "first".
class AnimationStateTest : public SkeletonTest {
protected:
    AnimationStateTest() {
        data = read(ANIMATIONS);
        skeleton = std::make_unique<Skeleton>(data.get());
        state = std::make_unique<AnimationState>(data.get());
        state->setListener(
            [this](int track, AnimationEventType type, TrackEntry* entry, const Event* event, int loops) {
                std::string line = std::to_string(track) + " ";
                switch (type) {
                    case AnimationEventType::Start:
                        line += "start";
                        break;
                    case AnimationEventType::End:
                        line += "end";
                        break;
                    case AnimationEventType::Complete:
                        line += "complete " + std::to_string(loops);
                        break;
                    case AnimationEventType::Event:
                        // The event pointer is read in this case only; the other kinds of report
                        // are told by the entry and the loop count.
                        line += event->data->name;
                        break;
                }
                heard.push_back(line + " " + entry->animation->name);
            });
    }

    // Plays one frame. The bones go back to the setup pose before apply, so each pose is built
    // afresh and not on top of the one the last step left, and the world transform comes last
    // because it is worked out from the bones' new values.
    void step(float dt) {
        state->update(dt);
        skeleton->setBonesToSetupPose();
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }
    float rotation() const { return skeleton->getBones()[0].rotation; }

    // Declared first so that it is destroyed last: the skeleton and the state are both built from
    // its raw pointer.
    RefPtr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationState> state;
    std::vector<std::string> heard;
};

}  // namespace

TEST_F(AnimationStateTest, MixWeightsRiseOverTheMixTime) {
    state->setMix("zero", "right", 0.5f);
    EXPECT_FLOAT_EQ(state->getMix(data->findAnimation("zero"), data->findAnimation("right")), 0.5f);
    // A mix time belongs to one direction: setting "zero" to "right" leaves the way back at 0.
    EXPECT_FLOAT_EQ(state->getMix(data->findAnimation("right"), data->findAnimation("zero")), 0);
    state->setAnimation(0, "zero", true);
    step(0.2f);
    TrackEntry* entry = state->setAnimation(0, "right", true);
    ASSERT_NE(entry->mixingFrom, nullptr);
    struct Case {
        float dt;
        float alpha, rotation;
    };
    // Alpha is the time since the change over the mix time, and the rotation is that share of 90°:
    // 0.1 / 0.5 gives 0.2 and 18°, 0.25 / 0.5 gives 0.5 and 45°, 0.4 / 0.5 gives 0.8 and 72°. The
    // first row takes no step, so the bone still has the 0° of the step before the change.
    for (const Case& c :
         std::vector<Case>{{0, 0, 0}, {0.1f, 0.2f, 18}, {0.15f, 0.5f, 45}, {0.15f, 0.8f, 72}}) {
        if (c.dt > 0) step(c.dt);
        EXPECT_NEAR(entry->getMixAlpha(), c.alpha, 1e-5) << c.dt;
        EXPECT_NEAR(rotation(), c.rotation, 1e-3) << c.dt;
    }
    step(0.1f);  // the mix is over: the old entry ends
    EXPECT_EQ(entry->mixingFrom, nullptr);
    EXPECT_FLOAT_EQ(entry->getMixAlpha(), 1);
    EXPECT_NEAR(rotation(), 90, 1e-4);
    EXPECT_EQ(heard, (std::vector<std::string>{"0 start zero", "0 end zero", "0 start right"}));
}

TEST_F(AnimationStateTest, EventsFireOnceEachAtTheirTimes) {
    struct Case {
        bool loop;
        float dt;
        int steps;
        std::vector<std::string> heard;
    };
    // The first row runs 2.5 s without looping, so nothing may follow the one completion. The
    // second runs 2.1 s: two whole loops, then the event at 0 of the third. Stopping 0.1 s past
    // the loop's end keeps the rounding of many 0.1 steps from deciding whether that event is
    // heard.
    for (const Case& c : std::vector<Case>{
             {false,
              0.1f,
              25,
              {"0 start beat", "0 first beat", "0 middle beat", "0 last beat", "0 complete 1 beat"}},
             {true,
              0.1f,
              21,
              {"0 start beat", "0 first beat", "0 middle beat", "0 last beat", "0 complete 1 beat",
               "0 first beat", "0 middle beat", "0 last beat", "0 complete 2 beat", "0 first beat"}},
             // One long step across two loops reports both, in order.
             {true,
              2.2f,
              1,
              {"0 start beat", "0 first beat", "0 middle beat", "0 last beat", "0 complete 1 beat",
               "0 first beat", "0 middle beat", "0 last beat", "0 complete 2 beat", "0 first beat"}},
         }) {
        heard.clear();
        state->clearTracks();
        // Clearing the tracks reports the end of the entry left by the previous row, so the list
        // is emptied again to start with this row's own lines.
        heard.clear();
        state->setAnimation(0, "beat", c.loop);
        for (int i = 0; i < c.steps; ++i) step(c.dt);
        EXPECT_EQ(heard, c.heard) << c.loop << " " << c.dt;
    }
}

TEST_F(AnimationStateTest, EventRecordsCarryTheirValues) {
    std::vector<Event> events;
    // Events are copied out of the callback so that their values can be checked once the step is
    // over.
    state->setListener([&events](int, AnimationEventType type, TrackEntry*, const Event* event, int) {
        if (type == AnimationEventType::Event) events.push_back(*event);
    });
    state->setAnimation(0, "beat", false);
    // A step of exactly the animation's length must still reach the event at 1 s, its very end.
    step(1);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].intValue, 3);
    EXPECT_FLOAT_EQ(events[1].floatValue, 1.5f);
    EXPECT_EQ(events[2].stringValue, "end");
    EXPECT_TRUE(events[2].hasString);
    EXPECT_FALSE(events[0].hasString);
}

TEST_F(AnimationStateTest, QueuedEntriesFollowAndFinishedOnesStayCurrent) {
    state->setAnimation(1, "beat", false);
    state->addAnimation(1, "zero", false, 0);  // after beat's second
    EXPECT_EQ(state->getCurrent(1)->animation->name, "beat");
    // Using track 1 alone makes the count 2, since it covers the empty track 0 below it.
    EXPECT_EQ(state->getTrackCount(), 2u);
    EXPECT_EQ(state->getCurrent(0), nullptr);
    for (int i = 0; i < 9; ++i) step(0.1f);
    EXPECT_EQ(state->getCurrent(1)->animation->name, "beat");
    // The total is now 0.9 + 0.15 = 1.05 s, so "beat" ends at 1 and "zero" starts with the
    // remaining 0.05.
    step(0.15f);
    TrackEntry* zero = state->getCurrent(1);
    EXPECT_EQ(zero->animation->name, "zero");
    EXPECT_NEAR(zero->time, 0.05f, 1e-4);  // the time left over
    step(2);
    EXPECT_EQ(state->getCurrent(1), zero);  // finished, still current
    EXPECT_GE(zero->time, zero->animation->duration);
    EXPECT_EQ(heard.back(), "1 complete 1 zero");

    // A set replaces the queue; an unknown name or track changes nothing.
    state->addAnimation(1, "beat", false, 0.5f);
    state->setAnimation(1, "right", false);
    EXPECT_EQ(state->getCurrent(1)->next, nullptr);
    EXPECT_EQ(state->setAnimation(1, "nothing", false), nullptr);
    EXPECT_EQ(state->setAnimation(-1, "zero", false), nullptr);
    // Valid tracks run from 0 to MAX_TRACKS - 1, so MAX_TRACKS itself is the first one refused.
    EXPECT_EQ(state->setAnimation(AnimationState::MAX_TRACKS, "zero", false), nullptr);
    EXPECT_EQ(state->getCurrent(1)->animation->name, "right");
    state->clearTrack(1);
    EXPECT_EQ(state->getCurrent(1), nullptr);
    EXPECT_EQ(heard.back(), "1 end right");
}

TEST_F(AnimationStateTest, CallBacksMaySetAnimationsThemselves) {
    // On completion, play "zero": the state takes it after the update that reported the end.
    state->setListener([this](int track, AnimationEventType type, TrackEntry* entry, const Event*, int) {
        heard.push_back(entry->animation->name + (type == AnimationEventType::Complete ? " complete" : ""));
        if (type == AnimationEventType::Complete && entry->animation->name == "beat")
            state->setAnimation(track, "zero", false);
    });
    state->setAnimation(0, "beat", false);
    // One step passes the whole of "beat", yet its events and completion all come before its end
    // and the start of "zero", although the callback asks for "zero" during the completion.
    step(1.5f);
    EXPECT_EQ(state->getCurrent(0)->animation->name, "zero");
    EXPECT_EQ(heard,
              (std::vector<std::string>{"beat", "beat", "beat", "beat", "beat complete", "beat", "zero"}));
}

TEST_F(AnimationStateTest, AStallOfAnyLengthEndsAndReportsAtMostAThousandLoops) {
    state->setAnimation(0, "beat", true);
    heard.clear();
    // The step passes 5000 loop ends, of which 1000 are reported. Those kept include the latest,
    // because the event at 0.5 of the unfinished loop is still heard last.
    step(5000.5f);
    size_t completions = 0;
    // rfind from position 0 matches only at the start of the line, and the comparison adds 1 or 0.
    for (const std::string& line : heard) completions += line.rfind("0 complete", 0) == 0;
    EXPECT_EQ(completions, 1000u);
    EXPECT_EQ(heard.back(), "0 middle beat");  // the last loop's, at 5000.5
    heard.clear();
    // An infinite step must leave the time finite, or the later check near 1e30 could not hold.
    step(std::numeric_limits<float>::infinity());
    // Floats near 1e30 lie about 7.6e22 apart, far more than a 1 s loop, so no place within the
    // loop can be told and nothing is reported; the time itself still moves on.
    step(1e30f);
    EXPECT_EQ(heard.size(), 0u);
    EXPECT_NEAR(state->getCurrent(0)->time, 1e30f, 1e25f);
}
