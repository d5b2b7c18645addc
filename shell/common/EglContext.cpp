/*
 * Provides OpenGL ES drawing without a window, by pairing a surfaceless EGL context with a
 * framebuffer object built here. Creation goes through display, config, context, making it current
 * and building the frame; a failure after the display is obtained runs the teardown, which copes
 * with a half-built object. The display is shared by the process and counted under a mutex, while
 * the context and its GL names belong to one object. Drawing, binding and reading act on whichever
 * context is current, so with several objects the caller must make the right one current first.
 */
#include "shell/common/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/render/Framebuffer.h"

namespace shell {
namespace {

const char* TAG = "EglContext";

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer with this macro, Clang through __has_feature. The second test is
// nested because a preprocessor without __has_feature could not parse it in the same condition.
constexpr bool TERMINATE_DISPLAY = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool TERMINATE_DISPLAY = false;
#else
constexpr bool TERMINATE_DISPLAY = true;
#endif
#else
constexpr bool TERMINATE_DISPLAY = true;
#endif

// One surfaceless display for the process, shared by every context.
std::mutex s_displayMutex;
EGLDisplay s_display = EGL_NO_DISPLAY;
// Raised only when a display is handed out, so each successful acquire needs exactly one release
// and a failed one needs none.
int s_displayUsers = 0;

EGLDisplay acquireDisplay() {
    std::lock_guard<std::mutex> lock(s_displayMutex);
    if (s_display == EGL_NO_DISPLAY) {
        // Asked without a display, EGL lists its client extensions, or returns null where it does
        // not support that question.
        const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!extensions || !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
            engine::log::error(TAG, "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless)");
            return EGL_NO_DISPLAY;
        }
        // An extension function need not be exported by the EGL library, so its address is fetched
        // at run time.
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) {
            engine::log::error(TAG, "eglGetPlatformDisplayEXT is missing");
            return EGL_NO_DISPLAY;
        }
        EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
            engine::log::error(TAG, "cannot initialise the surfaceless display (EGL error 0x%x)",
                               eglGetError());
            return EGL_NO_DISPLAY;
        }
        // Stored only once initialisation has succeeded; after a failure the next caller starts
        // again from nothing.
        s_display = display;
    }
    ++s_displayUsers;
    return s_display;
}

void releaseDisplay() {
    std::lock_guard<std::mutex> lock(s_displayMutex);
    // When the display is not terminated, it stays stored with a count of 0 and the next acquire
    // takes it up again.
    if (--s_displayUsers > 0 || s_display == EGL_NO_DISPLAY) return;
    // Terminating unloads the driver, which LeakSanitizer then reports as leaks from an unknown module.
    if (TERMINATE_DISPLAY) {
        eglTerminate(s_display);
        s_display = EGL_NO_DISPLAY;
    }
}

}  // namespace

EglContext::~EglContext() { destroy(); }

bool EglContext::create(int width, int height) {
    destroy();
    if (width <= 0 || height <= 0) {
        engine::log::error(TAG, "refusing a frame of %d x %d", width, height);
        return false;
    }
    EGLDisplay display = acquireDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    // Recorded before the next step that can fail, because destroy gives the display back only
    // when this is set.
    m_display = display;

    // The surface type must be spelled out as 0: its default asks for window support, which a
    // surfaceless config need not have. Depth and stencil are not requested, as they come with the
    // framebuffer object.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                    EGL_RED_SIZE,     8, EGL_GREEN_SIZE,      8,
                                    EGL_BLUE_SIZE,    8, EGL_ALPHA_SIZE,      8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    // eglChooseConfig can succeed and still match nothing, so the count is checked as well.
    if (!eglBindAPI(EGL_OPENGL_ES_API) || !eglChooseConfig(display, configAttribs, &config, 1, &configs) ||
        configs < 1) {
        engine::log::error(TAG, "no EGL config for a surfaceless ES 2 context (EGL error 0x%x)",
                           eglGetError());
        destroy();
        return false;
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT) {
        engine::log::error(TAG, "cannot create an ES 2 context (EGL error 0x%x)", eglGetError());
        destroy();
        return false;
    }
    m_context = context;
    if (!makeCurrent() || !makeFrame(width, height)) {
        destroy();
        return false;
    }
    return true;
}

