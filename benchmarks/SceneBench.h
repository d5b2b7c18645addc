#pragma once

// What the scene benchmarks share: the game's services set up as the hosts set them (the build's
// resources, a writable folder of its own, the recording shell and audio), an empty scene run by the
// director with the GL frame drawer on a headless context of the design size, real touches through
// the test host, and frames timed one by one: whole (mainLoop and glFinish, so the driver's
// rasterisation counts), the main thread's share (mainLoop, and the frame's touches when they are
// timed) and the process's CPU time.
#include <GLES2/gl2.h>
#include <stdlib.h>
#include <time.h>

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
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"
#include "shell/common/EglContext.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/TestHost.h"

namespace bench {

/// One frame's times in milliseconds, with what it drew.
struct SceneFrame {
    double ms;      // the whole frame: mainLoop and glFinish
    double mainMs;  // the main thread's part: the frame's timed touches, if any, and mainLoop
    double cpuMs;   // CPU time of the whole process
    unsigned drawCalls;
    size_t texturesAndSystems;  // 0 unless the bench counts them
};

/// Distinct textures of the visible sprites plus the particle systems that are drawn.
inline size_t texturesAndSystems(engine::Node* root) {
    std::set<engine::Texture2D*> textures;
    size_t systems = 0;
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        if (!node->isVisible()) return;
        if (dynamic_cast<engine::ParticleSystem*>(node)) {
            ++systems;
        } else if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) {
            if (sprite->getTexture()) textures.insert(sprite->getTexture());
        }
        for (engine::Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return textures.size() + systems;
}

inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

class SceneBench {
public:
    /// `name` goes into the writable folder's name.
    explicit SceneBench(const char* name) : m_host(engine::Size(768, 1024)), m_name(name) {}
    SceneBench(const SceneBench&) = delete;
    SceneBench& operator=(const SceneBench&) = delete;

    /// The services, the context and the empty scene, drawn once; `model` becomes the game's snowman
    /// model unless it is 0. False without a headless GL context or a writable folder.
    bool open(int model = 0) {
        if (!m_context.create(768, 1024)) return false;
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("frostbud-bench-" + m_name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) return false;
        m_folder = pattern;
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        files.setWritablePath(m_folder);
        engine::UserDefaults::destroyInstance();
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        m_previousAudio = engine::AudioEngine::setInstance(&m_audio);
        m_shell.install();
        ZKUtils::start();
        TO_SCALE_WIDTH = 1;
        if (model) g_modelNo = model;
        Common::s_bgMusicIndex = -1;
        Common::loadEffect();
        m_host.director().setFrameDrawer(&m_drawer);
        m_scene = engine::Scene::create();
        m_host.director().runWithScene(m_scene);
        frame(nullptr);
        return true;
    }
    ~SceneBench() {
        m_host.cancelAllTouches();
        m_host.director().setFrameDrawer(nullptr);
        m_shell.uninstall();
        ZKUtils::resetState();
        engine::AudioEngine::setInstance(m_previousAudio);
        engine::UserDefaults::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath("");
        g_modelToShow = nullptr;
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    testing_host::TestHost& host() { return m_host; }
    shell::EglContext& context() { return m_context; }
    /// The empty scene `open` runs.
    engine::Scene* scene() const { return m_scene; }
    /// Whether each frame counts the textures and particle systems in view (a walk of the scene
    /// after the frame's time is taken).
    void countTextures(bool on) { m_countTextures = on; }

    /// One frame of 1/60 s, appended to `out` when given. `input`, when given, is the frame's touches:
    /// handled on the main thread before mainLoop, as the hosts handle their events, and timed with it.
    void frame(std::vector<SceneFrame>* out, const std::function<void()>& input = nullptr) {
        m_host.clock().advance(testing_host::TestHost::FRAME);
        const double cpuStart = processCpuMs();
        auto start = std::chrono::steady_clock::now();
        if (input) input();
        m_host.director().mainLoop();
        auto submitted = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        const double cpuEnd = processCpuMs();
        if (out)
            out->push_back({std::chrono::duration<double, std::milli>(end - start).count(),
                            std::chrono::duration<double, std::milli>(submitted - start).count(),
                            cpuEnd - cpuStart, m_drawer.getLastDrawCalls(),
                            m_countTextures ? texturesAndSystems(m_scene) : 0});
    }
    /// The frames of what is on screen now, after as many warm-up frames as are measured.
    std::vector<SceneFrame> frames(int count) {
        std::vector<SceneFrame> out;
        for (int i = 0; i < count; ++i) frame(nullptr);
        for (int i = 0; i < count; ++i) frame(&out);
        return out;
    }
    void wait(double seconds) {
        for (double t = 0; t < seconds; t += testing_host::TestHost::FRAME) frame(nullptr);
    }
    /// Frames until `done` holds, for at most `seconds`; whether it came to hold.
    bool runUntil(const std::function<bool()>& done, double seconds, std::vector<SceneFrame>* out) {
        for (double t = 0; t < seconds; t += testing_host::TestHost::FRAME) {
            if (done()) return true;
            frame(out);
        }
        return done();
    }
    /// Finger 0 down at `from`, moved by `by` in `steps` frames, lifted there after one more.
    void drag(const engine::Vec2& from, const engine::Vec2& by, int steps, std::vector<SceneFrame>* out) {
        m_host.touchDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            m_host.touchMove(0, from + by * (float(i) / steps));
            frame(out);
        }
        m_host.touchUp(0, from + by);
        frame(out);
    }

private:
    testing_host::TestHost m_host;
    shell::EglContext m_context;
    engine::GLFrameDrawer m_drawer;
    engine::RecordingAudioEngine m_audio;
    shell::RecordingShell m_shell;
    engine::AudioEngine* m_previousAudio = nullptr;
    std::string m_name;
    std::string m_folder;
    engine::Scene* m_scene = nullptr;
    bool m_countTextures = false;
};

/// The spread of one of the frames' times.
inline Spread spread(const std::vector<SceneFrame>& frames, double SceneFrame::*field) {
    std::vector<double> v;
    v.reserve(frames.size());
    for (const SceneFrame& f : frames) v.push_back(f.*field);
    return spread(std::move(v));
}

inline void printFrames(const std::string& what, const std::vector<SceneFrame>& frames) {
    const Spread main = spread(frames, &SceneFrame::mainMs), whole = spread(frames, &SceneFrame::ms),
                 cpu = spread(frames, &SceneFrame::cpuMs);
    std::printf(
        "%s, %zu frames: main thread mean %.3f ms, median %.3f, p99 %.3f, max %.3f; whole frame mean %.3f "
        "ms, median %.3f, p99 %.3f, max %.3f; CPU mean %.3f ms\n",
        what.c_str(), frames.size(), main.mean, main.median, main.p99, main.max, whole.mean, whole.median,
        whole.p99, whole.max, cpu.mean);
}

}  // namespace bench
