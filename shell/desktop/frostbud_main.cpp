// frostbud: the game in a desktop window.
//   frostbud [--size WxH] [--demo] [--resources DIR]
//            [--scene NAME [--model N]]
// --scene NAME opens the scene of that name in app/SceneCatalogue.cpp after the start-up (the play
// scenes with snowman model N, 1 to 4, default 1; the galleries of the widget set).
// A bad option stops it before the window opens, with exit code 2.
// The mouse is finger 0; a real touch screen gives real fingers. Hold Ctrl while dragging for a
// second finger mirrored about the window centre (pinch and twist). Esc or Backspace is the back
// key, F1 the menu key. Minimising the window sends the game to the background.
// SIGTERM and SIGINT end it within a frame, settings written, also while a dialog is open (the dialog
// goes); a second one ends it at once.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/LibraryEntry.h"
#include "app/SceneCatalogue.h"
#include "app/services/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "shell/common/DemoScene.h"
#include "shell/common/HostOptions.h"
#include "shell/desktop/SdlMixerAudioEngine.h"
#include "shell/desktop/SdlWindow.h"
#include "shell/desktop/actions/DesktopShell.h"
#include "shell/desktop/actions/QuitSignals.h"

using namespace engine;

namespace {

const char* TAG = "frostbud";
constexpr long MOUSE = 0;
constexpr long MIRROR = 1;         // the Ctrl-drag second finger
constexpr long FINGER_BASE = 100;  // real touch-screen fingers

struct Options {
    int width = 576, height = 768;
    bool demo = false;
    std::string resources;
    std::string scene;
    int model = 1;
};

bool parse(int argc, char** argv, Options& o, int& exitCode) {
    shell::HostOptions options(TAG);
    options.size("--size", o.width, o.height, shell::MIN_FRAME_SIDE, shell::MAX_FRAME_SIDE,
                 "window in pixels (576x768)");
    options.flag("--demo", o.demo, "the engine demo instead of the game");
    options.text("--resources", "DIR", o.resources, "the resource tree");
    options.choice("--scene", o.scene, SceneCatalogue::names(), "scene to start on after the start-up");
    options.number("--model", o.model, 1, 4, "snowman model of the play scenes (1)");
    return options.parseOrReport(argc, argv, exitCode);
}

/// Turns window events into touches, keys and life-cycle calls.
class InputRouter {
public:
    explicit InputRouter(shell::SdlWindow& window)
        : m_window(window), m_touches(Director::getInstance().getTouchDispatcher()) {}

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
                m_mouseDown = true;
                m_mirror = (SDL_GetModState() & KMOD_CTRL) != 0;
                pointer(&TouchInput::begin, e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                if (m_mouseDown && e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer(&TouchInput::move, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || !m_mouseDown || e.button.which == SDL_TOUCH_MOUSEID)
                    return;
                pointer(&TouchInput::end, e.button.x, e.button.y);
                m_mouseDown = m_mirror = false;
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                finger(e);
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) return;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_BACKSPACE ||
                    e.key.keysym.sym == SDLK_AC_BACK)
                    Director::getInstance().getKeypadDispatcher().dispatchBack();
                if (e.key.keysym.sym == SDLK_F1 || e.key.keysym.sym == SDLK_MENU)
                    Director::getInstance().getKeypadDispatcher().dispatchMenu();
                break;
            case SDL_WINDOWEVENT:
                window(e.window.event);
                break;
            default:
                break;
        }
    }

