#pragma once

#include <string>

struct SDL_Window;
union SDL_Event;

namespace shell {

/// A desktop window with an OpenGL ES 2.0 context, on the same EGL path as the device and the
/// headless runs. Its drawable size in pixels is what the GL view takes as the frame size.
class SdlWindow {
public:
    struct Options {
        std::string title = "Frostbud";
        int width = 384;  // in screen coordinates; portrait by default
        int height = 512;
        bool resizable = true;
        bool hidden = false;
        bool vsync = true;
    };

    SdlWindow() = default;
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    /// Starts SDL's video, opens the window and makes its context current. False (with a log line)
    /// when there is no display or no ES 2 context.
    bool open(const Options& options);
    void close();
    bool isOpen() const { return m_window != nullptr; }

    bool makeCurrent();
    void swapBuffers();
    /// Drawable size in pixels (larger than the window size on high-density screens).
    int getPixelWidth() const;
    int getPixelHeight() const;

    /// Next pending event, if any. A resize shows up as SDL_WINDOWEVENT_SIZE_CHANGED; read the new
    /// pixel size then.
    bool pollEvent(SDL_Event& event);
    SDL_Window* getWindow() const { return m_window; }

private:
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    bool m_videoStarted = false;
};

}  // namespace shell
