/*
 * Plays a touch script through the building scene without a display, calling the caller's hooks
 * around each frame. The script is parsed first, so a bad one fails before any folder or context
 * is made. Then a temporary folder, an EGL context and stand-alone clock, audio, shell and drawer
 * objects are set up, and the engine's globals are pointed at them. Because those objects are
 * locals, the globals are cleared again before the block ends.
 */
#include "benchmarks/frame/Playthrough.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "app/LibraryEntry.h"
#include "app/services/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "scenes/P001.h"
#include "shell/common/EglContext.h"
#include "shell/headless/script/GameTarget.h"
#include "shell/headless/script/TouchScript.h"
#include "shell/recording/RecordingShell.h"

using namespace engine;

namespace bench {
namespace {

/// The game under the script, with the benchmark's hooks around each frame and no shots.
class Target : public headless::GameTarget {
public:
    Target(ManualClock& clock, const FrameHooks& hooks) : GameTarget(clock), m_hooks(hooks) {}

    void frame() override {
        // Calling an empty std::function throws, so a caller may leave either hook unset.
        if (m_hooks.before) m_hooks.before();
        GameTarget::frame();
        if (m_hooks.after) m_hooks.after();
    }
    // Reports success although nothing is written.
    bool shot(const std::string&) override { return true; }

private:
    // Held by reference: the hooks must outlive the target.
    const FrameHooks& m_hooks;
};

}  // namespace

std::string buildingSceneScript() {
    return std::string(FROSTBUD_SOURCE_DIR) + "/tests/scenes/p001-play.script";
}

bool playBuildingScene(int width, int height, const std::string& script, const FrameHooks& hooks) {
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "cannot read the script %s\n", script.c_str());
        return false;
    }
    headless::ScriptParse parsed = headless::parseTouchScript(in);
    if (!parsed.ok) {
        std::fprintf(stderr, "%s:%d: %s\n", script.c_str(), parsed.errorLine, parsed.error.c_str());
        return false;
    }
    // mkdtemp replaces the six X's in place, so the path has to be a writable string.
    std::string folder = (std::filesystem::temp_directory_path() / "frostbud-bench-frame-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return false;

    bool ok = false;
    {
        // Declared first, so destroyed last: the drawer goes while the context still exists. The
        // block closes before the folder is removed.
        shell::EglContext context;
        if (!context.create(width, height)) return false;
        ManualClock clock;
        Clock::setCurrent(&clock);
        FileUtils& files = FileUtils::getInstance();
        files.setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        files.setWritablePath(folder + "/writable");
        RecordingAudioEngine audio;
        AudioEngine::setInstance(&audio);
        shell::RecordingShell bridge(folder + "/shell");
        GLFrameDrawer drawer;
        Director& director = Director::getInstance();
        LibraryEntry::onLoad(&bridge);
        LibraryEntry::rendererInit(width, height);
        g_modelNo = 1;
        Scene* scene = P001::scene();
        if (scene) {
            director.replaceScene(scene);
            director.setFrameDrawer(&drawer);
            std::string error;
            Target target(clock, hooks);
            ok = headless::runTouchScript(parsed.commands, target, &error);
            target.cancelTouches();
            if (!ok) std::fprintf(stderr, "the playthrough stopped: %s\n", error.c_str());
        } else {
            std::fprintf(stderr, "the building scene cannot be built\n");
        }
        // The director must let go of the drawer, a local, and the pool is drained below while the
        // context is still there.
        director.setFrameDrawer(nullptr);
        director.reset();
        LibraryEntry::shutdown();
        AutoreleasePool::getInstance().drain();
        AudioEngine::setInstance(nullptr);
        Clock::setCurrent(nullptr);
    }
    // With an error code, remove_all reports a failed removal instead of throwing, and the
    // playthrough's result stands.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok;
}

}  // namespace bench
