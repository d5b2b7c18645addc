/*
 * Passes state changes on to GL only when they differ from what was last set. A helper compares
 * the request with its remembered value, stores the new one and then calls GL. Deleting objects
 * goes through here as well: GL may reuse a deleted name, and a stale record would make a needed
 * bind look done.
 */
#include "engine/render/GLStateCache.h"

#include <GLES2/gl2.h>

namespace engine {

void GLStateCache::useProgram(unsigned program) {
    if (program == m_program) return;
    m_program = program;
    glUseProgram(program);
}

void GLStateCache::deleteProgram(unsigned program) {
    if (program == 0) return;
    // GL keeps a deleted program in use until another replaces it, so the record becomes UNKNOWN,
    // not 0, and the next useProgram reaches GL even when it asks for 0.
    if (program == m_program) m_program = UNKNOWN;
    glDeleteProgram(program);
}

void GLStateCache::activeTexture(unsigned unit) {
    if (unit == m_activeUnit) return;
    m_activeUnit = unit;
    glActiveTexture(GL_TEXTURE0 + unit);
}

void GLStateCache::bindTexture2DN(unsigned unit, unsigned texture) {
    if (unit >= MAX_TEXTURE_UNITS) return;
    if (m_textures[unit] == texture) return;
    // glBindTexture acts on the active unit, so the unit is selected first. When the texture is
    // already bound, the active unit is not touched.
    activeTexture(unit);
    m_textures[unit] = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GLStateCache::deleteTexture(unsigned texture) {
    if (texture == 0) return;
    // GL unbinds a deleted texture from every unit and may hand its name out again.
    for (unsigned& bound : m_textures) {
        if (bound == texture) bound = 0;
    }
    GLuint name = texture;
    glDeleteTextures(1, &name);
}

void GLStateCache::blendFunc(const BlendFunc& blend) {
    if (blend == m_blend && m_blendEnabled != -1) return;
    m_blend = blend;
    bool enabled = !(blend.src == GL_ONE && blend.dst == GL_ZERO);
    if (int(enabled) != m_blendEnabled) {
        m_blendEnabled = enabled;
        if (enabled) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
    }
    // Factors have no effect while blending is off. Since m_blend now holds (ONE, ZERO), the next
    // other pair differs from it and is sent.
    if (!enabled) return;
    if (blend.src == GL_SRC_ALPHA && blend.dst == GL_ONE_MINUS_SRC_ALPHA) {
        // Drawing alpha 0.5 onto alpha 0 gives 0.5 * 1 + 0 = 0.5 here; a plain glBlendFunc would
        // give 0.5 * 0.5 = 0.25.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(blend.src, blend.dst);
    }
}

void GLStateCache::blendEquation(unsigned mode) {
    if (mode == m_blendEquation) return;
    m_blendEquation = mode;
    glBlendEquation(mode);
}

void GLStateCache::enableVertexAttribs(unsigned flags) {
    for (unsigned i = 0; i < 3; ++i) {
        unsigned bit = 1u << i;
        bool want = (flags & bit) != 0;
        // While m_attribs is UNKNOWN nothing is skipped: flags of 1 then enable attribute 0 and
        // disable 1 and 2.
        if (m_attribs != UNKNOWN && ((m_attribs & bit) != 0) == want) continue;
        if (want) {
            glEnableVertexAttribArray(i);
        } else {
            glDisableVertexAttribArray(i);
        }
    }
    // Higher bits are dropped, so stored flags can never equal UNKNOWN.
    m_attribs = flags & VERTEX_ATTRIB_POS_COLOR_TEX;
}

void GLStateCache::bindArrayBuffer(unsigned buffer) {
    if (buffer == m_arrayBuffer) return;
    m_arrayBuffer = buffer;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
}

void GLStateCache::bindElementBuffer(unsigned buffer) {
    if (buffer == m_elementBuffer) return;
    m_elementBuffer = buffer;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GLStateCache::deleteBuffer(unsigned buffer) {
    if (buffer == 0) return;
    // GL puts the current bindings of a deleted buffer back to 0, and the records follow.
    if (buffer == m_arrayBuffer) m_arrayBuffer = 0;
    if (buffer == m_elementBuffer) m_elementBuffer = 0;
    GLuint name = buffer;
    glDeleteBuffers(1, &name);
}

void GLStateCache::setScissorEnabled(bool enabled) {
    if (int(enabled) == m_scissorEnabled) return;
    m_scissorEnabled = enabled;
    if (enabled) {
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLStateCache::setScissorRect(int x, int y, int width, int height) {
    if (m_scissor[0] == x && m_scissor[1] == y && m_scissor[2] == width && m_scissor[3] == height) return;
    m_scissor[0] = x;
    m_scissor[1] = y;
    m_scissor[2] = width;
    m_scissor[3] = height;
    // GL rejects a negative size and would keep the old rectangle; 0 lets no pixel through
    // instead. The values as asked are what is remembered, so repeating them is still skipped.
    glScissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

void GLStateCache::invalidate() { *this = GLStateCache(); }

}  // namespace engine
