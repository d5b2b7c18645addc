/*
 * Owns an SDL window, its OpenGL ES context and one reference to SDL's video subsystem, acquired
 * in that dependency order by open() and released in reverse by close(). A failure at any stage of
 * open() leaves the object closed, and it can be opened again. Drawing needs the context to be
 * current, which open() already arranges; swapBuffers() then shows each frame. With no window,
 * size queries return 0 and pollEvent() returns false without touching SDL's queue.
 */
#include "shell/desktop/SdlWindow.h"

#include <SDL.h>

#include "engine/base/Log.h"

namespace shell {
namespace {
const char* TAG = "SdlWindow";
}

SdlWindow::~SdlWindow() { close(); }

bool SdlWindow::open(const Options& options) {
    // Reopening drops the earlier window and context first, so their handles are not overwritten
    // while still live.
    close();
    // EGL rather than GLX under X11, and ES through libGLESv2: the path the device and headless runs take.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Both hints are set before video starts and the window is created, since SDL reads them while
    // setting up OpenGL.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::log::error(TAG, "cannot start SDL video: %s", SDL_GetError());
        return false;
    }
    m_videoStarted = true;
    // SDL consults these attributes when it creates the window and the context, so they must come
    // before both. The colour, depth and stencil sizes are minimums: the driver may supply more
    // bits.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);  // SDL's default of 1 fails on some paths
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                options.width, options.height, flags);
    if (!m_window) {
        // The message is logged before close(), whose own SDL calls could replace the error text.
        engine::log::error(TAG, "cannot open a window: %s", SDL_GetError());
        close();
        return false;
    }
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context) {
        engine::log::error(TAG, "cannot create an OpenGL ES 2 context: %s", SDL_GetError());
        close();
        return false;
    }
    if (!makeCurrent()) {
        close();
        return false;
    }
    // The interval applies to the current context, hence its place after makeCurrent(). A driver
    // that refuses it is only logged, because the window still works without the requested pacing.
    if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0) {
        engine::log::info(TAG, "swap interval not set: %s", SDL_GetError());
    }
    return true;
}

// Each handle is tested and then cleared, so this serves a half-finished open() and repeated calls
// alike. The context goes before its window, and video stops last because both depend on it.
void SdlWindow::close() {
    if (m_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_videoStarted = false;
    }
}

bool SdlWindow::makeCurrent() {
    if (!m_window || !m_context) return false;
    if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0) {
        engine::log::error(TAG, "cannot make the context current: %s", SDL_GetError());
        return false;
    }
    return true;
}

void SdlWindow::swapBuffers() {
    if (m_window) SDL_GL_SwapWindow(m_window);
}

int SdlWindow::getPixelWidth() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return w;
}

// Asks SDL afresh on each call, so the value follows a resize without any cached size to update.
int SdlWindow::getPixelHeight() const {
    int w = 0, h = 0;
    if (m_window) SDL_GL_GetDrawableSize(m_window, &w, &h);
    return h;
}

bool SdlWindow::pollEvent(SDL_Event& event) { return m_window && SDL_PollEvent(&event) == 1; }

}  // namespace shell
