// The building scene at its busiest against an empty scene, both through Director::mainLoop with the
// GL frame drawer in this one run. Busy frames are those from each shovel stroke until the shovel may
// be dragged again (falling snow plus the removal puff) and those of rubbing the head (falling snow,
// the rubbing hands and their twists of snow). The scene is driven by real touches through the
// director's touch dispatcher. Each frame is timed whole, glFinish inside, so the driver's
// rasterisation counts; the main thread's share (mainLoop alone) and the process's CPU time are
// recorded beside it.
#include <GLES2/gl2.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "benchmarks/Spread.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P001.h"
#include "shell/common/EglContext.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {

constexpr double BUDGET_SHARE_MS = 1.67;

struct Frame {
    double ms;      // the whole frame: mainLoop and glFinish
    double mainMs;  // mainLoop alone
    double cpuMs;   // CPU time of the whole process
    unsigned drawCalls;
    size_t texturesAndSystems;
};

/// Distinct textures of the visible sprites plus the particle systems that are drawn.
size_t texturesAndSystems(Node* root) {
    std::set<Texture2D*> textures;
    size_t systems = 0;
    std::function<void(Node*)> walk = [&](Node* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<ParticleSystem*>(node)) {
            ++systems;
        } else if (auto* sprite = dynamic_cast<Sprite*>(node)) {
            if (sprite->getTexture()) textures.insert(sprite->getTexture());
        }
        for (Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return textures.size() + systems;
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class Bench {
public:
    Bench() : m_host(Size(768, 1024)) {}

    bool open() {
        if (!m_context.create(768, 1024)) return false;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "frostbud-bench-p001-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        m_folder = pattern;
        FileUtils& files = FileUtils::getInstance();
        files.setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        files.setWritablePath(m_folder);
        UserDefaults::destroyInstance();
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        m_previousAudio = AudioEngine::setInstance(&m_audio);
        m_shell.install();
        ZKUtils::start();
        TO_SCALE_WIDTH = 1;
        g_modelNo = 1;
        Common::s_bgMusicIndex = -1;
        Common::loadEffect();
        m_host.director().setFrameDrawer(&m_drawer);
        m_scene = Scene::create();
        m_host.director().runWithScene(m_scene);
        frame(nullptr);
        return true;
    }
    ~Bench() {
        m_host.cancelAllTouches();
        m_host.director().setFrameDrawer(nullptr);
        m_shell.uninstall();
        ZKUtils::resetState();
        AudioEngine::setInstance(m_previousAudio);
        UserDefaults::destroyInstance();
        FileUtils::getInstance().setWritablePath("");
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    /// The empty scene's frames, after as many warm-up frames as are measured.
    std::vector<Frame> emptyFrames(int count) {
        std::vector<Frame> frames;
        for (int i = 0; i < count; ++i) frame(nullptr);
        for (int i = 0; i < count; ++i) frame(&frames);
        return frames;
    }

    /// Plays the shovel strokes and the head rubbing; false when the scene did not get there.
    bool busyFrames(std::vector<Frame>& out) {
        m_layer = P001::create();
        if (!m_layer) return false;
        m_scene->addChild(m_layer);
        runUntil([] { return false; }, 1.0, nullptr);  // the scene comes in
        ZKSprite* shovel = m_layer->getLayerPList()->getSubSpriteByKey("shovel");
        if (!shovel) return false;
        for (int i = 0; i < 5; ++i) {
            const int before = m_layer->getStrokeCount();
            drag(world(shovel), Vec2(0, -60), 6, &out);
            if (!runUntil([&] { return m_layer->getStrokeCount() == before + 1; }, 2, &out)) return false;
            if (!runUntil([&] { return shovel->isMoveAble() || m_layer->getHeadLayer(); }, 2, &out))
                return false;
        }
        runUntil([] { return false; }, 0.9, nullptr);  // the pan to the head
        ZKSprite* head = m_layer->getHeadSprite();
        if (!head) return false;
        for (int i = 0; i < 10 && int(head->getUserTag()) != P001::HEAD_DONE; ++i) {
            drag(world(m_layer->getHeadLayer()), Vec2(30, 0), 6, &out);
            if (!runUntil([&] { return int(head->getUserTag()) != P001::HEAD_RUBBING; }, 1.5, &out))
                return false;
        }
        return int(head->getUserTag()) == P001::HEAD_DONE;
    }

private:
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    void frame(std::vector<Frame>* out) {
        m_host.clock().advance(testing_host::TestHost::FRAME);
        const double cpuStart = processCpuMs();
        auto start = std::chrono::steady_clock::now();
        m_host.director().mainLoop();
        auto submitted = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        const double cpuEnd = processCpuMs();
        if (out)
            out->push_back({std::chrono::duration<double, std::milli>(end - start).count(),
                            std::chrono::duration<double, std::milli>(submitted - start).count(),
                            cpuEnd - cpuStart, m_drawer.getLastDrawCalls(), texturesAndSystems(m_scene)});
    }
    bool runUntil(const std::function<bool()>& done, double seconds, std::vector<Frame>* out) {
        for (double t = 0; t < seconds; t += testing_host::TestHost::FRAME) {
            if (done()) return true;
            frame(out);
        }
        return done();
    }
    void drag(const Vec2& from, const Vec2& by, int steps, std::vector<Frame>* out) {
        m_host.touchDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            m_host.touchMove(0, from + by * (float(i) / steps));
            frame(out);
        }
        m_host.touchUp(0, from + by);
        frame(out);
    }

    testing_host::TestHost m_host;
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RecordingAudioEngine m_audio;
    shell::RecordingShell m_shell;
    AudioEngine* m_previousAudio = nullptr;
    std::string m_folder;
    Scene* m_scene = nullptr;
    P001* m_layer = nullptr;
};

/// The mean, median, 99th percentile and largest of one of a frame's times.
using bench::Spread;

Spread spread(const std::vector<Frame>& frames, double Frame::*field) {
    std::vector<double> v;
    for (const Frame& f : frames) v.push_back(f.*field);
    return bench::spread(std::move(v));
}

void print(const char* what, const std::vector<Frame>& frames) {
    const Spread whole = spread(frames, &Frame::ms), main = spread(frames, &Frame::mainMs),
                 cpu = spread(frames, &Frame::cpuMs);
    std::printf(
        "%s, %zu frames: whole frame mean %.3f ms, median %.3f, p99 %.3f, max %.3f; main thread median "
        "%.3f, max %.3f; CPU mean %.3f ms\n",
        what, frames.size(), whole.mean, whole.median, whole.p99, whole.max, main.median, main.max, cpu.mean);
}

}  // namespace

int main() {
    Bench bench;
    if (!bench.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    std::vector<Frame> empty = bench.emptyFrames(600);
    std::vector<Frame> busy;
    if (!bench.busyFrames(busy) || busy.empty()) {
        std::printf("building scene: did not get through the strokes and the head stage\n");
        return 1;
    }
    print("building scene at its busiest", busy);
    print("empty scene", empty);
    const double ours = spread(busy, &Frame::ms).mean, peer = spread(empty, &Frame::ms).mean;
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