private:
    using TouchCall = void (TouchInput::*)(long, const Vec2&, const Vec2&);

    /// Window coordinates to frame pixels (they differ on high-density screens).
    Vec2 pixels(float x, float y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(m_window.getWindow(), &ww, &wh);
        float sx = ww > 0 ? float(m_window.getPixelWidth()) / float(ww) : 1;
        float sy = wh > 0 ? float(m_window.getPixelHeight()) / float(wh) : 1;
        return {x * sx, y * sy};
    }

    void send(TouchCall call, long id, const Vec2& pixel) {
        Vec2 design = Director::getInstance().getOpenGLView()->convertDeviceToDesign(pixel);
        (m_touches.*call)(id, design, pixel);
    }

    void pointer(TouchCall call, int x, int y) {
        Vec2 p = pixels(float(x), float(y));
        send(call, MOUSE, p);
        if (m_mirror) {
            Vec2 centre(float(m_window.getPixelWidth()) / 2, float(m_window.getPixelHeight()) / 2);
            send(call, MIRROR, centre * 2 - p);
        }
    }

    void finger(const SDL_Event& e) {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse is handled as the mouse
        Vec2 p(e.tfinger.x * float(m_window.getPixelWidth()), e.tfinger.y * float(m_window.getPixelHeight()));
        long id = FINGER_BASE + static_cast<long>(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) send(&TouchInput::begin, id, p);
        if (e.type == SDL_FINGERMOTION) send(&TouchInput::move, id, p);
        if (e.type == SDL_FINGERUP) send(&TouchInput::end, id, p);
    }

    void window(Uint8 event) {
        Application* app = Application::getInstance();
        switch (event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                Director::getInstance().getOpenGLView()->setFrameSize(float(m_window.getPixelWidth()),
                                                                      float(m_window.getPixelHeight()));
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                m_touches.cancelAll();
                if (app) app->enterBackground();
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (app) app->enterForeground();
                break;
            default:
                break;
        }
    }

    shell::SdlWindow& m_window;
    TouchInput m_touches;
    bool m_mouseDown = false;
    bool m_mirror = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (int exitCode = 0; !parse(argc, argv, o, exitCode)) return exitCode;
    // Before any thread starts, so that every thread leaves the quit signals to the watcher.
    shell::QuitSignals quitSignals;
    if (!quitSignals.start()) return 1;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    shell::SdlWindow window;
    shell::SdlWindow::Options wo;
    wo.width = o.width;
    wo.height = o.height;
    if (!window.open(wo)) return 1;
    const std::string resources = shell::resourceRoot(o.resources, FROSTBUD_RESOURCES_DIR);
    log::info(TAG, "resources in %s", resources.c_str());
    FileUtils::getInstance().setSearchPaths({resources});

    shell::SdlMixerAudioEngine audio;
    audio.open();
    AudioEngine::setInstance(&audio);
    shell::DesktopShell bridge;
    GLFrameDrawer drawer;
    Director& director = Director::getInstance();
    if (o.demo) {
        auto view = std::make_unique<GLView>();
        view->setFrameSize(float(window.getPixelWidth()), float(window.getPixelHeight()));
        view->setDesignResolutionSize(768, 1024);
        director.setOpenGLView(std::move(view));
        director.runWithScene(shell::DemoScene::create());
    } else {
        LibraryEntry::onLoad(&bridge);
        LibraryEntry::rendererInit(window.getPixelWidth(), window.getPixelHeight());
        if (!o.scene.empty()) {
            g_modelNo = o.model;
            Scene* scene = SceneCatalogue::build(o.scene);
            if (!scene) {
                std::fprintf(stderr, "%s: the scene %s cannot be built\n", TAG, o.scene.c_str());
                // What the scene had made before it failed waits in the frame's pool.
                director.reset();
                LibraryEntry::shutdown();
                AutoreleasePool::getInstance().drain();
                AudioEngine::setInstance(nullptr);
                return 1;
            }
            director.replaceScene(scene);
        }
    }
    director.setFrameDrawer(&drawer);
    log::info(TAG, "%d x %d pixels, sound on %s", window.getPixelWidth(), window.getPixelHeight(),
              audio.driverName().c_str());

    {
        InputRouter input(window);
        bool running = true;
        while (running && !director.isEnded() && !shell::QuitSignals::requested()) {
            SDL_Event event;
            while (!shell::QuitSignals::requested() && window.pollEvent(event)) {
                if (event.type == SDL_QUIT) running = false;
                input.handle(event);
            }
            Uint64 frameStart = SDL_GetTicks64();
            director.mainLoop();
            if (director.isAnimating()) window.swapBuffers();
            Uint64 spent = SDL_GetTicks64() - frameStart;
            // Keep to the animation interval when the swap does not wait for the screen.
            Uint64 period = static_cast<Uint64>(director.getAnimationInterval() * 1000);
            if (spent < period) SDL_Delay(static_cast<Uint32>(period - spent));
        }
    }
    director.setFrameDrawer(nullptr);
    director.reset();
    LibraryEntry::shutdown();
    AutoreleasePool::getInstance().drain();
    AudioEngine::setInstance(nullptr);
    audio.shutdown();
    if (!o.demo) UserDefaults::getInstance().flush();
    return 0;
}
