// The decoration scene with the side bar open and twenty-one decorations worn (five eyes blinking,
// noses, mouths, the pieces at the model's points, ornaments and items) against an empty scene, both
// through Director::mainLoop with the GL frame drawer in this one run. The snowman is dressed by real
// touches through the director's touch dispatcher, then the frames are measured while the list is
// swiped to and fro. The goal is the main thread's time per frame (mainLoop alone): at most 10 % of
// the 16.7 ms budget of a frame; the empty scene's is printed beside it, with the whole frames
// (glFinish inside, so the driver's rasterisation counts), the process's CPU time and the draw calls.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "benchmarks/SceneBench.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "scenes/LayerExpand.h"
#include "scenes/P006.h"

using namespace engine;
using bench::SceneFrame;

namespace {

constexpr double BUDGET_SHARE_MS = 1.67;

Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

/// The decoration scene dressed by real touches.
class Dresser {
public:
    Dresser(bench::SceneBench& bench, P006* layer) : m_bench(bench), m_host(bench.host()), m_layer(layer) {}

    bool openCategory(int category) {
        ZKHScrollLayer* bar = m_layer->getCategoryBar();
        Node* button = bar->getItem(category)->getContentNode();
        for (int i = 0; i < 3 && (world(button).x > 708 || world(button).x < 60); ++i) {
            const float dx = world(button).x > 708 ? -300.0f : 300.0f;
            m_bench.drag(Vec2(384, 60), Vec2(dx, 0), 10, nullptr);
            m_bench.wait(1.5);
        }
        if (m_layer->getOpenCategory() == category) return true;
        m_host.tap(world(button));
        m_bench.wait(1.2);
        return m_layer->getOpenCategory() == category;
    }
    void dragOut(int index, const Vec2& to) {
        ZKHScrollLayer* list = m_layer->getItemList();
        Node* content = list->getItem(index)->getContentNode();
        Node* thumb = nullptr;
        for (Node* child : content->getChildren())
            if (child->isVisible()) thumb = child;
        if (!thumb) return;
        const Vec2 from = world(thumb);
        m_host.touchDown(0, from);
        m_bench.frame(nullptr);
        const Vec2 up = from + Vec2(0, 70);
        m_host.touchMove(0, up);
        m_bench.frame(nullptr);
        for (int i = 1; i <= 8; ++i) {
            m_host.touchMove(0, up + (to - up) * (float(i) / 8));
            m_bench.frame(nullptr);
        }
        m_host.touchUp(0, to);
        m_bench.frame(nullptr);
        m_bench.wait(0.6);
    }

private:
    bench::SceneBench& m_bench;
    testing_host::TestHost& m_host;
    P006* m_layer;
};

/// Dresses the snowman and opens a category, then measures while the list is swiped; false when the
/// snowman could not be dressed.
bool busyFrames(bench::SceneBench& bench, std::vector<SceneFrame>& out, int* worn) {
    P006::resetFirstVisitHints();
    P006* layer = P006::create();
    if (!layer) return false;
    bench.scene()->addChild(layer);
    bench.wait(1.2);  // the scene comes in and the category bar shows how far it scrolls
    Dresser dresser(bench, layer);
    LayerExpand* snow = layer->getSnowLayer();
    auto onSnowman = [&](float x, float y) { return snow->convertToWorldSpace(Vec2(x, y)); };
    struct Piece {
        int category, item;
        Vec2 at;
    };
    std::vector<Piece> pieces;
    for (int i = 0; i < 5; ++i) pieces.push_back({0, i, onSnowman(150 + 35.0f * i, 530)});
    for (int i = 0; i < 3; ++i) pieces.push_back({1, i, onSnowman(170 + 50.0f * i, 478)});
    for (int i = 0; i < 2; ++i) pieces.push_back({2, i, onSnowman(190 + 60.0f * i, 420)});
    for (int category : {3, 4, 5, 8})
        pieces.push_back({category, category == 4 ? 0 : 1, onSnowman(120, 330)});
    for (int i = 0; i < 4; ++i) pieces.push_back({6, i, onSnowman(120 + 60.0f * i, 200)});
    for (int i = 0; i < 2; ++i) pieces.push_back({7, i, onSnowman(-60 + 560.0f * i, 100)});
    for (const Piece& piece : pieces) {
        if (!dresser.openCategory(piece.category)) return false;
        dresser.dragOut(piece.item, piece.at);
    }
    *worn = int(snow->getChildrenCount()) - 1;  // the body is not worn
    for (Node* child : snow->getChildren())
        if (dynamic_cast<ZKSpriteAni*>(child)) --*worn;  // an eye's blink is the eye's
    for (Node* child : layer->getModelLayer()->getChildren())
        *worn += child->getTag() == P006::TYPE_ADORN || child->getTag() == P006::TYPE_ITEM;
    if (!dresser.openCategory(6)) return false;
    // Six seconds of frames, so the eyes blink, the list swiped one way and back.
    ZKHScrollLayer* list = layer->getItemList();
    const Vec2 from(600, list->getParent()->convertToWorldSpace(Vec2(0, 60)).y);
    for (int round = 0; round < 6; ++round) {
        bench.drag(from, Vec2(round % 2 ? 400.0f : -400.0f, 0), 20, &out);
        for (int i = 0; i < 39; ++i) bench.frame(&out);
    }
    return true;
}

}  // namespace

int main() {
    bench::SceneBench bench("p006");
    bench.countTextures(true);
    if (!bench.open(1)) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    std::vector<SceneFrame> empty = bench.frames(600);
    std::vector<SceneFrame> busy;
    int worn = 0;
    if (!busyFrames(bench, busy, &worn) || busy.empty()) {
        std::printf("decoration scene: the snowman could not be dressed\n");
        return 1;
    }
    std::printf("decoration scene: %d decorations worn, the side bar open\n", worn);
    bench::printFrames("decoration scene, list swiped", busy);
    bench::printFrames("empty scene", empty);
    const double ours = bench::spread(busy, &SceneFrame::mainMs).mean,
                 peer = bench::spread(empty, &SceneFrame::mainMs).mean;
    const bool timeOk = ours <= BUDGET_SHARE_MS && worn >= 20;
    std::printf(
        "main thread per frame: mean %.3f ms (goal <= %.2f ms, 10 %% of 16.7 ms), the empty scene's %.3f ms, "
        "ratio %.2f %s\n",
        ours, BUDGET_SHARE_MS, peer, peer > 0 ? ours / peer : 0.0, timeOk ? "ok" : "MISSED");
    unsigned most = 0;
    double calls = 0;
    for (const SceneFrame& f : busy) {
        most = std::max(most, f.drawCalls);
        calls += f.drawCalls;
    }
    std::printf(
        "draw calls per frame: mean %.1f, most %u; distinct textures in view plus particle systems "
        "on the last frame %zu\n",
        calls / double(busy.size()), most, busy.back().texturesAndSystems);
    return timeOk ? 0 : 1;
}
