// The instant and random-delay actions inside the engine's sequences.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <set>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "framework/nodes/ZKActionDelayTimeRandom.h"
#include "framework/nodes/ZKActionHide.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKActionSetEnabled.h"
#include "framework/nodes/ZKActionSetUserTag.h"
#include "framework/nodes/ZKActionSetZOrder.h"
#include "framework/nodes/ZKActionShow.h"
#include "framework/nodes/ZKActionStopEffect.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/SceneTest.h"

using namespace engine;

namespace {

/// Notes the time of each call.
class Ticker : public Ref {
public:
    std::vector<int64_t> times;
    void tick() { times.push_back(ZKUtils::millisecond()); }
};

/// Counts the instances alive, to see who keeps a node.
class Probe : public Node {
public:
    // Shared by the whole test program, so tests compare it with a count taken earlier instead of
    // with zero.
    static int s_alive;
    static Probe* create() {
        auto* p = new Probe();
        // Hands the creator's reference to the pool; once that drains, the probe lives on only
        // through whoever else retained it.
        p->autorelease();
        return p;
    }
    Probe() { ++s_alive; }
    ~Probe() override { --s_alive; }
};
int Probe::s_alive = 0;

class ZKActions : public testing_host::SceneTest {
protected:
    // Holds its own reference, because the autoreleased ticker has to outlive the many frames a
    // test runs before reading the times.
    RefPtr<Ticker> ticker{make()};

private:
    static Ticker* make() {
        auto* t = new Ticker();
        t->autorelease();
        return t;
    }
};

TEST_F(ZKActions, RemoveTakesItsOwnTargetOutInsideASequence) {
    Probe* node = Probe::create();
    scene->addChild(node);
    // Taken with the node already alive, so its destruction shows as one less.
    int alive = Probe::s_alive;
    // A tick on each side of the removal tells whether the sequence got past it: one tick means it
    // stopped there, two would mean it ran on.
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create(ticker.get(), callFn(&Ticker::tick)),
                          ZKActionRemove::create(), CallFunc::create(ticker.get(), callFn(&Ticker::tick))}));
    host.advance(0.5);
    // Removal with cleanup stopped the rest of the sequence, and nothing kept the node.
    EXPECT_EQ(ticker->times.size(), 1u);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Probe::s_alive, alive - 1);
}

TEST_F(ZKActions, DelayRemoveOfANode) {
    ZKSprite* sprite = ZKSprite::create();
    scene->addChild(sprite);
    sprite->runActionDelayRemove(0.5f);
    host.advance(0.4);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    host.advance(0.2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    // The original has never run, so a copy that is a distinct object must also start without a
    // target.
    RefPtr<ZKActionRemove> original = ZKActionRemove::create();
    ZKActionRemove* copy = original->copy();
    EXPECT_NE(copy, original.get());
    EXPECT_EQ(copy->getTarget(), nullptr);
}

TEST_F(ZKActions, ShowAndHideActOnTheGivenNodeAndKeepIt) {
    Node* runner = Node::create();
    // The runner stays hidden to the end, which shows that the show action works on the node it
    // was given and not on the one running it.
    runner->setVisible(false);
    scene->addChild(runner);
    Node* shown = Node::create();
    shown->setVisible(false);
    scene->addChild(shown);
    // Counted before the hidden probe exists, so one more means the pending action still holds it
    // and an equal count means it was released.
    int alive = Probe::s_alive;
    Probe* hidden = Probe::create();  // in no scene: only the action keeps it
    runner->runAction(Sequence::create(
        {DelayTime::create(0.2f), ZKActionShow::create(shown), ZKActionHide::create(hidden)}));
    host.advance(0.1);  // the frame ends drain the pool
    EXPECT_EQ(Probe::s_alive, alive + 1);
    host.advance(0.2);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(runner->isVisible());
    // One more frame lets the finished sequence go, and its hold on the probe with it.
    host.frame();
    EXPECT_EQ(Probe::s_alive, alive);  // let go with the finished sequence
}

TEST_F(ZKActions, SetZOrderReordersTheTargetAmongItsSiblings) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    a->runAction(ZKActionSetZOrder::create(5));
    host.frame();
    EXPECT_EQ(a->getZOrder(), 5);
    // Added first, the node stood before its sibling; order 5 against the default moves it to the
    // back of the child list.
    EXPECT_EQ(scene->getChildren().back(), a);
}

