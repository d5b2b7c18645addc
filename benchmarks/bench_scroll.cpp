// A free vertical list flung up and down, 300 items against 3,000, through Director::mainLoop with
// the GL frame drawer and real touches through the director's touch dispatcher. The figure is the
// main thread's time per frame (the update and the draw submission, mainLoop alone, as the building
// scene's benchmark measures it): at most 5 % of the 16.7 ms frame budget, and the long list within
// 1.5 times the short one, since items out of view must cost nothing.
#include <GLES2/gl2.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/Spread.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "shell/common/EglContext.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {

constexpr double BUDGET_MS = 1000.0 / 60;
constexpr double BUDGET_SHARE = 0.05;
constexpr double GROWTH_LIMIT = 1.5;
const Rect VIEWPORT(84, 62, 600, 900);
constexpr float ITEM_HEIGHT = 100;

class Bench {
public:
    Bench() : m_host(Size(768, 1024)) {}

    bool open() {
        if (!m_context.create(768, 1024)) return false;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "frostbud-bench-scroll-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        m_folder = pattern;
        RefPtr<Image> cell = Image::make(560, 90, nullptr, false);
        for (int y = 0; y < 90; ++y)
            for (int x = 0; x < 560; ++x) cell->setPixel(x, y, Color4B(80, 140, 220, 255));
        if (!cell->save(m_folder + "/cell.png")) return false;
        FileUtils::getInstance().setSearchPaths({m_folder});
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        m_host.director().setFrameDrawer(&m_drawer);
        return true;
    }
    ~Bench() {
        m_host.cancelAllTouches();
        m_host.director().setFrameDrawer(nullptr);
        ZKUtils::resetState();
        TextureCache::getInstance().removeAllTextures();
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    /// A scene holding a free list of `count` items, shown from its middle so that flings both ways
    /// stay inside it.
    RefPtr<Scene> listScene(int count) {
        RefPtr<Scene> scene(Scene::create());
        ZKVScrollLayer* list = ZKVScrollLayer::create();
        list->pageMode = false;
        Array* items = Array::create();
        for (int i = 0; i < count; ++i) {
            ZKSprite* sprite = ZKSprite::create("cell.png");
            sprite->setPosition(VIEWPORT.getMidX(), 0);
            items->addObject(ZKScrollItem::create(sprite, VIEWPORT.size.width, ITEM_HEIGHT));
        }
        list->initWithItems(items, VIEWPORT, nullptr, false, nullptr, nullptr, 255, Color3B::white(), true,
                            false, true, 0, false);
        scene->addChild(list);
        list->setFirstPageLoaded(true);
        list->setPositionY((list->getMinPosition() + list->getMaxPosition()) / 2);
        return scene;
    }

    /// Shows the scene and records the main-thread milliseconds of every frame of `flings` flings.
    void flingFrames(Scene* scene, int flings, std::vector<double>* out) {
        m_host.director().replaceScene(scene);
        for (int i = 0; i < 10; ++i) frame(nullptr);
        play(flings, out);
    }

private:
    void play(int flings, std::vector<double>* out) {
        for (int i = 0; i < flings; ++i) {
            // Four frames of 100 points: the list carries on twice the drag, then eases out.
            const float dy = i % 2 == 0 ? 300 : -300;
            const Vec2 from(384, dy > 0 ? 250 : 750);
            m_host.touchDown(0, from);
            frame(out);
            for (int s = 1; s <= 3; ++s) {
                m_host.touchMove(0, from + Vec2(0, dy * float(s) / 3));
                frame(out);
            }
            m_host.touchUp(0, from + Vec2(0, dy));
            for (int f = 0; f < 24; ++f) frame(out);
        }
    }

    void frame(std::vector<double>* out) {
        m_host.clock().advance(testing_host::TestHost::FRAME);
        auto start = std::chrono::steady_clock::now();
        m_host.director().mainLoop();
        auto submitted = std::chrono::steady_clock::now();
        glFinish();
        if (out) out->push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
    }

    testing_host::TestHost m_host;
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    std::string m_folder;
};

void print(const char* what, const bench::Spread& s, size_t frames) {
    std::printf("%s, %zu frames: main thread mean %.3f ms, median %.3f, p99 %.3f, max %.3f\n", what, frames,
                s.mean, s.median, s.p99, s.max);
}

}  // namespace

int main() {
    Bench bench;
    if (!bench.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    // The two lists take turns, two flings at a time, so that the load of a shared machine falls
    // on both alike; the first round warms up.
    RefPtr<Scene> shortScene = bench.listScene(300), longScene = bench.listScene(3000);
    std::vector<double> shortList, longList;
    for (int round = 0; round < 11; ++round) {
        bench.flingFrames(shortScene.get(), 2, round > 0 ? &shortList : nullptr);
        bench.flingFrames(longScene.get(), 2, round > 0 ? &longList : nullptr);
    }
    const size_t shortFrames = shortList.size(), longFrames = longList.size();
    const bench::Spread small = bench::spread(std::move(shortList)),
                        large = bench::spread(std::move(longList));
    print("free list of 300 items flung", small, shortFrames);
    print("free list of 3,000 items flung", large, longFrames);
    const double share = small.mean / BUDGET_MS;
    const bool budgetOk = share <= BUDGET_SHARE;
    std::printf("300 items: %.2f %% of the %.1f ms frame (goal at most %.0f %%) %s\n", share * 100, BUDGET_MS,
                BUDGET_SHARE * 100, budgetOk ? "ok" : "MISSED");
    const double growth = large.mean / small.mean;
    const bool growthOk = growth <= GROWTH_LIMIT;
    std::printf("3,000 items against 300: %.2fx (goal at most %.1fx) %s\n", growth, GROWTH_LIMIT,
                growthOk ? "ok" : "MISSED");
    return budgetOk && growthOk ? 0 : 1;
}
