// frostbud-headless: the game (or the engine demo) on an offscreen GL context, driven frame by
// frame at exactly 1/60 s on a manual clock, so a touch script replays identically every time.
//
//   frostbud-headless [--size WxH] [--script FILE] [--out DIR] [--frames N] [--demo]
//                     [--resources DIR]
//                     [--scene snowbase-test | NAME [--model N]]
//                     [--shell-answer CODE=TEXT]...
//
// --scene snowbase-test starts the game and then shows a plain scene on the game's scene base (its
// pop-up menu, photo preview and share buttons over the layout "test/snowbase-test.plist").
// --scene NAME starts the game and then the scene of that name in app/SceneCatalogue.cpp (the play
// scenes with snowman model N, 1 to 4, default 1; the galleries of the widget set).
// Without a script it runs --frames frames (default 180) and writes the shot "final". Shots go to
// OUT/NAME.png; OUT/bridge.txt lists the requests to the shell and OUT/audio.txt the sound calls.
// The log line of each shot says how many shell requests and sound calls there had been by then (a
// line each in those files, unless a request's text holds a line break), so a check can tell what
// happened before and after it, and the resident memory then; the last line gives the frames run and
// the peak resident memory. --shell-answer makes the shell answer the requests with CODE that
// wait for an answer (a yes/no question is 3) with TEXT instead of its usual answer.
// A bad option stops the run before it starts, naming it, with exit code 2; so does a bad script
// line, naming the line. Sides of --size are 64 to 8192 pixels, --frames 1 to 1000000.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppDelegate.h"
#include "app/LibraryEntry.h"
#include "app/SceneCatalogue.h"
#include "app/services/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "scenes/SnowBase.h"
#include "shell/common/DemoScene.h"
#include "shell/common/EglContext.h"
#include "shell/common/HostOptions.h"
#include "shell/headless/script/GameTarget.h"
#include "shell/headless/script/TouchScript.h"
#include "shell/recording/RecordingShell.h"

using namespace engine;

namespace {

const char* TAG = "frostbud-headless";

struct Options {
    int width = 768, height = 1024;
    std::string script;
    std::string out = "out/headless";
    std::string resources;
    int frames = 180;
    bool demo = false;
    std::string scene;
    int model = 1;
    std::vector<std::pair<int, std::string>> shellAnswers;
};

/// The game's scene base with nothing of a scene's own: what every play scene shares.
class SnowBaseTestScene : public SnowBase {
public:
    static Scene* scene() {
        auto* layer = autoreleased(new SnowBaseTestScene(), [](SnowBaseTestScene* l) {
            return l->init() && l->initWithPList("test/snowbase-test.plist");
        });
        if (!layer) return nullptr;
        Scene* scene = Scene::create();
        scene->addChild(layer);
        return scene;
    }
    void onLayerClick(const char* key, Touch*) override { log::info(TAG, "layout tap in %s", key); }
    void onScreenShotBegin() override { log::info(TAG, "%s", "photo taken"); }
    void onScreenShotEnded() override { log::info(TAG, "%s", "photo preview closed"); }
};

bool parse(int argc, char** argv, Options& o, int& exitCode) {
    shell::HostOptions options(TAG);
    options.size("--size", o.width, o.height, shell::MIN_FRAME_SIDE, shell::MAX_FRAME_SIDE,
                 "frame in pixels (768x1024)");
    options.text("--script", "FILE", o.script, "touch script to play");
    options.text("--out", "DIR", o.out, "where the shots and logs go (out/headless)");
    options.number("--frames", o.frames, 1, 1000000, "frames to run without a script (180)");
    options.flag("--demo", o.demo, "the engine demo instead of the game");
    options.text("--resources", "DIR", o.resources, "the resource tree");
    std::vector<std::string> scenes = SceneCatalogue::names();
    scenes.insert(scenes.begin(), "snowbase-test");
    options.choice("--scene", o.scene, scenes, "scene to start on after the start-up");
    options.number("--model", o.model, 1, 4, "snowman model of the play scenes (1)");
    options.repeated(
        "--shell-answer", "CODE=TEXT",
        [&o](const std::string& value) {
            const size_t equals = value.find('=');
            long long code = 0;
            if (equals == std::string::npos ||
                !shell::HostOptions::readWholeNumber(value.substr(0, equals), 0, 9999, code))
                return std::string("is not CODE=TEXT with CODE a whole number from 0 to 9999");
            o.shellAnswers.emplace_back(static_cast<int>(code), value.substr(equals + 1));
            return std::string();
        },
        "answer the requests with CODE that wait for an answer with TEXT");
    return options.parseOrReport(argc, argv, exitCode);
}

/// A memory figure of the process in KiB ("VmRSS" resident now, "VmHWM" its peak), or -1 where
/// /proc does not say.
long memoryKb(const std::string& name) {
    std::ifstream status("/proc/self/status");
    const std::string key = name + ":";
    for (std::string line; std::getline(status, line);)
        if (line.compare(0, key.size(), key) == 0) return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

/// The game under a script, with shots written as PNG files into the output folder.
class HeadlessTarget : public headless::GameTarget {
public:
    HeadlessTarget(shell::EglContext& context, ManualClock& clock, std::string out,
                   const shell::RecordingShell& bridge, const RecordingAudioEngine& audio)
        : GameTarget(clock), m_context(context), m_out(std::move(out)), m_bridge(bridge), m_audio(audio) {}

    void frame() override {
        // Pictures asked for asynchronously arrive in the next frame, however busy the machine: the
        // frames run on a manual clock, the loader in real time.
        TextureCache::getInstance().waitForLoader();
        GameTarget::frame();
        m_context.endFrame();
        ++m_frames;
    }
    long frames() const { return m_frames; }

    bool shot(const std::string& name) override {
        Renderer::getInstance().flush();
        std::vector<uint8_t> pixels = m_context.readPixels(true);
        RefPtr<Image> image = Image::make(m_context.getWidth(), m_context.getHeight(), pixels.data(), true);
        std::string path = m_out + "/" + name + ".png";
        if (!image || !image->save(path)) return false;
        log::info(TAG, "wrote %s after %zu shell requests and %zu sound calls, resident memory %ld KiB",
                  path.c_str(), m_bridge.requests().size(), m_audio.calls().size(), memoryKb("VmRSS"));
        return true;
    }

private:
    shell::EglContext& m_context;
    std::string m_out;
    const shell::RecordingShell& m_bridge;
    const RecordingAudioEngine& m_audio;
    long m_frames = 0;
};

bool writeText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int exitCode = 0; !parse(argc, argv, o, exitCode)) return exitCode;
    std::vector<headless::ScriptCommand> commands;
    if (!o.script.empty()) {
        headless::ScriptParse parsed = headless::parseTouchScriptFile(o.script);
        if (!parsed.ok && parsed.errorLine == 0) {
            std::fprintf(stderr, "%s: cannot read the script %s: %s\n", TAG, o.script.c_str(),
                         parsed.error.c_str());
            return 2;
        }
        if (!parsed.ok) {
            std::fprintf(stderr, "%s:%d: %s\n", o.script.c_str(), parsed.errorLine, parsed.error.c_str());
            return 2;
        }
        commands = std::move(parsed.commands);
    } else {
        headless::ScriptCommand run{};
        run.kind = headless::ScriptCommand::Kind::Frames;
        run.count = o.frames;
        headless::ScriptCommand shot{};
        shot.kind = headless::ScriptCommand::Kind::Shot;
        shot.text = "final";
        commands = {run, shot};
    }
    // Mesa's software renderer, given rasterising threads of its own, now and then has one of them
    // signal a condition variable that has already been freed: the run hangs, or glibc aborts on a
    // corrupted heap some frames later. Drawn on this thread it is sound; a caller may still ask for
    // threads by setting the variable.
    setenv("LP_NUM_THREADS", "0", 0);
    if (!FileUtils::createDirectory(o.out)) {
        std::fprintf(stderr, "%s: cannot create the output folder %s\n", TAG, o.out.c_str());
        return 1;
    }

