#pragma once

// The least a GLES 2 program does to draw textured, coloured quads: one program, one vertex buffer,
// one index buffer and one draw call per batch, with the blend state given. The benchmarks' floors are
// drawn with it.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace bench {

/// A corner as the engine's quads hold it: position in pixels, RGBA bytes, texture coordinates.
struct BareVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
};

class BareQuads {
public:
    BareQuads() = default;
    BareQuads(const BareQuads&) = delete;
    BareQuads& operator=(const BareQuads&) = delete;
    ~BareQuads() {
        if (m_program) glDeleteProgram(m_program);
        if (m_buffers[0]) glDeleteBuffers(2, m_buffers);
    }

    /// Compiles the program and makes the buffers in the current context; false when GL refuses.
    bool init() {
        static const char* vertex = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";
        static const char* fragment = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";
        GLuint vs = compile(GL_VERTEX_SHADER, vertex), fs = compile(GL_FRAGMENT_SHADER, fragment);
        if (!vs || !fs) return false;
        m_program = glCreateProgram();
        glAttachShader(m_program, vs);
        glAttachShader(m_program, fs);
        glBindAttribLocation(m_program, 0, "a_position");
        glBindAttribLocation(m_program, 1, "a_color");
        glBindAttribLocation(m_program, 2, "a_texCoord");
        glLinkProgram(m_program);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint linked = 0;
        glGetProgramiv(m_program, GL_LINK_STATUS, &linked);
        if (!linked) {
            std::fprintf(stderr, "bare quads: the program does not link\n");
            return false;
        }
        m_mvp = glGetUniformLocation(m_program, "u_mvp");
        m_sampler = glGetUniformLocation(m_program, "u_texture");
        glGenBuffers(2, m_buffers);
        return m_buffers[0] && m_buffers[1];
    }

    /// Pixels of a width × height target, origin at the lower left.
    void setPixelView(int width, int height) {
        m_width = width;
        m_height = height;
    }

    /// Sends the quads (four corners each: bl, br, tl, tr) in one buffer upload and one draw call.
    void draw(const std::vector<BareVertex>& corners, GLuint texture, bool blend) {
        draw(corners.data(), corners.size() / 4, texture, blend);
    }
    /// The same from `quads` × 4 corners laid out as BareVertex.
    void draw(const void* corners, size_t quads, GLuint texture, bool blend) {
        if (quads == 0) return;
        glViewport(0, 0, m_width, m_height);
        glUseProgram(m_program);
        const float mvp[16] = {
            2.0f / float(m_width), 0, 0, 0, 0, 2.0f / float(m_height), 0, 0, 0, 0, -1, 0, -1, -1, 0, 1};
        glUniformMatrix4fv(m_mvp, 1, GL_FALSE, mvp);
        glUniform1i(m_sampler, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        } else {
            glDisable(GL_BLEND);
        }
        // 16-bit indices while they reach, as a small program would have them; 32-bit beyond.
        const bool wide = quads * 4 > 65536;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
        if (quads > m_indexedQuads || wide != m_wideIndices) {
            m_indexedQuads = std::max<size_t>(quads, wide ? 0 : 16384);
            std::vector<uint32_t> indices(m_indexedQuads * 6);
            for (size_t i = 0; i < m_indexedQuads; ++i) {
                const auto base = static_cast<uint32_t>(i * 4);
                uint32_t* q = &indices[i * 6];
                q[0] = base;
                q[1] = base + 1;
                q[2] = base + 2;
                q[3] = base + 3;
                q[4] = base + 2;
                q[5] = base + 1;
            }
            if (wide) {
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                             GL_STATIC_DRAW);
            } else {
                std::vector<uint16_t> narrow(indices.begin(), indices.end());
                glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                             static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)), narrow.data(),
                             GL_STATIC_DRAW);
            }
            m_wideIndices = wide;
        }
        glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(BareVertex)), corners,
                     GL_STREAM_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(BareVertex));
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<const void*>(8));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(12));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6),
                       wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr);
    }

    /// An axis-aligned quad from (x0, y0) to (x1, y1) showing the texture from (u0, v0) to (u1, v1).
    static void addQuad(std::vector<BareVertex>& out, float x0, float y0, float x1, float y1, float u0 = 0,
                        float v0 = 0, float u1 = 1, float v1 = 1, uint8_t alpha = 255) {
        out.push_back({x0, y0, alpha, alpha, alpha, alpha, u0, v0});
        out.push_back({x1, y0, alpha, alpha, alpha, alpha, u1, v0});
        out.push_back({x0, y1, alpha, alpha, alpha, alpha, u0, v1});
        out.push_back({x1, y1, alpha, alpha, alpha, alpha, u1, v1});
    }

    /// A linearly filtered RGBA texture of the pixels (rows bottom first), or 0.
    static GLuint texture(int width, int height, const uint8_t* rgba) {
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return name;
    }

private:
    static GLuint compile(GLenum kind, const char* source) {
        GLuint shader = glCreateShader(kind);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        GLint ok = 0;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            std::fprintf(stderr, "bare quads: a shader does not compile\n");
            glDeleteShader(shader);
            return 0;
        }
        return shader;
    }

    GLuint m_program = 0;
    GLint m_mvp = -1, m_sampler = -1;
    GLuint m_buffers[2] = {0, 0};
    size_t m_indexedQuads = 0;
    bool m_wideIndices = false;
    int m_width = 1, m_height = 1;
};

}  // namespace bench
