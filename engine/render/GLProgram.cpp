/*
 * Turns a pair of GLSL sources into a linked program and feeds it uniforms. Building has a fixed
 * order: compile and attach, bind attribute indices, link, then look up uniform locations. The
 * sources and attribute bindings are kept as plain data, so that reload can repeat those steps in
 * a new context. Making a program current and deleting one go through the renderer's state cache,
 * whose record of the current program would otherwise become false.
 */
#include "engine/render/GLProgram.h"

#include <GLES2/gl2.h>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
const char* TAG = "GLProgram";
}

const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// The vertex colour scales the texel: white leaves it as it is, and (1, 1, 1, 0.5) halves its
// alpha alone.
const char* const GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const GLProgram::SHADER_POSITION_COLOR_VERT = R"(#version 100
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_mvpMatrix;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
}
)";

const char* const GLProgram::SHADER_POSITION_COLOR_FRAG = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// Attributes are bound before the link because linking is what fixes their indices, and uniforms
// are looked up after it because locations exist only in a linked program.
GLProgram* GLProgram::createWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    return autoreleased(new GLProgram(), [&](GLProgram* program) {
        if (!program->initWithSources(vertexSource, fragmentSource)) return false;
        program->addStandardAttributes();
        if (!program->link()) return false;
        program->updateUniforms();
        return true;
    });
}

// Names are zero after forgetGLObjects, so a program that outlived its context deletes nothing in
// the new one. Shader names are still set here only if link did not get as far as dropping them.
GLProgram::~GLProgram() {
    GLStateCache& state = Renderer::getInstance().getStateCache();
    if (m_vertexShader) glDeleteShader(m_vertexShader);
    if (m_fragmentShader) glDeleteShader(m_fragmentShader);
    state.deleteProgram(m_program);
}

// Gives the shader's name, or 0 after logging the reason; a shader that failed is deleted here, so
// the caller has nothing to clean up.
unsigned GLProgram::compile(unsigned type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    if (!shader) {
        log::error(TAG, "glCreateShader failed (0x%x): is a GL context current?", glGetError());
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Starting from 0 makes a query that writes nothing count as a failure.
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = "";
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log::error(TAG, "%s shader does not compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GLProgram::initWithSources(const std::string& vertexSource, const std::string& fragmentSource) {
    m_vertexSource = vertexSource;
    m_fragmentSource = fragmentSource;
    m_linked = false;
    m_mvpValid = false;
    m_vertexShader = compile(GL_VERTEX_SHADER, vertexSource);
    // The fragment shader is not tried after the vertex shader failed. So when either is missing,
    // the vertex shader is the only one that can need deleting.
    m_fragmentShader = m_vertexShader ? compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (!m_vertexShader || !m_fragmentShader) {
        if (m_vertexShader) glDeleteShader(m_vertexShader);
        m_vertexShader = 0;
        return false;
    }
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    return true;
}

// Keeps one entry per name, a later index replacing the earlier one, for reload to repeat. GL
// applies a binding at the next link, so on a program already linked it changes nothing until
// then.
void GLProgram::bindAttribLocation(const std::string& name, unsigned index) {
    for (auto& attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = index;
            glBindAttribLocation(m_program, index, name.c_str());
            return;
        }
    }
    m_attributes.emplace_back(name, index);
    if (m_program) glBindAttribLocation(m_program, index, name.c_str());
}

void GLProgram::addStandardAttributes() {
    bindAttribLocation(ATTRIBUTE_NAME_POSITION, ATTRIB_POSITION);
    bindAttribLocation(ATTRIBUTE_NAME_COLOR, ATTRIB_COLOR);
    bindAttribLocation(ATTRIBUTE_NAME_TEX_COORD, ATTRIB_TEX_COORD);
}

// Deleting an attached shader only marks it, and GL frees it together with the program, so both
// can go before the result is looked at. After a failed link m_program is 0 and a second call
// returns false at once.
bool GLProgram::link() {
    if (!m_program) return false;
    glLinkProgram(m_program);
    GLint ok = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &ok);
    // The shaders are no longer needed once linked (or once linking has failed).
    if (m_vertexShader) glDeleteShader(m_vertexShader);
    if (m_fragmentShader) glDeleteShader(m_fragmentShader);
    m_vertexShader = m_fragmentShader = 0;
    if (!ok) {
        char info[1024] = "";
        glGetProgramInfoLog(m_program, sizeof info, nullptr, info);
        log::error(TAG, "program does not link: %s", info);
        Renderer::getInstance().getStateCache().deleteProgram(m_program);
        m_program = 0;
        return false;
    }
    m_linked = true;
    return true;
}

