// Nested sequences, spawns and repeats over many rounds on the manual clock: every child lasts the
// length it has when it starts, time carries over from child to child, and every call-back runs
// once a round in the step its predecessor ends.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

unsigned frameNow() { return Director::getInstance().getTotalFrames(); }

/// A wait that takes the next of its lengths each time it starts, as a random pause draws one,
/// and notes the frames in which each run really started and ended.
class Probe : public DelayTime {
public:
    struct Run {
        unsigned start;
        int end;
    };
    /// `before` is its length until it first starts.
    static Probe* create(const std::vector<float>& lengths, float before = -1) {
        auto* p = new Probe(lengths);
        if (before >= 0) p->setDuration(before);
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* target) override {
        m_duration = m_lengths[runs.size() % m_lengths.size()];
        DelayTime::startWithTarget(target);
        runs.push_back({frameNow(), -1});
    }
    void update(float t) override {
        if (t >= 1 && !runs.empty() && runs.back().end < 0) runs.back().end = static_cast<int>(frameNow());
    }
    std::vector<Run> runs;

private:
    explicit Probe(const std::vector<float>& lengths) : DelayTime(lengths[0]), m_lengths(lengths) {}
    std::vector<float> m_lengths;
};

struct Counter : Ref {
    std::vector<unsigned> frames;
    void call() { frames.push_back(frameNow()); }
};

/// A shape of actions, built into real actions and planned on a continuous clock.
struct Shape {
    enum Kind { WAIT, CALL, SEQUENCE, SPAWN, FOREVER } kind;
    std::vector<float> lengths;  // WAIT: taken in turn at each start
    std::vector<Shape> children;
};
Shape wait(std::vector<float> lengths) { return {Shape::WAIT, std::move(lengths), {}}; }
Shape call() { return {Shape::CALL, {}, {}}; }
Shape sequence(std::vector<Shape> children) { return {Shape::SEQUENCE, {}, std::move(children)}; }
Shape spawn(std::vector<Shape> children) { return {Shape::SPAWN, {}, std::move(children)}; }
Shape forever(Shape child) { return {Shape::FOREVER, {}, {std::move(child)}}; }

/// The built actions' probes and counters, in the order of the shape's leaves, and the times
/// (seconds from the first step) at which each wait should start and end and each call-back run.
struct Plan {
    std::vector<Probe*> probes;
    std::vector<RefPtr<Counter>> counters;
    std::vector<std::vector<std::pair<double, double>>> waits;
    std::vector<std::vector<double>> calls;
};

FiniteTimeAction* build(const Shape& shape, Plan& plan) {
    std::vector<FiniteTimeAction*> children;
    for (const Shape& child : shape.children) children.push_back(build(child, plan));
    switch (shape.kind) {
        case Shape::WAIT:
            plan.probes.push_back(Probe::create(shape.lengths));
            return plan.probes.back();
        case Shape::CALL: {
            auto* counter = new Counter();
            plan.counters.emplace_back(counter);
            counter->release();
            return CallFunc::create(counter, callFn(&Counter::call));
        }
        case Shape::SEQUENCE:
            return Sequence::create(children);
        case Shape::SPAWN:
            return Spawn::create(children);
        case Shape::FOREVER:
            return RepeatForever::create(children[0]);
    }
    return nullptr;
}

/// Plans `shape` from `start`; returns its end. Leaves are numbered in the order `build` met them.
double plan(const Shape& shape, double start, double horizon, Plan& p, size_t& wait, size_t& call) {
    switch (shape.kind) {
        case Shape::WAIT: {
            auto& runs = p.waits[wait];
            double length = shape.lengths[runs.size() % shape.lengths.size()];
            runs.emplace_back(start, start + length);
            ++wait;
            return start + length;
        }
        case Shape::CALL:
            p.calls[call++].push_back(start);
            return start;
        case Shape::SEQUENCE:
        case Shape::SPAWN: {
            double end = start;
            for (const Shape& child : shape.children) {
                double childEnd =
                    plan(child, shape.kind == Shape::SEQUENCE ? end : start, horizon, p, wait, call);
                end = std::max(end, childEnd);
            }
            return end;
        }
        case Shape::FOREVER: {
            double t = start;
            const size_t firstWait = wait, firstCall = call;
            while (t < horizon) {
                wait = firstWait;
                call = firstCall;
                t = plan(shape.children[0], t, horizon, p, wait, call);
            }
            return t;
        }
    }
    return start;
}

class CompositeTiming : public ::testing::Test {
protected:
    TestHost host;
    Node* node = nullptr;

    void SetUp() override {
        Scene* scene = Scene::create();
        node = Node::create();
        scene->addChild(node);
        host.director().runWithScene(scene);
        host.frame();
    }
};

}  // namespace

