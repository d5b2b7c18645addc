// One frame's step of the action manager and scheduler with 10,000 running actions on 2,000
// nodes, against a bare loop that interpolates the same number of values.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/BenchRatio.h"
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

constexpr int NODES = 2000;
constexpr int ACTIONS_PER_NODE = 5;
constexpr float DT = 1.0f / 60;

/// A node with an opacity, as sprites have, so that fades do real work.
class Tinted : public Node {
public:
    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t o) override { m_opacity = o; }

private:
    uint8_t m_opacity = 255;
};

void BM_ActionManagerFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    Scheduler& scheduler = *director.getScheduler();
    std::vector<Node*> nodes;
    for (int i = 0; i < NODES; ++i) {
        auto* node = new Tinted();
        float d = 500.0f + static_cast<float>(i % 7);
        node->runAction(MoveBy::create(d, Vec2(100, 50)));
        node->runAction(FadeTo::create(d, 10));
        node->runAction(Sequence::create({ScaleTo::create(d, 2), RotateBy::create(d, 90)}));
        node->runAction(RepeatForever::create(RotateBy::create(0.5f, 30)));
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.4f, Vec2(1, 0)), MoveBy::create(0.4f, Vec2(-1, 0))})));
        node->resumeSchedulerAndActions();  // off-stage nodes start paused
        nodes.push_back(node);
    }
    AutoreleasePool::getInstance().drain();
    for (auto _ : state) scheduler.update(DT);
    state.SetItemsProcessed(state.iterations() * NODES * ACTIONS_PER_NODE);
    for (Node* node : nodes) {
        node->stopAllActions();
        node->release();
    }
}

struct Interpolation {
    float start, delta, elapsed, duration;
};

void BM_BareInterpolationLoop(benchmark::State& state) {
    std::vector<Interpolation> items(NODES * ACTIONS_PER_NODE);
    std::vector<float> values(items.size());
    for (size_t i = 0; i < items.size(); ++i) items[i] = {0, 100, 0, 500.0f + static_cast<float>(i % 7)};
    for (auto _ : state) {
        for (size_t i = 0; i < items.size(); ++i) {
            Interpolation& it = items[i];
            it.elapsed += DT;
            float t = it.elapsed < it.duration ? it.elapsed / it.duration : 1.0f;
            values[i] = it.start + it.delta * t;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(items.size()));
}

}  // namespace

BENCHMARK(BM_ActionManagerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareInterpolationLoop)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    return bench::runAndCompare(argc, argv, "action step, 10,000 actions on 2,000 nodes",
                                "BM_ActionManagerFrame", "BM_BareInterpolationLoop", 8.0);
}
