// One frame's step of the action manager and scheduler with 10,000 running actions on 2,000
// nodes, against a bare loop that interpolates the same 10,000 values in the same nodes: the
// irreducible work of the frame, without any action objects.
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

std::vector<Tinted*> makeNodes() {
    std::vector<Tinted*> nodes;
    for (int i = 0; i < NODES; ++i) nodes.push_back(new Tinted());
    return nodes;
}

void BM_ActionManagerFrame(benchmark::State& state) {
    Director& director = Director::getInstance();
    Scheduler& scheduler = *director.getScheduler();
    std::vector<Tinted*> nodes = makeNodes();
    for (Tinted* node : nodes) {
        int i = static_cast<int>(node->getOrderOfArrival() + nodes.size());
        float d = 500.0f + static_cast<float>(i % 7);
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
    state.SetItemsProcessed(state.iterations() * NODES * ACTIONS_PER_NODE);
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
    std::vector<Tinted*> nodes = makeNodes();
    std::vector<Interpolation> items;
    for (size_t n = 0; n < nodes.size(); ++n)
        for (int k = 0; k < ACTIONS_PER_NODE; ++k)
            items.push_back({nodes[n]->field(k), 0, 100, 0,
                             500.0f + static_cast<float>((n + static_cast<size_t>(k)) % 7)});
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