TEST_F(ZKActions, EnabledAndUserTagReachZKBaseTargetsAndSkipOthers) {
    ZKLayer* layer = ZKLayer::create();
    ZKSprite* child = ZKSprite::create();
    layer->addChild2(child);
    Node* plain = Node::create();
    scene->addChild(layer);
    scene->addChild(plain);
    // The same pair of actions runs on a ZKBase node and on a plain one. The true flag carries the
    // disabling down to the child, while the user tag stays on the layer, leaving the child at its
    // default of -1.
    for (Node* target : std::vector<Node*>{layer, plain})
        target->runAction(
            Sequence::create({ZKActionSetEnabled::create(false, true), ZKActionSetUserTag::create(2.5f)}));
    host.frame();
    EXPECT_FALSE(layer->isEnabled());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FLOAT_EQ(layer->getUserTag(), 2.5f);
    EXPECT_FLOAT_EQ(child->getUserTag(), -1);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);  // ran to its end without touching anything
}

TEST_F(ZKActions, StopEffectStopsTheSoundById) {
    RecordingAudioEngine audio;
    // The engine instance is global and this one lives on the stack, so the previous one has to be
    // put back before the test returns. The check in between is an EXPECT, which does not leave
    // early and skip that.
    AudioEngine* previous = AudioEngine::setInstance(&audio);
    unsigned id = audio.playEffect("sound/effect/button.mp3", true);
    scene->runAction(Sequence::create({DelayTime::create(0.1f), ZKActionStopEffect::create(id)}));
    host.advance(0.2);
    EXPECT_EQ(audio.calls().back(), "stopEffect " + std::to_string(id));
    AudioEngine::setInstance(previous);
}

TEST_F(ZKActions, RandomDelayOfEqualBoundsWaitsExactlyThatLong) {
    ZKActionDelayTimeRandom* wait = ZKActionDelayTimeRandom::create(2, 2);
    EXPECT_FLOAT_EQ(wait->getDuration(), 2);
    scene->runAction(Sequence::create({wait, CallFunc::create(ticker.get(), callFn(&Ticker::tick))}));
    // Being placed in a sequence must not alter the drawn length.
    EXPECT_FLOAT_EQ(wait->getDuration(), 2);
    int64_t start = ZKUtils::millisecond();
    host.advance(1.9);
    EXPECT_TRUE(ticker->times.empty());
    host.advance(0.3);
    ASSERT_EQ(ticker->times.size(), 1u);
    // Frames advance in steps, so the call can come slightly after the two seconds are up; 40 ms
    // allows for that.
    EXPECT_NEAR(static_cast<double>(ticker->times[0] - start), 2000, 40);
}

TEST_F(ZKActions, RandomDelayIsDrawnAgainAtEveryStart) {
    // Seeds the drand48 family with a fixed value, so draws taken from it repeat from run to run.
    srand48(7);
    ZKActionDelayTimeRandom* wait = ZKActionDelayTimeRandom::create(3, 1);  // bounds swapped
    // The bounds are put in order whichever way round they are passed.
    EXPECT_FLOAT_EQ(wait->getMin(), 1);
    EXPECT_FLOAT_EQ(wait->getMax(), 3);
    std::set<float> durations{wait->getDuration()};
    for (int i = 0; i < 10; ++i) {
        Node* node = Node::create();
        scene->addChild(node);
        // The same action object is started on a fresh node each round, and the start is what
        // draws a new duration.
        node->runAction(wait);
        float d = wait->getDuration();
        EXPECT_GE(d, 1);
        EXPECT_LT(d, 3);
        // Whole tenths of a millisecond above the minimum.
        double steps = (static_cast<double>(d) - 1) * 10000;
        // A draw of 1.2345 is 2345 steps above the minimum of 1; the tolerance absorbs float
        // rounding.
        EXPECT_NEAR(steps, std::round(steps), 0.01) << d;
        durations.insert(d);
        // Detaches the action from this node before the next round starts it on another.
        node->stopAllActions();
    }
    // Ten starts plus the initial value give eleven draws, so at most two may repeat.
    EXPECT_GT(durations.size(), 8u);
}

