/*
 * Assembles an off-screen render target from a depth-and-stencil renderbuffer made here and a
 * colour texture the caller supplies. Everything is built in a local value, and the caller's `out`
 * is written only once GL reports the result complete. The texture stays the caller's: destroy
 * deletes just the two names made here.
 */
#include "engine/render/Framebuffer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace engine {

bool Framebuffer::make(unsigned texture, int width, int height, Framebuffer& out, unsigned& status) {
    GLint previousFramebuffer = 0, previousRenderbuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &previousRenderbuffer);
    Framebuffer made;
    glGenFramebuffers(1, &made.framebuffer);
    glGenRenderbuffers(1, &made.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, made.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, made.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, made.depthStencil);
    // Core ES 2.0 has no combined depth-stencil attachment point, so the one packed renderbuffer
    // is attached twice.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, made.depthStencil);
    status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // Restored before the status is judged, so success and failure leave the same bindings.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(previousRenderbuffer));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        made.destroy();
        return false;
    }
    out = made;
    return true;
}

void Framebuffer::destroy() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);  // a bound one leaves framebuffer 0 bound
    if (depthStencil) glDeleteRenderbuffers(1, &depthStencil);
    framebuffer = depthStencil = 0;
}

}  // namespace engine
