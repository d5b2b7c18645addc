// frostbud-demo: the engine's demo scene in a desktop window, or rendered headless to a PNG.
//   frostbud-demo                      a window (needs a display)
//   frostbud-demo --headless OUT.png   renders --frames frames (default 120) at 1/60 s and writes OUT.png
//   options: --size WxH (window or frame pixels), --seconds S (close the window after S seconds)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "shell/common/DemoScene.h"
#include "shell/common/EglContext.h"
#include "shell/common/HostOptions.h"
#include "shell/desktop/SdlWindow.h"

using namespace engine;

namespace {

const char* TAG = "frostbud-demo";

// A width and height of 0 mean that no size was given, and each mode then uses its own default. An
// empty headlessOut selects the window.
struct Options {
    std::string headlessOut;
    int width = 0, height = 0;
    int frames = 120;
    double seconds = 0;
};

// On false the program must stop and return exitCode.
bool parse(int argc, char** argv, Options& o, int& exitCode) {
    shell::HostOptions options(TAG);
    options.text("--headless", "OUT.png", o.headlessOut, "render without a window and write the frame");
    options.size("--size", o.width, o.height, shell::MIN_FRAME_SIDE, shell::MAX_FRAME_SIDE,
                 "window (480x640) or frame (768x1024) in pixels");
    options.number("--frames", o.frames, 1, 1000000, "frames to render with --headless (120)");
    options.decimal("--seconds", o.seconds, 0, 86400, "close the window after S seconds (0: never)");
    return options.parseOrReport(argc, argv, exitCode);
}

// The director keeps using the drawer after this returns, so the callers reset the director before
// their local drawer goes. The frame size is in real pixels, while the scene is laid out in a
// fixed design of 768 x 1024.
void startDirector(float frameWidth, float frameHeight, FrameDrawer* drawer) {
    Director& director = Director::getInstance();
    auto view = std::make_unique<GLView>();
    view->setFrameSize(frameWidth, frameHeight);
    view->setDesignResolutionSize(768, 1024);
    director.setOpenGLView(std::move(view));
    director.setFrameDrawer(drawer);
    director.runWithScene(shell::DemoScene::create());
}

int runHeadless(const Options& o) {
    int w = o.width ? o.width : 768, h = o.height ? o.height : 1024;
    shell::EglContext context;
    // The GL context has to exist before the drawer and the scene are made.
    if (!context.create(w, h)) return 1;
    log::info(TAG, "headless %d x %d on %s", w, h, shell::EglContext::rendererName().c_str());
    ManualClock clock;
    // Set before the scene starts, so that its time comes from this clock alone. 120 frames make 2
    // seconds of scene time, however long the rendering takes.
    Clock::setCurrent(&clock);
    GLFrameDrawer drawer;
    startDirector(float(w), float(h), &drawer);
    for (int i = 0; i < o.frames; ++i) {
        clock.advance(1.0 / 60);
        Director::getInstance().mainLoop();
    }
    // Anything the renderer still holds back must be drawn before the pixels are read.
    Renderer::getInstance().flush();
    std::vector<uint8_t> pixels = context.readPixels(true);
    RefPtr<Image> image = Image::make(w, h, pixels.data(), true);
    // A picture that could not be made counts as not saved and leads to exit code 1.
    bool saved = image && image->save(o.headlessOut);
    if (saved)
        std::printf("wrote %s (%d x %d, %d frames, %u draw calls in the last)\n", o.headlessOut.c_str(), w, h,
                    o.frames, drawer.getLastDrawCalls());
    // The scene and the pooled objects go while the GL context is still alive; the context is
    // destroyed only when this function returns.
    Director::getInstance().reset();
    AutoreleasePool::getInstance().drain();
    // The clock is a local object, so the global pointer to it must be dropped before the return.
    Clock::setCurrent(nullptr);
    return saved ? 0 : 1;
}

int runWindow(const Options& o) {
    shell::SdlWindow window;
    shell::SdlWindow::Options wo;
    wo.title = "Frostbud engine demo";
    if (o.width) {
        wo.width = o.width;
        wo.height = o.height;
    } else {
        wo.width = 480;
        wo.height = 640;
    }
    if (!window.open(wo)) return 1;
    log::info(TAG, "window %d x %d pixels on %s", window.getPixelWidth(), window.getPixelHeight(),
              shell::EglContext::rendererName().c_str());
    GLFrameDrawer drawer;
    // The frame is measured in pixels, not window units, because the two differ on high-density
    // screens.
    startDirector(float(window.getPixelWidth()), float(window.getPixelHeight()), &drawer);
    Uint64 start = SDL_GetTicks64();
    bool running = true;
    while (running) {
        SDL_Event event;
        // Takes every waiting event before the frame. After a quit event the current frame is
        // still drawn, and then the loop ends.
        while (window.pollEvent(event)) {
            if (event.type == SDL_QUIT) running = false;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) running = false;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Only the frame size follows the window; the design size stays as startDirector
                // set it.
                Director::getInstance().getOpenGLView()->setFrameSize(float(window.getPixelWidth()),
                                                                      float(window.getPixelHeight()));
            }
        }
        Uint64 frameStart = SDL_GetTicks64();
        Director::getInstance().mainLoop();
        window.swapBuffers();
        // Checked after the swap, so even a very short time shows one frame. 2.5 seconds become
        // 2500 ms.
        if (o.seconds > 0 && SDL_GetTicks64() - start >= Uint64(o.seconds * 1000)) running = false;
        // Without vsync the swap returns at once: keep to about 60 frames a second.
        Uint64 spent = SDL_GetTicks64() - frameStart;
        // A frame that took 5 ms waits another 11. The test also keeps the unsigned subtraction
        // from wrapping round when a frame takes longer than 16 ms.
        if (spent < 16) SDL_Delay(Uint32(16 - spent));
    }
    // As in the headless run, the scene is released before the window and its GL context close.
    Director::getInstance().reset();
    AutoreleasePool::getInstance().drain();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int exitCode = 0; !parse(argc, argv, options, exitCode)) return exitCode;
    if (options.headlessOut.empty()) {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // A variable that is set but empty counts as no display.
        if ((!display || !*display) && (!wayland || !*wayland)) {
            options.headlessOut = "frostbud-demo.png";
            log::info(TAG, "no display: rendering headless to %s", options.headlessOut.c_str());
        }
    }
    // The name is tested again because the missing display may just have filled it in.
    return options.headlessOut.empty() ? runWindow(options) : runHeadless(options);
}
