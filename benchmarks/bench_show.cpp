// The show scene in each of its three backgrounds against an empty scene, both through
// Director::mainLoop with the GL frame drawer in this one run: the snowman dressed by the fixed
// recipe, every background's endless animations, its falling snow and the snowman's blinking. The
// goal is the main thread's time per frame (mainLoop alone) in the busiest background: at most 10 %
// of the 16.7 ms frame. Whole frames (glFinish inside, so the driver's rasterisation counts) and the
// process's CPU time are printed beside it.
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks/SceneBench.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/P006.h"
#include "scenes/Show.h"

using namespace engine;
using bench::SceneFrame;

namespace {

constexpr double BUDGET_SHARE_MS = 1.67;  // 10 % of a 60 Hz frame
constexpr int FRAMES = 600;               // ten seconds: every loop of every background comes round

/// Opens the show scene with model `model`; null when it cannot be built.
Show* openShow(bench::SceneBench& bench, int model) {
    g_modelToShow = P006::dressedModelForShow(model);
    if (!g_modelToShow) return nullptr;
    bench.host().director().replaceScene(Show::scene());
    bench.frame(nullptr);
    bench.frame(nullptr);
    Scene* running = bench.host().director().getRunningScene();
    for (Node* child : running ? running->getChildren() : std::vector<Node*>{})
        if (auto* show = dynamic_cast<Show*>(child)) return show;
    return nullptr;
}

}  // namespace

int main() {
    bench::SceneBench bench("show");
    if (!bench.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    const std::vector<SceneFrame> empty = bench.frames(FRAMES);
    Show* show = openShow(bench, 4);
    if (!show) {
        std::printf("show scene: could not be built\n");
        return 1;
    }
    const char* names[] = {"", "houses", "street", "garden"};
    double busiest = 0;
    const char* busiestName = "";
    for (int i = 0; i < 3; ++i) {
        if (i > 0) show->toChangeBg(show->getChangeButton(), show);  // as a tap on the button does
        const std::vector<SceneFrame> frames = bench.frames(FRAMES);
        const int number = show->getBackgroundNumber();
        bench::printFrames(std::string("show scene, ") + names[number], frames);
        const double mean = bench::spread(frames, &SceneFrame::mainMs).mean;
        if (mean > busiest) busiest = mean, busiestName = names[number];
    }
    bench::printFrames("empty scene", empty);
    const bool ok = busiest <= BUDGET_SHARE_MS;
    std::printf(
        "busiest background (%s): main thread %.3f ms a frame, the empty scene's %.3f ms; goal <= %.2f ms "
        "(10 %% of the 16.7 ms frame) %s\n",
        busiestName, busiest, bench::spread(empty, &SceneFrame::mainMs).mean, BUDGET_SHARE_MS,
        ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