TEST_F(CompositeTiming, NestedShapesKeepEveryChildsLengthAndEveryCallbackOverManyRounds) {
    // Lengths off the frame grid, a zero-length wait, and the running order of the building
    // scene's prompts (whose sums do not round back to their parts).
    const std::vector<float> drawn{1.0f, 0.37f, 2.2f, 0.05f, 1.61f, 0.0f, 2.93f, 0.733f, 1.3f};
    struct Case {
        const char* name;
        Shape shape;
    };
    const std::vector<Case> cases{
        {"sequence in sequence",
         forever(sequence({sequence({wait({0.25f}), wait(drawn)}), wait({0.3f}), call()}))},
        {"sequence of sequences ending in call-backs",
         forever(
             sequence({sequence({wait({0.1f}), call()}), sequence({wait({0.7f}), wait({0.3f}), call()})}))},
        {"repeat of a sequence ending in a call-back",
         forever(sequence({wait({0.3f}), wait({0.3f}), wait({0.0f}), wait({0.7f}), wait({0.3f}), call()}))},
        {"repeat of a sequence ending in a call-back, after a pause",
         forever(sequence({wait({1.0f}), wait({0.3f}), wait({0.5f}), wait({0.3f}), call()}))},
        {"repeat with call-backs in front and at the end",
         forever(
             sequence({call(), wait({0.35f}), call(), wait({0.35f}), wait({0.35f}), wait({0.35f}), call()}))},
        {"repeat-forever with a random delay", forever(sequence({wait(drawn), wait({0.3f}), call()}))},
        {"repeat-forever of a random delay alone", forever(wait(drawn))},
        {"spawn with a sequence", forever(spawn({sequence({wait(drawn), call()}), wait({0.5f})}))},
        {"spawn with a sequence in a sequence",
         forever(sequence({spawn({wait({0.4f}), sequence({wait({0.2f}), wait(drawn), call()})}), call()}))},
    };
    const double horizon = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Plan p;
        node->runAction(build(c.shape, p));
        p.waits.resize(p.probes.size());
        p.calls.resize(p.counters.size());
        size_t wait = 0, call = 0;
        plan(c.shape, 0, horizon + 1, p, wait, call);
        const unsigned origin = frameNow();  // the frame of the first step
        host.advance(horizon);
        // An event at time T runs in the first step that reaches it; allow float rounding.
        auto expectAt = [&](double frame, double seconds, const std::string& what) {
            double late = frame - origin - seconds * 60;
            EXPECT_TRUE(late > -0.01 && late < 1.01)
                << what << " at " << seconds << " s ran " << late << " frames late";
        };
        const double settled = horizon - 0.1;
        for (size_t i = 0; i < p.probes.size(); ++i) {
            const auto& runs = p.probes[i]->runs;
            const auto& planned = p.waits[i];
            size_t due = 0;
            while (due < planned.size() && planned[due].second < settled) ++due;
            if (runs.size() < due) {
                ADD_FAILURE() << "wait " << i << " ran " << runs.size() << " times, not " << due;
                continue;
            }
            EXPECT_GT(due, 3u) << "wait " << i << " runs many rounds";
            for (size_t r = 0; r < due; ++r) {
                std::string what = "wait " + std::to_string(i) + " round " + std::to_string(r);
                expectAt(runs[r].start, planned[r].first, what + " start");
                if (runs[r].end < 0) {
                    ADD_FAILURE() << what << " never ended";
                    break;
                }
                expectAt(runs[r].end, planned[r].second, what + " end");
            }
        }
        for (size_t i = 0; i < p.counters.size(); ++i) {
            const auto& frames = p.counters[i]->frames;
            const auto& planned = p.calls[i];
            size_t due = 0, possible = 0;
            while (due < planned.size() && planned[due] < settled) ++due;
            while (possible < planned.size() && planned[possible] < horizon + 0.02) ++possible;
            EXPECT_GE(frames.size(), due) << "call-back " << i << " ran too few times";
            EXPECT_LE(frames.size(), possible) << "call-back " << i << " ran too often";
            for (size_t r = 0; r < std::min(due, frames.size()); ++r)
                expectAt(frames[r], planned[r],
                         "call-back " + std::to_string(i) + " round " + std::to_string(r));
        }
        node->stopAllActions();
    }
}

TEST_F(CompositeTiming, ASequenceAskedToFinishRunsEveryRemainingChild) {
    // Driven by progress, as an ease or another composite may do: progress 1 is the end, whatever
    // the float sum of the children's lengths.
    for (const std::vector<float>& lengths : std::vector<std::vector<float>>{{0.3f, 0.3f, 0, 0.7f, 0.3f},
                                                                             {0.1f, 0.2f, 0.3f},
                                                                             {1.0f, 0.3f, 0.5f, 0.3f},
                                                                             {0.35f, 0.35f, 0.35f}}) {
        RefPtr<Counter> counter{new Counter()};
        counter->release();
        std::vector<FiniteTimeAction*> children;
        for (float length : lengths) children.push_back(DelayTime::create(length));
        children.push_back(CallFunc::create(counter.get(), callFn(&Counter::call)));
        RefPtr<Sequence> sequence{Sequence::create(children)};
        RefPtr<Spawn> spawn{Spawn::create({Sequence::create(children)})};
        for (FiniteTimeAction* action :
             {static_cast<FiniteTimeAction*>(sequence.get()), static_cast<FiniteTimeAction*>(spawn.get())}) {
            action->startWithTarget(node);
            action->update(0.5f);
            action->update(1);
            action->stop();
        }
        EXPECT_EQ(counter->frames.size(), 2u) << lengths.size() << " children";
    }
}

TEST_F(CompositeTiming, ASpawnLastsAsLongAsTheLengthsItsChildrenChoseWhenTheyStarted) {
    RefPtr<Probe> drawn{Probe::create({2.0f}, 0.1f)};
    RefPtr<Spawn> both{
        Spawn::create({DelayTime::create(0.5f), Sequence::create({DelayTime::create(0.2f), drawn.get()})})};
    EXPECT_FLOAT_EQ(both->getDuration(), 0.5f) << "before it runs, the lengths its children have now";
    node->runAction(both.get());
    const unsigned origin = frameNow();
    host.advance(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(both->getDuration(), 2.2f);
    host.advance(1.5);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(drawn->runs.size(), 1u);
    EXPECT_NEAR(drawn->runs[0].end - static_cast<int>(origin), 2.2 * 60, 1.01);
}