TEST_F(ZKActions, RandomPausesOfARepeatVaryWithinTheBounds) {
    srand48(11);
    scene->runAction(RepeatForever::create(Sequence::create(
        {ZKActionDelayTimeRandom::create(1, 3), CallFunc::create(ticker.get(), callFn(&Ticker::tick))})));
    host.advance(40);
    // No pause exceeds 3 s, so 40 s hold at least 13 of them.
    ASSERT_GE(ticker->times.size(), 13u);
    std::set<int64_t> pauses;
    for (size_t i = 1; i < ticker->times.size(); ++i) {
        int64_t pause = ticker->times[i] - ticker->times[i - 1];
        EXPECT_GE(pause, 1000 - 20) << i;
        EXPECT_LE(pause, 3000 + 20) << i;
        // Grouped by tenths of a second, 1730 ms falling into group 17, so that frame jitter alone
        // cannot pass for variety.
        pauses.insert(pause / 100);
    }
    EXPECT_GT(pauses.size(), 5u);
}

TEST_F(ZKActions, RandomPausesLastWhatTheyDrewAndLeaveTheirNeighboursAlone) {
    // Inside a repeat-forever, beside a fixed step: each pause lasts this round's draw, never an
    // earlier one, and the step keeps its own length.
    srand48(23);
    ZKActionDelayTimeRandom* pause = ZKActionDelayTimeRandom::create(0.5f, 3);
    struct Notes : Ref {
        ZKActionDelayTimeRandom* pause = nullptr;
        std::vector<float> drawn;
        std::vector<int64_t> stepEnds, pauseEnds;
        void stepEnded() { stepEnds.push_back(ZKUtils::millisecond()); }
        void pauseEnded() {
            pauseEnds.push_back(ZKUtils::millisecond());
            // Read as the pause ends, before the next round draws again, so the value belongs to
            // the pause just finished.
            drawn.push_back(pause->getDuration());
        }
    };
    RefPtr<Notes> notes{new Notes()};
    // The smart pointer added a reference to the one from `new`; dropping the latter leaves it as
    // sole owner.
    notes->release();
    notes->pause = pause;
    scene->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1), CallFunc::create(notes.get(), callFn(&Notes::stepEnded)),
                          pause, CallFunc::create(notes.get(), callFn(&Notes::pauseEnded))})));
    host.advance(60);
    // The longest round is 1 s of step plus 3 s of pause, so 60 s hold at least 15 rounds.
    ASSERT_GE(notes->pauseEnds.size(), 15u);
    // The run may stop in the middle of a pause, leaving one step end without a matching pause
    // end.
    ASSERT_GE(notes->stepEnds.size(), notes->pauseEnds.size());
    std::set<int> tenths;
    for (size_t r = 0; r < notes->pauseEnds.size(); ++r) {
        // A duration left over from an earlier round would show here as a pause that differs from
        // its own draw.
        EXPECT_NEAR(static_cast<double>(notes->pauseEnds[r] - notes->stepEnds[r]), notes->drawn[r] * 1000, 20)
            << "the pause of round " << r;
        // The last pause may have no finished step after it.
        if (r + 1 < notes->stepEnds.size()) {
            EXPECT_NEAR(static_cast<double>(notes->stepEnds[r + 1] - notes->pauseEnds[r]), 1000, 20)
                << "the step after the pause of round " << r;
        }
        tenths.insert(static_cast<int>(notes->drawn[r] * 10));
    }
    EXPECT_GT(tenths.size(), 8u) << "the pauses vary";
}

}  // namespace
