// The building scene at its busiest against an empty scene, both through Director::mainLoop with the
// GL frame drawer in this one run. Busy frames are those from each shovel stroke until the shovel may
// be dragged again (falling snow plus the removal puff) and those of rubbing the head (falling snow,
// the rubbing hands and their twists of snow). The scene is driven by real touches through the
// director's touch dispatcher. Each frame is timed whole, glFinish inside, so the driver's
// rasterisation counts; the main thread's share (mainLoop alone) and the process's CPU time are
// recorded beside it.
#include <cstdio>
#include <vector>

#include "benchmarks/SceneBench.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/P001.h"

using namespace engine;
using bench::SceneFrame;

namespace {

constexpr double BUDGET_SHARE_MS = 1.67;

/// Plays the shovel strokes and the head rubbing; false when the scene did not get there.
bool busyFrames(bench::SceneBench& bench, std::vector<SceneFrame>& out) {
    P001* layer = P001::create();
    if (!layer) return false;
    bench.scene()->addChild(layer);
    bench.runUntil([] { return false; }, 1.0, nullptr);  // the scene comes in
    ZKSprite* shovel = layer->getLayerPList()->getSubSpriteByKey("shovel");
    if (!shovel) return false;
    auto world = [](Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); };
    for (int i = 0; i < 5; ++i) {
        const int before = layer->getStrokeCount();
        bench.drag(world(shovel), Vec2(0, -60), 6, &out);
        if (!bench.runUntil([&] { return layer->getStrokeCount() == before + 1; }, 2, &out)) return false;
        if (!bench.runUntil([&] { return shovel->isMoveAble() || layer->getHeadLayer(); }, 2, &out))
            return false;
    }
    bench.runUntil([] { return false; }, 0.9, nullptr);  // the pan to the head
    ZKSprite* head = layer->getHeadSprite();
    if (!head) return false;
    for (int i = 0; i < 10 && int(head->getUserTag()) != P001::HEAD_DONE; ++i) {
        bench.drag(world(layer->getHeadLayer()), Vec2(30, 0), 6, &out);
        if (!bench.runUntil([&] { return int(head->getUserTag()) != P001::HEAD_RUBBING; }, 1.5, &out))
            return false;
    }
    return int(head->getUserTag()) == P001::HEAD_DONE;
}

}  // namespace

int main() {
    bench::SceneBench bench("p001");
    bench.countTextures(true);
    if (!bench.open(1)) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    std::vector<SceneFrame> empty = bench.frames(600);
    std::vector<SceneFrame> busy;
    if (!busyFrames(bench, busy) || busy.empty()) {
        std::printf("building scene: did not get through the strokes and the head stage\n");
        return 1;
    }
    bench::printFrames("building scene at its busiest", busy);
    bench::printFrames("empty scene", empty);
    const double ours = bench::spread(busy, &SceneFrame::ms).mean,
                 peer = bench::spread(empty, &SceneFrame::ms).mean;
    const double difference = ours - peer;
    const bool timeOk = difference < BUDGET_SHARE_MS;
    std::printf("difference of the whole frames' means %.3f ms (goal < %.2f ms) %s\n", difference,
                BUDGET_SHARE_MS, timeOk ? "ok" : "MISSED");

    // The draw-call goal must hold on every busy frame; the busiest frame is shown.
    size_t worst = 0, over = 0;
    for (size_t i = 0; i < busy.size(); ++i) {
        if (busy[i].drawCalls > busy[i].texturesAndSystems) ++over;
        if (busy[i].drawCalls > busy[worst].drawCalls) worst = i;
    }
    const bool drawOk = over == 0;
    std::printf(
        "draw calls per frame: busiest %u, distinct textures in view plus particle systems %zu; frames over "
        "the sum: %zu of %zu (goal: none) %s\n",
        busy[worst].drawCalls, busy[worst].texturesAndSystems, over, busy.size(), drawOk ? "ok" : "MISSED");
    return timeOk && drawOk ? 0 : 1;
}
