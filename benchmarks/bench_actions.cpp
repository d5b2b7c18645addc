// One frame's step of the action manager and scheduler with 1,000, 10,000 and 100,000 running
// actions (five on each node), against a bare loop that interpolates the same values in the same
// nodes: the irreducible work of the frame, without any action objects. Every timed action
// outlasts the simulated run (checked at its end), so the work does not shrink while measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scheduler.h"

using namespace engine;

namespace {

constexpr int ACTIONS_PER_NODE = 5;
constexpr float DT = 1.0f / 60;
// About 28 hours of frames: no benchmark run comes near it.
constexpr float LONG = 100000;

/// A node with an opacity, as sprites have, so that fades do real work. It also hands out its
/// fields to the bare loop.
class Tinted : public Node {
public:
    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t o) override { m_opacity = o; }
    float* field(int i) {
        switch (i) {
            case 0:
                return &m_position.x;
            case 1:
                return &m_opacityValue;
            case 2:
                return &m_scaleX;
            case 3:
                return &m_rotation;
            default:
                return &m_position.y;
        }
    }

private:
    uint8_t m_opacity = 255;
    float m_opacityValue = 255;
};

std::vector<Tinted*> makeNodes(int count) {
    std::vector<Tinted*> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(new Tinted());
    return nodes;
}

float lengthOf(size_t i) { return LONG + static_cast<float>(i % 7); }

void BM_ActionManagerFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    Scheduler& scheduler = *director.getScheduler();
    std::vector<Tinted*> nodes = makeNodes(static_cast<int>(state.range(0)));
    for (size_t n = 0; n < nodes.size(); ++n) {
        Tinted* node = nodes[n];
        float d = lengthOf(n);
        node->runAction(MoveBy::create(d, Vec2(100, 50)));
        node->runAction(FadeTo::create(d, 10));
        node->runAction(Sequence::create({ScaleTo::create(d, 2), RotateBy::create(d, 90)}));
        node->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.4f, Vec2(1, 0)), MoveBy::create(0.4f, Vec2(-1, 0))})));
        node->resumeSchedulerAndActions();  // off-stage nodes start paused
    }
    AutoreleasePool::getInstance().drain();
    for (auto _ : state) scheduler.update(DT);
    const int64_t actions = static_cast<int64_t>(nodes.size()) * ACTIONS_PER_NODE;
    size_t running = 0;
    for (Tinted* node : nodes) running += node->getNumberOfRunningActions();
    if (static_cast<int64_t>(running) != actions) state.SkipWithError("actions ended while measured");
    state.SetItemsProcessed(state.iterations() * actions);
    state.counters["simulated_s"] = static_cast<double>(state.iterations()) * DT;
    for (Tinted* node : nodes) {
        node->stopAllActions();
        node->release();
    }
}

struct Interpolation {
    float* value;
    float start, delta, elapsed, duration;
};

void BM_BareInterpolationLoop(benchmark::State& state) {
    std::vector<Tinted*> nodes = makeNodes(static_cast<int>(state.range(0)));
    std::vector<Interpolation> items;
    for (size_t n = 0; n < nodes.size(); ++n)
        for (int k = 0; k < ACTIONS_PER_NODE; ++k)
            items.push_back({nodes[n]->field(k), 0, 100, 0, lengthOf(n + static_cast<size_t>(k))});
    for (auto _ : state) {
        for (Interpolation& it : items) {
            it.elapsed += DT;
            float t = it.elapsed < it.duration ? it.elapsed / it.duration : 1.0f;
            *it.value = it.start + it.delta * t;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
    for (Tinted* node : nodes) node->release();
}

/// Console output plus each run's median wall and CPU time per frame (ns), by its name with the
/// node count.
class Reporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double wall = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.aggregate_name == "median" && !run.error_occurred) {
                double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
                m_times[run.run_name.function_name + "/" + run.run_name.args] = {
                    run.GetAdjustedRealTime() / unit * 1e9, run.GetAdjustedCPUTime() / unit * 1e9};
            }
        ConsoleReporter::ReportRuns(runs);
    }
    Times get(const std::string& name, int nodes) const {
        auto it = m_times.find(name + "/" + std::to_string(nodes));
        return it == m_times.end() ? Times{} : it->second;
    }

private:
    std::map<std::string, Times> m_times;
};

const int SIZES[] = {200, 2000, 20000};  // nodes: 1,000, 10,000 and 100,000 actions

}  // namespace

BENCHMARK(BM_ActionManagerFrame)
    ->Arg(SIZES[0])
    ->Arg(SIZES[1])
    ->Arg(SIZES[2])
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BareInterpolationLoop)
    ->Arg(SIZES[0])
    ->Arg(SIZES[1])
    ->Arg(SIZES[2])
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Judged on wall time; CPU time is printed beside it, as a crowded machine lets wall time
    // count the time the program waited for a processor.
    constexpr double PEER_GOAL = 8.0, GROWTH_GOAL = 1.2;
    bool ok = true;
    Reporter::Times perAction[3];
    for (int i = 0; i < 3; ++i) {
        const int nodes = SIZES[i];
        const double actions = nodes * ACTIONS_PER_NODE;
        Reporter::Times ours = reporter.get("BM_ActionManagerFrame", nodes);
        Reporter::Times peer = reporter.get("BM_BareInterpolationLoop", nodes);
        if (ours.wall <= 0 || peer.wall <= 0) {
            std::printf("action step, %.0f actions: missing measurements\n", actions);
            ok = false;
            continue;
        }
        perAction[i] = {ours.wall / actions, ours.cpu / actions};
        double ratio = ours.wall / peer.wall;
        // The smallest size shows the flatness from the bottom; the goals hold from 10,000 up.
        bool judged = i > 0;
        bool met = ratio <= PEER_GOAL;
        if (judged) ok = ok && met;
        std::printf(
            "action step, %.0f actions on %d nodes: ours %.1f us wall, %.1f us CPU (%.2f ns an action wall, "
            "%.2f CPU); bare loop %.1f us wall, %.1f us CPU; ratio %.2f wall, %.2f CPU",
            actions, nodes, ours.wall / 1000, ours.cpu / 1000, perAction[i].wall, perAction[i].cpu,
            peer.wall / 1000, peer.cpu / 1000, ratio, ours.cpu / peer.cpu);
        if (judged) {
            std::printf(" (goal <= %.2f) %s\n", PEER_GOAL, met ? "ok" : "MISSED");
        } else {
            std::printf("\n");
        }
    }
    if (perAction[1].wall > 0 && perAction[2].wall > 0) {
        double growth = perAction[2].wall / perAction[1].wall;
        bool met = growth <= GROWTH_GOAL;
        ok = ok && met;
        std::printf(
            "action step, cost an action at 100,000 against 10,000: %.2f wall, %.2f CPU (goal <= %.2f) %s; "
            "at 1,000: %.2f wall, %.2f CPU of 10,000's\n",
            growth, perAction[2].cpu / perAction[1].cpu, GROWTH_GOAL, met ? "ok" : "MISSED",
            perAction[0].wall / perAction[1].wall, perAction[0].cpu / perAction[1].cpu);
    }
    return ok ? 0 : 1;
}