// Linking may move locations and sets uniforms to zero, so the locations are fetched anew and the
// remembered matrix no longer counts.
void GLProgram::updateUniforms() {
    m_mvpLocation = getUniformLocation(UNIFORM_NAME_MVP_MATRIX);
    m_textureLocation = getUniformLocation(UNIFORM_NAME_TEXTURE);
    m_mvpValid = false;
    // Makes this program current as a side effect, unless it has no `u_texture`: then the location
    // is -1 and nothing happens.
    setUniform1i(m_textureLocation, 0);
}

void GLProgram::use() { Renderer::getInstance().getStateCache().useProgram(m_program); }

// Uniform values belong to the program and survive a switch to another, so an equal matrix needs
// no upload. The program is made current even then, because the caller may draw next. Writing this
// uniform through setUniformMatrix4 would go unnoticed by the comparison.
void GLProgram::setUniformsForBuiltins(const Mat4& mvp) {
    use();
    if (m_mvpValid && mvp == m_lastMvp) return;
    m_lastMvp = mvp;
    m_mvpValid = true;
    if (m_mvpLocation >= 0) glUniformMatrix4fv(m_mvpLocation, 1, GL_FALSE, mvp.m);
}

// Before linking the answer is -1, the same as GL's for a name the program does not use, and the
// setters skip both.
int GLProgram::getUniformLocation(const std::string& name) const {
    return m_linked ? glGetUniformLocation(m_program, name.c_str()) : -1;
}

int GLProgram::getAttribLocation(const std::string& name) const {
    return m_linked ? glGetAttribLocation(m_program, name.c_str()) : -1;
}

// glUniform calls write to whichever program is current, hence use first. A negative location
// returns before that and leaves the current program alone.
void GLProgram::setUniform1i(int location, int value) {
    if (location < 0) return;
    use();
    glUniform1i(location, value);
}

void GLProgram::setUniform1f(int location, float value) {
    if (location < 0) return;
    use();
    glUniform1f(location, value);
}

void GLProgram::setUniform2f(int location, float a, float b) {
    if (location < 0) return;
    use();
    glUniform2f(location, a, b);
}

void GLProgram::setUniform4f(int location, float a, float b, float c, float d) {
    if (location < 0) return;
    use();
    glUniform4f(location, a, b, c, d);
}

void GLProgram::setUniformMatrix4(int location, const Mat4& matrix) {
    if (location < 0) return;
    use();
    // ES 2.0 accepts only GL_FALSE for the transpose argument, so the matrix must already be
    // stored column by column.
    glUniformMatrix4fv(location, 1, GL_FALSE, matrix.m);
}

// In a new context the old numbers may name other objects, so they are dropped without a GL call.
// Sources and attribute bindings stay for reload.
void GLProgram::forgetGLObjects() {
    m_program = m_vertexShader = m_fragmentShader = 0;
    m_linked = false;
    m_mvpValid = false;
    m_mvpLocation = m_textureLocation = -1;
}

// The state cache must be invalidated beforehand: if it still holds program 3 as current and the
// new program is also named 3, use would skip glUseProgram and the uniforms would go nowhere.
bool GLProgram::reload() {
    forgetGLObjects();
    std::vector<std::pair<std::string, unsigned>> attributes = m_attributes;
    std::string vertex = m_vertexSource, fragment = m_fragmentSource;
    if (!initWithSources(vertex, fragment)) return false;
    for (const auto& attribute : attributes)
        glBindAttribLocation(m_program, attribute.second, attribute.first.c_str());
    if (!link()) return false;
    updateUniforms();
    return true;
}

}  // namespace engine