void EglContext::destroy() {
    if (m_context) {
        // GL names mean something only in their own context; deleting them while another is
        // current could hit that one's objects. In that case they are left to go with the context.
        if (eglGetCurrentContext() == m_context) {
            deleteFrame();
            eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        }
        eglDestroyContext(m_display, m_context);
        m_context = nullptr;
    }
    m_framebuffer = m_colorTexture = m_depthStencil = 0;
    m_width = m_height = 0;
    if (m_display) {
        m_display = nullptr;
        releaseDisplay();
    }
}

bool EglContext::makeCurrent() {
    if (!m_context) return false;
    if (!eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context)) {
        engine::log::error(TAG, "eglMakeCurrent failed (EGL error 0x%x)", eglGetError());
        return false;
    }
    // Zero on the first call from create, where makeFrame does the binding afterwards. Later calls
    // bind the frame again, since framebuffer 0 has no storage without a surface.
    if (m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    return true;
}

bool EglContext::makeFrame(int width, int height) {
    // Leave the texture bindings as they were, so that a cache of GL state stays right.
    GLint activeUnit = 0, boundTexture = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and this texture has only one level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    engine::Framebuffer frame;
    unsigned status = 0;
    bool made = engine::Framebuffer::make(texture, width, height, frame, status);

    // Undone in reverse: the old texture returns while unit 0 is still active, and only then is
    // the former unit selected.
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    glActiveTexture(static_cast<GLenum>(activeUnit));

    // Stored before the result is checked, so that deleteFrame can find and remove whatever was
    // made.
    m_framebuffer = frame.framebuffer;
    m_colorTexture = texture;
    m_depthStencil = frame.depthStencil;
    if (!made) {
        engine::log::error(TAG, "the %d x %d frame is incomplete (status 0x%x)", width, height, status);
        deleteFrame();
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    m_width = width;
    m_height = height;
    // The viewport does not follow the bound framebuffer, so it has to be set for each new size.
    glViewport(0, 0, width, height);
    return true;
}

void EglContext::deleteFrame() {
    if (m_framebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_depthStencil) glDeleteRenderbuffers(1, &m_depthStencil);
    if (m_colorTexture) glDeleteTextures(1, &m_colorTexture);
    m_framebuffer = m_colorTexture = m_depthStencil = 0;
}

bool EglContext::resize(int width, int height) {
    if (!m_context || width <= 0 || height <= 0) return false;
    // An unchanged size keeps the contents and returns without making the context current.
    if (width == m_width && height == m_height) return true;
    if (!makeCurrent()) return false;
    deleteFrame();
    return makeFrame(width, height);
}

void EglContext::bindFrame() {
    if (m_framebuffer) glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
}

void EglContext::endFrame() {
    if (m_context) glFlush();
}

std::vector<uint8_t> EglContext::readPixels(bool upright) {
    std::vector<uint8_t> pixels;
    if (!m_framebuffer) return pixels;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    pixels.resize(static_cast<size_t>(m_width) * m_height * 4);
    // Rows are width * 4 bytes, already a multiple of 4, so this alignment adds no padding and the
    // buffer size above is exact.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_width, m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (upright) {
        size_t row = static_cast<size_t>(m_width) * 4;
        std::vector<uint8_t> tmp(row);
        // Swaps rows from the outside in; with 5 rows it swaps 0 with 4 and 1 with 3, and row 2
        // stays where it is.
        for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
            std::memcpy(tmp.data(), &pixels[top * row], row);
            std::memcpy(&pixels[top * row], &pixels[bottom * row], row);
            std::memcpy(&pixels[bottom * row], tmp.data(), row);
        }
    }
    return pixels;
}

std::string EglContext::rendererName() {
    // Without a current context GL returns null, which becomes an empty string.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace shell
