// The game's start-up against the pictures it waits for. Ours: from the library's entry (the load
// hook and the renderer's initialisation, as the Android shell calls them) through the splash to the
// first frame that shows the home scene, each frame drawn by the GL frame drawer and finished
// (glFinish), on the fixed-step clock, so the splash's half-second fade costs its frames and not its
// seconds. The peer: decoding the very pictures the home scene shows, in the same run, spread over as
// many threads as the start-up's layout decodes its own pictures on.
// Goal: ours at most 1.3 times the peer. Every iteration starts from a process-like state: no
// director view, no textures, no settings.
#include <GLES2/gl2.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/LibraryEntry.h"
#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "benchmarks/BenchRatio.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/ParallelFor.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/Welcome.h"
#include "shell/common/EglContext.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {

// Everything the home scene shows when it first comes in (the music-off picture and the snowball's
// frames come later, if ever); the start-up is checked to load exactly these.
const char* const PICTURES[] = {
    "welcome/bg.png",       "welcome/cloud1.png",    "welcome/cloud2.png",       "welcome/cloud3.png",
    "welcome/light1.png",   "welcome/light2.png",    "welcome/ramet.png",        "welcome/tree.png",
    "welcome/model1.png",   "welcome/model2.png",    "welcome/model3.png",       "welcome/model4.png",
    "welcome/title.png",    "welcome/home_play.png", "welcome/bottom.png",       "welcome/info.png",
    "welcome/music_on.png", "base/none.png",         "welcome/bird/bird.png",    "infoDialog/bg.png",
    "infoDialog/close.png", "infoDialog/likeus.png", "infoDialog/contactus.png", "infoDialog/rate.png",
};
constexpr int MAX_FRAMES = 120;
constexpr size_t DECODE_THREADS = 8;  // as many as a layout's pictures are decoded on

class World {
public:
    ~World() {
        m_host.reset();
        m_shell.uninstall();
        AudioEngine::setInstance(m_previousAudio);
        FileUtils::getInstance().setWritablePath("");
        std::error_code ignored;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    }

    bool open() {
        if (!m_context.create(768, 1024)) return false;
        std::string pattern =
            (std::filesystem::temp_directory_path() / "frostbud-bench-home-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        m_folder = pattern;
        FileUtils& files = FileUtils::getInstance();
        files.setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        files.setWritablePath(m_folder);
        m_previousAudio = AudioEngine::setInstance(&m_audio);
        return true;
    }

    /// As at process start: a director without scenes or view, no textures, no settings, no
    /// remembered music.
    void reset() {
        m_host.reset();  // leaves the director clean
        m_host = std::make_unique<testing_host::TestHost>(Size(768, 1024));
        TextureCache::getInstance().removeAllTextures();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        UserDefaults::destroyInstance();
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        Common::s_bgMusicIndex = -1;
        Common::s_playingBgMusic.clear();
        Welcome::setPlayButtonPending(true);
        m_audio.clearCalls();
        m_shell.clear();
        m_host->director().setOpenGLView(nullptr);
    }

    /// The start-up up to the home scene's first frame on the screen; false when it never came.
    bool startToHome() {
        LibraryEntry::onLoad(&m_shell);
        LibraryEntry::rendererInit(768, 1024);
        Director& director = m_host->director();
        director.setFrameDrawer(&m_drawer);
        for (int i = 0; i < MAX_FRAMES; ++i) {
            m_host->clock().advance(testing_host::TestHost::FRAME);
            director.mainLoop();
            glFinish();
            if (homeShown()) return true;
        }
        return false;
    }

    void stop() {
        m_host->director().setFrameDrawer(nullptr);
        LibraryEntry::shutdown();
        AutoreleasePool::getInstance().drain();
    }

    /// Whether the start-up loaded exactly the pictures of the list.
    bool loadedThePictures() const {
        TextureCache& cache = TextureCache::getInstance();
        for (const char* file : PICTURES)
            if (!cache.textureForKey(cache.fullPathForFile(file))) {
                std::printf("the start-up did not load %s\n", file);
                return false;
            }
        if (cache.getTextureCount() != std::size(PICTURES)) {
            std::printf("the start-up loaded %zu pictures, the list has %zu\n", cache.getTextureCount(),
                        std::size(PICTURES));
            return false;
        }
        return true;
    }

private:
    // The fade draws the splash out and the home scene in; the first frame of its second half, or
    // the home scene on its own, is the home scene's first.
    bool homeShown() const {
        Scene* running = Director::getInstance().getRunningScene();
        if (!running) return false;
        if (auto* fade = dynamic_cast<TransitionScene*>(running)) {
            Scene* in = fade->getInScene();
            return fade->isShowingInScene() && in && in->isVisible() && !in->getChildren().empty() &&
                   dynamic_cast<Welcome*>(in->getChildren().front());
        }
        return !running->getChildren().empty() && dynamic_cast<Welcome*>(running->getChildren().front());
    }

    std::unique_ptr<testing_host::TestHost> m_host;
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    shell::RecordingShell m_shell;
    RecordingAudioEngine m_audio;
    AudioEngine* m_previousAudio = nullptr;
    std::string m_folder;
};

World* g_world = nullptr;

void BM_StartUpToHome(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        g_world->reset();
        state.ResumeTiming();
        if (!g_world->startToHome()) {
            state.SkipWithError("the home scene never came");
            break;
        }
        state.PauseTiming();
        g_world->stop();
        state.ResumeTiming();
    }
}

void BM_DecodeHomePictures(benchmark::State& state) {
    std::vector<std::string> paths;
    for (const char* file : PICTURES) paths.push_back(TextureCache::getInstance().fullPathForFile(file));
    std::vector<RefPtr<Image>> images(paths.size());
    for (auto _ : state) {
        parallelFor(paths.size(), DECODE_THREADS, [&](size_t i) { images[i] = Image::load(paths[i]); });
        for (size_t i = 0; i < paths.size(); ++i)
            if (!images[i]) state.SkipWithError(("cannot decode " + paths[i]).c_str());
        benchmark::DoNotOptimize(images.data());
        images.assign(paths.size(), nullptr);
    }
}

BENCHMARK(BM_StartUpToHome)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodeHomePictures)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    World world;
    if (!world.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    g_world = &world;
    // Once through, to check that the start-up comes home and loads the list's pictures.
    world.reset();
    if (!world.startToHome()) {
        std::printf("the start-up never showed the home scene\n");
        return 1;
    }
    const bool listed = world.loadedThePictures();
    world.stop();
    if (!listed) return 1;
    const int result = bench::runAndCompare(
        argc, argv, "start-up to the home scene's first frame against decoding its pictures",
        "BM_StartUpToHome", "BM_DecodeHomePictures", 1.3);
    g_world = nullptr;
    return result;
}
