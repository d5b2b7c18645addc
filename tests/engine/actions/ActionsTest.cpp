/*
 * Runs actions on a coloured node in a live scene and checks the node and the call-backs partway
 * and at the end. The fixture builds a host, scene, node and listener for each test; the test
 * hands an action to the node, then moves time on with frame() and advance(). Steps are a 60th of
 * a second, so 0.5 s is 30 frames, and the first step after runAction is at progress 0. Several
 * tests therefore spend one frame() first and later advance past the nominal length, as in 0.5 +
 * 0.6 s for a 1 s action. The Tween test checks the bare curves without a host.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

/// Receives call-backs and notes them with the frame they ran in.
struct Listener : Ref {
    std::vector<std::string> calls;
    // Runs parallel to `calls`: entry i is the frame in which call i was made.
    std::vector<unsigned> frames;
    // While this is null, stopAll() only notes the call.
    Node* stopOnCall = nullptr;
    void note(const std::string& what) {
        calls.push_back(what);
        frames.push_back(Director::getInstance().getTotalFrames());
    }
    void plain() { note("plain"); }
    void withNode(Node* node) { note(node ? "node" : "null"); }
    // `data` must point to a zero-terminated string that is still alive when the call-back runs.
    void withData(Node*, void* data) { note(static_cast<const char*>(data)); }
    void stopAll() {
        note("stop");
        if (stopOnCall) stopOnCall->stopAllActions();
    }
};

/// A delay that picks its length when it starts, like a random pause.
class ChoosingDelay : public DelayTime {
public:
    static ChoosingDelay* create(float chosen) {
        auto* d = new ChoosingDelay(chosen);
        d->autorelease();
        return d;
    }
    // The length is 0 until this runs, so a sequence that summed its children's lengths on
    // creation would run the next child at once.
    void startWithTarget(Node* target) override {
        DelayTime::startWithTarget(target);
        setDuration(m_chosen);
    }

private:
    explicit ChoosingDelay(float chosen) : DelayTime(0), m_chosen(chosen) {}
    float m_chosen;
};

class ActionsTest : public ::testing::Test {
protected:
    TestHost host;
    Scene* scene = nullptr;
    LayerColor* node = nullptr;
    RefPtr<Listener> listener{new Listener()};

    // The RefPtr holds its own reference beside the one from `new`, so the release leaves it as
    // sole owner. The frame run here lets each test begin with the scene already running.
    void SetUp() override {
        listener->release();
        scene = Scene::create();
        node = LayerColor::create(Color4B(255, 0, 0, 255), 10, 10);
        scene->addChild(node);
        host.director().runWithScene(scene);
        host.frame();
    }
};

}  // namespace

TEST_F(ActionsTest, FadesInAndOutAreAbsoluteFadeToIsRelative) {
    struct Case {
        const char* name;
        FiniteTimeAction* (*make)();
        uint8_t start;
        uint8_t mid;
        uint8_t end;
    };
    // At half time FadeIn gives 255 * 0.5 = 127 whatever the start; a fade relative to 200 would
    // give 227. FadeTo does begin at the present value: 200 + (0 - 200) * 0.5 = 100. The casts
    // give the lambdas the one return type that `make` needs.
    std::vector<Case> cases{
        {"fade in from 200", [] { return static_cast<FiniteTimeAction*>(FadeIn::create(1)); }, 200, 127, 255},
        {"fade out from 50", [] { return static_cast<FiniteTimeAction*>(FadeOut::create(1)); }, 50, 127, 0},
        {"fade to 0 from 200", [] { return static_cast<FiniteTimeAction*>(FadeTo::create(1, 0)); }, 200, 100,
         0},
    };
    for (const auto& c : cases) {
        node->setOpacity(c.start);
        node->runAction(c.make());
        host.frame();  // the first step starts at progress 0
        host.advance(0.5);
        EXPECT_NEAR(node->getOpacity(), c.mid, 2) << c.name;
        host.advance(0.6);
        EXPECT_EQ(node->getOpacity(), c.end) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, AnOvershootingEaseHoldsTheOpacityToItsRange) {
    // Back in dips below 0 at first and back out passes 1 before settling.
    struct Case {
        Tween tween;
        uint8_t from, to;
        double at;
    };
    // Opacity is a byte, so an unclamped overshoot would wrap: a curve value of -0.05 on the way
    // from 255 to 0 asks for about 267, which would be stored as 11.
    for (const Case& c : std::vector<Case>{{Tween::BackIn, 255, 0, 0.2}, {Tween::BackOut, 0, 255, 0.7}}) {
        node->setOpacity(c.from);
        node->runAction(ActionEase::create(FadeTo::create(1, c.to), c.tween));
        host.frame();
        host.advance(c.at);
        // Both cases expect 255, since the first is pushed above its start and the second above
        // its target.
        EXPECT_EQ(node->getOpacity(), 255) << c.at;
        host.advance(1);
        EXPECT_EQ(node->getOpacity(), c.to) << c.at;
    }
}

TEST_F(ActionsTest, RotateToTakesTheShortWay) {
    // The start is reduced modulo 360 keeping its sign; the turn is at most half a round.
    struct Case {
        float from;
        float to;
        float mid;
        float end;
    };
    // From 10 to 350 the difference of 340 becomes -20, hence 0 at half time and -10 at the end.
    // From 720 the start is first reduced to 0, and 270 becomes -90. From -350 to 10 is a whole
    // round, so nothing moves.
    for (const auto& c : std::vector<Case>{{0, 90, 45, 90},
                                           {10, 350, 0, -10},
                                           {350, 10, 360, 370},
                                           {-350, 10, -350, -350},
                                           {45, 135 + 720, 90, 135},
                                           {720, 270, -45, -90}}) {
        node->setRotation(c.from);
        node->runAction(RotateTo::create(1, c.to));
        host.frame();
        host.advance(0.5);
        EXPECT_NEAR(node->getRotation(), c.mid, 0.5f) << c.from << " to " << c.to;
        host.advance(0.6);
        EXPECT_NEAR(node->getRotation(), c.end, 1e-3) << c.from << " to " << c.to;
        // std::fmod keeps the sign of its first operand; adding 20 whole rounds makes that
        // positive without changing the remainder, as in 135 - 855 + 7200 = 6480, which is 18
        // rounds.
        EXPECT_NEAR(std::fmod(node->getRotation() - c.to + 7200, 360.0f), 0, 1e-3)
            << "ends at the target mod 360";
    }
}

TEST_F(ActionsTest, SequenceRunsInstantsInOneStepAndCallbacksInTheStepTheirPredecessorEnds) {
    // Static, so that it outlives the pending call-back, and not const because it is passed as
    // void*.
    static char data[] = "data";
    node->setVisible(false);
    node->runAction(
        Sequence::create({Show::create(), CallFunc::create(listener.get(), callFn(&Listener::plain)),
                          MoveTo::create(0.5f, Vec2(30, 0)),
                          CallFuncN::create(listener.get(), callNodeFn(&Listener::withNode)),
                          CallFuncND::create(listener.get(), callNodeDataFn(&Listener::withData), data)}));
    // Read before the first step, which runs in this very frame number; the 30 steps of the 0.5 s
    // move then end in start + 30.
    unsigned start = host.director().getTotalFrames();
    host.frame();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(listener->calls, std::vector<std::string>{"plain"});
    host.advance(0.5);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"plain", "node", "data"}));
    EXPECT_EQ(listener->frames[1], start + 30) << "the move ends and the call-backs run in the same step";
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, StoppingAllActionsCancelsPendingCallbacks) {
    node->runAction(Sequence::create(
        {DelayTime::create(0.5f), CallFunc::create(listener.get(), callFn(&Listener::plain))}));
    // Stops halfway to the call-back, then runs well past the 0.5 s at which it was due.
    host.advance(0.25);
    node->stopAllActions();
    host.advance(1);
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(ActionsTest, ACallbackMayStopItsOwnSequence) {
    listener->stopOnCall = node;
    node->runAction(Sequence::create({CallFunc::create(listener.get(), callFn(&Listener::stopAll)),
                                      CallFunc::create(listener.get(), callFn(&Listener::plain))}));
    // Should this move get its first step before being stopped, that step is at progress 0, so the
    // position stays exactly 0 either way.
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    host.advance(1);
    EXPECT_EQ(listener->calls, std::vector<std::string>{"stop"});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0) << "the other action was stopped as well";
}

TEST_F(ActionsTest, CallbackKeepsItsTargetAliveUntilItRuns) {
    auto* l = new Listener();
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create(l, callFn(&Listener::plain))}));
    // One reference comes from `new`, the other from the call-back action. After the release
    // below, `l` must not be used, because the action's reference is the last one.
    EXPECT_EQ(l->getReferenceCount(), 2u);
    l->release();  // the owner lets go; the pending call-back still holds it
    host.advance(0.2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    host.frame();  // the finished sequence has released the listener (nothing to observe but no crash under
                   // ASan)
}

TEST_F(ActionsTest, ChildDurationsAreReadWhenEachChildStarts) {
    node->runAction(Sequence::create(
        {ChoosingDelay::create(0.5f), CallFunc::create(listener.get(), callFn(&Listener::plain))}));
    unsigned start = host.director().getTotalFrames();
    host.advance(1);
    ASSERT_EQ(listener->frames.size(), 1u);
    // 0.5 s chosen at the start is 30 steps; the length of 0 known on creation would have given
    // `start`.
    EXPECT_EQ(listener->frames[0], start + 30);
}

TEST_F(ActionsTest, SpawnLastsAsLongAsItsLongestChild) {
    node->runAction(
        Spawn::create({MoveTo::create(0.5f, Vec2(50, 0)), ScaleTo::create(1, 2, 3), Hide::create()}));
    host.frame();
    EXPECT_FALSE(node->isVisible()) << "an instant child runs at the start";
    // The move is complete here while the 1 s scale is halfway, 1 + (2 - 1) * 0.5 = 1.5, and keeps
    // the spawn running.
    host.advance(0.5);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3);
    host.advance(0.6);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_FLOAT_EQ(node->getScaleY(), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RepeatForeverCarriesExcessTimeOver) {
    node->runAction(RepeatForever::create(RotateBy::create(0.5f, 90)));
    host.frame();
    // 1.25 s / 0.5 s = 2.5 rounds of 90 degrees, and each round turns on from where the last one
    // ended.
    host.advance(1.25);
    EXPECT_NEAR(node->getRotation(), 225, 1e-2) << "2.5 rounds, no time lost at the joins";
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, MoveByScaleSkewBezierAndPlace) {
    node->setPosition(10, 10);
    node->runAction(Spawn::create({MoveBy::create(1, Vec2(10, -10)), SkewTo::create(1, 20, -10)}));
    host.frame();
    host.advance(1.1);
    EXPECT_EQ(node->getPosition(), Vec2(20, 0));
    EXPECT_FLOAT_EQ(node->getSkewX(), 20);
    EXPECT_FLOAT_EQ(node->getSkewY(), -10);
    node->runAction(BezierTo::create(1, Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)));
    host.frame();
    host.advance(0.5);
    // At 0.5 the cubic weights are 1/8, 3/8, 3/8, 1/8: x = 20/8 + 0 + 300/8 + 100/8 = 52.5 and y =
    // 0 + 300/8 + 300/8 + 0 = 75.
    EXPECT_NEAR(node->getPositionX(), 52.5f, 0.5f);  // from (20, 0)
    EXPECT_NEAR(node->getPositionY(), 75, 0.5f);
    host.advance(0.6);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    node->runAction(Place::create(Vec2(1, 2)));
    host.frame();
    EXPECT_EQ(node->getPosition(), Vec2(1, 2));
}

TEST_F(ActionsTest, TagsFindAndStopRunningActions) {
    Action* move = node->runAction(MoveBy::create(1, Vec2(10, 0)));
    // The tag is set once the action is already running, so the lookup has to go by the action's
    // present tag.
    move->setTag(6387);
    EXPECT_EQ(node->getActionByTag(6387), move);
    EXPECT_EQ(node->getActionByTag(Action::INVALID_TAG), nullptr);
    node->stopActionByTag(6387);
    EXPECT_EQ(node->getActionByTag(6387), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST(Tween, CurvesStartAtZeroEndAtOneAndOvershootWhereTheyShould) {
    // Relies on the enum order: Linear comes first and CubicBezier follows the curves tested here.
    // CubicBezier is left out because it is given its control values separately, below.
    for (int k = static_cast<int>(Tween::Linear); k < static_cast<int>(Tween::CubicBezier); ++k) {
        auto kind = static_cast<Tween>(k);
        EXPECT_NEAR(tween(kind, 0), 0, 1e-3) << k;
        EXPECT_NEAR(tween(kind, 1), 1, 1e-3) << k;
    }
    EXPECT_LT(tween(Tween::BackIn, 0.2f), 0) << "back in pulls back first";
    EXPECT_GT(tween(Tween::BackOut, 0.8f), 1) << "back out overshoots";
    EXPECT_NEAR(tween(Tween::SineOut, 0.5f), std::sin(M_PI / 4), 1e-5);
    EXPECT_NEAR(tween(Tween::SineIn, 0.5f), 1 - std::cos(M_PI / 4), 1e-5);
    // Four plain values weighted by the cubic Bernstein terms, with the time used directly as the
    // curve parameter. At 0.5 that is 0.0375 + 0.3375 + 0.125 = 0.5; at 0.25 it is about 0.184.
    const float p[4] = {0, 0.1f, 0.9f, 1};
    EXPECT_NEAR(tween(Tween::CubicBezier, 0.5f, p), 0.5f, 1e-5);
    EXPECT_NEAR(tween(Tween::CubicBezier, 0.25f, p),
                0.25f * 0.25f * 0.75f * 3 * 0.9f + 3 * 0.75f * 0.75f * 0.25f * 0.1f + 0.25f * 0.25f * 0.25f,
                1e-5);
}

TEST_F(ActionsTest, EaseDrivesItsInnerActionAlongTheCurve) {
    node->runAction(easeBackOut(MoveTo::create(1, Vec2(100, 0))));
    host.frame();
    host.advance(0.8);
    // Unlike opacity, a position is not held to a range, so the curve's value above 1 shows
    // directly.
    EXPECT_GT(node->getPositionX(), 100) << "overshoots before settling";
    host.advance(0.3);
    EXPECT_EQ(node->getPositionX(), 100);
}