    shell::EglContext context;
    if (!context.create(o.width, o.height)) return 1;
    log::info(TAG, "%d x %d on %s", o.width, o.height, shell::EglContext::rendererName().c_str());
    ManualClock clock;
    Clock::setCurrent(&clock);
    FileUtils& files = FileUtils::getInstance();
    const std::string resources = shell::resourceRoot(o.resources, FROSTBUD_RESOURCES_DIR);
    log::info(TAG, "resources in %s", resources.c_str());
    files.setSearchPaths({resources});
    files.setWritablePath(o.out + "/writable");
    RecordingAudioEngine audio;
    AudioEngine::setInstance(&audio);
    shell::RecordingShell bridge(o.out + "/shell");
    for (const auto& [code, answer] : o.shellAnswers) bridge.setCallbackAnswer(code, answer);
    GLFrameDrawer drawer;
    Director& director = Director::getInstance();
    // Every way out, a scene that could not be built too, takes the game down while the context,
    // clock, sound and shell it uses are still there, and leaves nothing in the frame's pool.
    struct Teardown {
        Director& director;
        ~Teardown() {
            director.setFrameDrawer(nullptr);
            director.reset();
            LibraryEntry::shutdown();
            AutoreleasePool::getInstance().drain();
            AudioEngine::setInstance(nullptr);
            Clock::setCurrent(nullptr);
        }
    } teardown{director};

    if (o.demo) {
        auto view = std::make_unique<GLView>();
        view->setFrameSize(float(o.width), float(o.height));
        view->setDesignResolutionSize(768, 1024);
        director.setOpenGLView(std::move(view));
        director.runWithScene(shell::DemoScene::create());
    } else {
        LibraryEntry::onLoad(&bridge);
        LibraryEntry::rendererInit(o.width, o.height);
        if (!o.scene.empty()) {
            g_modelNo = o.model;
            Scene* scene =
                o.scene == "snowbase-test" ? SnowBaseTestScene::scene() : SceneCatalogue::build(o.scene);
            if (!scene) {
                std::fprintf(stderr, "%s: the scene %s cannot be built\n", TAG, o.scene.c_str());
                return 1;
            }
            director.replaceScene(scene);
        }
    }
    director.setFrameDrawer(&drawer);

    std::string error;
    bool ok;
    long frames = 0;
    {
        HeadlessTarget target(context, clock, o.out, bridge, audio);
        ok = headless::runTouchScript(commands, target, &error);
        target.cancelTouches();
        frames = target.frames();
    }
    if (!ok) std::fprintf(stderr, "%s: %s\n", TAG, error.c_str());

    std::string audioLog;
    for (const std::string& call : audio.calls()) audioLog += call + "\n";
    writeText(o.out + "/audio.txt", audioLog);
    writeText(o.out + "/bridge.txt", bridge.transcript());
    log::info(TAG, "%ld frames, peak resident memory %ld KiB", frames, memoryKb("VmHWM"));
    return ok ? 0 : 1;
}
