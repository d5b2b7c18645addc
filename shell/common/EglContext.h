#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace shell {

/// A headless OpenGL ES 2 context on Mesa's surfaceless EGL platform. It has no window: a framebuffer
/// object of the frame size (RGBA8 colour, depth 24 / stencil 8) stands in for the default framebuffer
/// and is bound while the context is current. Use it from one thread.
class EglContext {
public:
    EglContext() = default;
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    /// Creates the context, makes it current and binds the frame. False (with a log line) when EGL,
    /// the platform or GL refuses; the object is then empty.
    bool create(int width, int height);
    void destroy();
    bool isValid() const { return m_context != nullptr; }

    bool makeCurrent();
    /// Replaces the frame with one of the new size (contents are lost).
    bool resize(int width, int height);
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }

    /// The framebuffer object standing in for the screen; `bindFrame` makes it the draw target again.
    unsigned getFramebuffer() const { return m_framebuffer; }
    void bindFrame();
    /// Ends a frame by handing what was drawn to the renderer. Mesa's software renderer otherwise
    /// keeps queueing frame after frame, with every buffer they use, until the frame is read: a long
    /// run would grow without bound. It does not wait for the drawing to be done.
    void endFrame();
    /// The frame's pixels, RGBA rows, top row first when `upright`, else in GL's bottom-up order.
    std::vector<uint8_t> readPixels(bool upright = true);

    /// GL_RENDERER of the current context, for diagnostics.
    static std::string rendererName();

private:
    bool makeFrame(int width, int height);
    void deleteFrame();

    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_colorTexture = 0;
    unsigned m_depthStencil = 0;
    int m_width = 0;
    int m_height = 0;
};

}  // namespace shell
