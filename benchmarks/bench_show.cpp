// The show scene in each of its three backgrounds against an empty scene, both through
// Director::mainLoop with the GL frame drawer in this one run: the snowman dressed by the fixed
// recipe, every background's endless animations, its falling snow and the snowman's blinking. The
// goal is the main thread's time per frame (mainLoop alone) in the busiest background: at most 10 %
// of the 16.7 ms frame. Whole frames (glFinish inside, so the driver's rasterisation counts) and the
// process's CPU time are printed beside it.
#include <GLES2/gl2.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "benchmarks/Spread.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P006.h"
#include "scenes/Show.h"
#include "shell/common/EglContext.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {

constexpr double BUDGET_SHARE_MS = 1.67;  // 10 % of a 60 Hz frame
constexpr int FRAMES = 600;               // ten seconds: every loop of every background comes round

struct Frame {
    double ms;      // the whole frame: mainLoop and glFinish
    double mainMs;  // mainLoop alone
    double cpuMs;   // CPU time of the whole process
};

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
            (std::filesystem::temp_directory_path() / "frostbud-bench-show-XXXXXX").string();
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
        Common::s_bgMusicIndex = -1;
        Common::loadEffect();
        m_host.director().setFrameDrawer(&m_drawer);
        m_host.director().runWithScene(Scene::create());
        frame(nullptr);
        return true;
    }
    ~Bench() {
        m_host.director().setFrameDrawer(nullptr);
        m_shell.uninstall();
        ZKUtils::resetState();
        AudioEngine::setInstance(m_previousAudio);
        UserDefaults::destroyInstance();
        FileUtils::getInstance().setWritablePath("");
        g_modelToShow = nullptr;
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    /// The frames of the scene on screen now, after as many warm-up frames as are measured.
    std::vector<Frame> frames(int count) {
        std::vector<Frame> out;
        for (int i = 0; i < count; ++i) frame(nullptr);
        for (int i = 0; i < count; ++i) frame(&out);
        return out;
    }

    /// Opens the show scene with model `model`; null when it cannot be built.
    Show* openShow(int model) {
        g_modelToShow = P006::dressedModelForShow(model);
        if (!g_modelToShow) return nullptr;
        m_host.director().replaceScene(Show::scene());
        frame(nullptr);
        frame(nullptr);
        Scene* running = m_host.director().getRunningScene();
        for (Node* child : running ? running->getChildren() : std::vector<Node*>{})
            if (auto* show = dynamic_cast<Show*>(child)) return show;
        return nullptr;
    }

private:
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
                            cpuEnd - cpuStart});
    }

    testing_host::TestHost m_host;
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RecordingAudioEngine m_audio;
    shell::RecordingShell m_shell;
    AudioEngine* m_previousAudio = nullptr;
    std::string m_folder;
};

bench::Spread spread(const std::vector<Frame>& frames, double Frame::*field) {
    std::vector<double> v;
    for (const Frame& f : frames) v.push_back(f.*field);
    return bench::spread(std::move(v));
}

void print(const std::string& what, const std::vector<Frame>& frames) {
    const bench::Spread whole = spread(frames, &Frame::ms), main = spread(frames, &Frame::mainMs),
                        cpu = spread(frames, &Frame::cpuMs);
    std::printf(
        "%s, %zu frames: main thread mean %.3f ms, median %.3f, p99 %.3f, max %.3f; whole frame mean %.3f "
        "ms; CPU mean %.3f ms\n",
        what.c_str(), frames.size(), main.mean, main.median, main.p99, main.max, whole.mean, cpu.mean);
}

}  // namespace

int main() {
    Bench bench;
    if (!bench.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    const std::vector<Frame> empty = bench.frames(FRAMES);
    Show* show = bench.openShow(4);
    if (!show) {
        std::printf("show scene: could not be built\n");
        return 1;
    }
    const char* names[] = {"", "houses", "street", "garden"};
    double busiest = 0;
    const char* busiestName = "";
    for (int i = 0; i < 3; ++i) {
        if (i > 0) show->toChangeBg(show->getChangeButton(), show);  // as a tap on the button does
        const std::vector<Frame> frames = bench.frames(FRAMES);
        const int number = show->getBackgroundNumber();
        print(std::string("show scene, ") + names[number], frames);
        const double mean = spread(frames, &Frame::mainMs).mean;
        if (mean > busiest) busiest = mean, busiestName = names[number];
    }
    print("empty scene", empty);
    const bool ok = busiest <= BUDGET_SHARE_MS;
    std::printf(
        "busiest background (%s): main thread %.3f ms a frame, the empty scene's %.3f ms; goal <= %.2f ms "
        "(10 %% of the 16.7 ms frame) %s\n",
        busiestName, busiest, spread(empty, &Frame::mainMs).mean, BUDGET_SHARE_MS, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
