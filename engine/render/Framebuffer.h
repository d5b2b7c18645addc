#pragma once

namespace engine {

/// A framebuffer that draws into a colour texture, with a packed depth-and-stencil buffer of the
/// same size (stencil clipping needs one). GL names as plain numbers, so that users need no GL header.
struct Framebuffer {
    unsigned framebuffer = 0;
    unsigned depthStencil = 0;

    /// Makes the framebuffer for `texture` (a texture of width x height) and checks that it is
    /// complete; the framebuffer and renderbuffer bindings are left as they were. On failure nothing
    /// is kept and `status` holds GL's answer.
    static bool make(unsigned texture, int width, int height, Framebuffer& out, unsigned& status);
    /// Deletes both names and zeroes them.
    void destroy();
};

}  // namespace engine
