// The decoration scene with the side bar open and twenty-one decorations worn (five eyes blinking,
// noses, mouths, the pieces at the model's points, ornaments and items) against an empty scene, both
// through Director::mainLoop with the GL frame drawer in this one run. The snowman is dressed by real
// touches through the director's touch dispatcher, then the frames are measured while the list is
// swiped to and fro. The goal is the main thread's time per frame (mainLoop alone): at most 10 % of
// the 16.7 ms budget of a frame; the empty scene's is printed beside it, with the whole frames
// (glFinish inside, so the driver's rasterisation counts), the process's CPU time and the draw calls.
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
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "scenes/LayerExpand.h"
#include "scenes/P006.h"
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
            (std::filesystem::temp_directory_path() / "frostbud-bench-p006-XXXXXX").string();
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

    /// Dresses the snowman and opens a category, then measures while the list is swiped; false when
    /// the snowman could not be dressed.
    bool busyFrames(std::vector<Frame>& out, int* worn) {
        P006::resetFirstVisitHints();
        m_layer = P006::create();
        if (!m_layer) return false;
        m_scene->addChild(m_layer);
        wait(1.2);  // the scene comes in and the category bar shows how far it scrolls
        LayerExpand* snow = m_layer->getSnowLayer();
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
            if (!openCategory(piece.category)) return false;
            dragOut(piece.item, piece.at);
        }
        *worn = int(snow->getChildrenCount()) - 1;  // the body is not worn
        for (Node* child : snow->getChildren())
            if (dynamic_cast<ZKSpriteAni*>(child)) --*worn;  // an eye's blink is the eye's
        for (Node* child : m_layer->getModelLayer()->getChildren())
            *worn += child->getTag() == P006::TYPE_ADORN || child->getTag() == P006::TYPE_ITEM;
        if (!openCategory(6)) return false;
        // Six seconds of frames, so the eyes blink, the list swiped one way and back.
        ZKHScrollLayer* list = m_layer->getItemList();
        const Vec2 from(600, list->getParent()->convertToWorldSpace(Vec2(0, 60)).y);
        for (int round = 0; round < 6; ++round) {
            drag(from, Vec2(round % 2 ? 400.0f : -400.0f, 0), 20, &out);
            for (int i = 0; i < 39; ++i) frame(&out);
        }
        return true;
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
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += testing_host::TestHost::FRAME) frame(nullptr);
    }
    bool openCategory(int category) {
        ZKHScrollLayer* bar = m_layer->getCategoryBar();
        Node* button = bar->getItem(category)->getContentNode();
        for (int i = 0; i < 3 && (world(button).x > 708 || world(button).x < 60); ++i) {
            const float dx = world(button).x > 708 ? -300.0f : 300.0f;
            drag(Vec2(384, 60), Vec2(dx, 0), 10, nullptr);
            wait(1.5);
        }
        if (m_layer->getOpenCategory() == category) return true;
        m_host.tap(world(button));
        wait(1.2);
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
        frame(nullptr);
        const Vec2 up = from + Vec2(0, 70);
        m_host.touchMove(0, up);
        frame(nullptr);
        for (int i = 1; i <= 8; ++i) {
            m_host.touchMove(0, up + (to - up) * (float(i) / 8));
            frame(nullptr);
        }
        m_host.touchUp(0, to);
        frame(nullptr);
        wait(0.6);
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
    P006* m_layer = nullptr;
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
    int worn = 0;
    if (!bench.busyFrames(busy, &worn) || busy.empty()) {
        std::printf("decoration scene: the snowman could not be dressed\n");
        return 1;
    }
    std::printf("decoration scene: %d decorations worn, the side bar open\n", worn);
    print("decoration scene, list swiped", busy);
    print("empty scene", empty);
    const double ours = spread(busy, &Frame::mainMs).mean, peer = spread(empty, &Frame::mainMs).mean;
    const bool timeOk = ours <= BUDGET_SHARE_MS && worn >= 20;
    std::printf(
        "main thread per frame: mean %.3f ms (goal <= %.2f ms, 10 %% of 16.7 ms), the empty scene's %.3f ms, "
        "ratio %.2f %s\n",
        ours, BUDGET_SHARE_MS, peer, peer > 0 ? ours / peer : 0.0, timeOk ? "ok" : "MISSED");
    unsigned most = 0;
    double calls = 0;
    for (const Frame& f : busy) {
        most = std::max(most, f.drawCalls);
        calls += f.drawCalls;
    }
    std::printf(
        "draw calls per frame: mean %.1f, most %u; distinct textures in view plus particle systems "
        "on the last frame %zu\n",
        calls / double(busy.size()), most, busy.back().texturesAndSystems);
    return timeOk ? 0 : 1;
}
