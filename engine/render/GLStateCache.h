#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// The GL state the renderer changes most, remembered so that repeated binds cost nothing. Code that
/// calls GL directly changes this state through these helpers (or calls `invalidate()` afterwards), so
/// the cache never believes something is bound that is not.
class GLStateCache {
public:
    static constexpr int MAX_TEXTURE_UNITS = 8;
    enum VertexAttribFlags : unsigned {
        VERTEX_ATTRIB_NONE = 0,
        VERTEX_ATTRIB_POSITION = 1 << 0,   // attribute 0
        VERTEX_ATTRIB_COLOR = 1 << 1,      // attribute 1
        VERTEX_ATTRIB_TEX_COORD = 1 << 2,  // attribute 2
        VERTEX_ATTRIB_POS_COLOR_TEX = 7,
    };

    void useProgram(unsigned program);
    /// Deletes the GL program and forgets it if it was current.
    void deleteProgram(unsigned program);

    void bindTexture2D(unsigned texture) { bindTexture2DN(0, texture); }
    void bindTexture2DN(unsigned unit, unsigned texture);
    void activeTexture(unsigned unit);
    void deleteTexture(unsigned texture);

    /// Blend factors are GL enums. (ONE, ZERO) turns blending off. For (SRC_ALPHA, ONE_MINUS_SRC_ALPHA)
    /// the alpha channel is blended with (ONE, ONE_MINUS_SRC_ALPHA), so that drawing into a render
    /// target leaves the same premultiplied pixels as drawing premultiplied colours would.
    void blendFunc(const BlendFunc& blend);
    /// GL_FUNC_ADD, GL_FUNC_SUBTRACT or GL_FUNC_REVERSE_SUBTRACT. Whoever changes it sets ADD back.
    void blendEquation(unsigned mode);

    /// Enables exactly the attributes in `flags` (see VertexAttribFlags) and disables the others of 0..2.
    void enableVertexAttribs(unsigned flags);
    void bindArrayBuffer(unsigned buffer);
    void bindElementBuffer(unsigned buffer);
    void deleteBuffer(unsigned buffer);

    void setScissorEnabled(bool enabled);
    /// In pixels of the current framebuffer.
    void setScissorRect(int x, int y, int width, int height);
    bool isScissorEnabled() const { return m_scissorEnabled == 1; }

    /// Forgets everything (after a lost context or foreign GL code): the next call of each helper sets
    /// GL state unconditionally.
    void invalidate();

    unsigned getCurrentProgram() const { return m_program; }
    unsigned getBoundTexture(unsigned unit) const { return unit < MAX_TEXTURE_UNITS ? m_textures[unit] : 0; }
    BlendFunc getBlendFunc() const { return m_blend; }
    unsigned getBlendEquation() const { return m_blendEquation; }

private:
    static constexpr unsigned UNKNOWN = ~0u;
    unsigned m_program = UNKNOWN;
    unsigned m_textures[MAX_TEXTURE_UNITS] = {UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN,
                                              UNKNOWN, UNKNOWN, UNKNOWN, UNKNOWN};
    unsigned m_activeUnit = UNKNOWN;
    BlendFunc m_blend{UNKNOWN, UNKNOWN};
    int m_blendEnabled = -1;
    unsigned m_blendEquation = UNKNOWN;
    unsigned m_attribs = UNKNOWN;
    unsigned m_arrayBuffer = UNKNOWN;
    unsigned m_elementBuffer = UNKNOWN;
    int m_scissorEnabled = -1;
    int m_scissor[4] = {-1, -1, -1, -1};
};

}  // namespace engine
