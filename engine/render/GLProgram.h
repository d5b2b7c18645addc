#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Mat4.h"

namespace engine {

/// A GLSL ES 1.00 shader program. The standard programs share one vertex interface: attributes
/// `a_position` (0), `a_color` (1, normalised bytes) and `a_texCoord` (2), the matrix uniform
/// `u_mvpMatrix` (projection × model-view; vertices arrive in world points), and the varyings `v_color`
/// and `v_texCoord`. A custom fragment shader declaring those varyings (and `u_texture` for the sprite's
/// texture on unit 0) pairs with `SHADER_POSITION_TEXTURE_COLOR_VERT`.
class GLProgram : public Ref {
public:
    enum Attribute : unsigned { ATTRIB_POSITION = 0, ATTRIB_COLOR = 1, ATTRIB_TEX_COORD = 2 };

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "u_mvpMatrix";
    static constexpr const char* UNIFORM_NAME_TEXTURE = "u_texture";
    static constexpr const char* VARYING_NAME_COLOR = "v_color";
    static constexpr const char* VARYING_NAME_TEX_COORD = "v_texCoord";

    static const char* const SHADER_POSITION_TEXTURE_COLOR_VERT;
    static const char* const SHADER_POSITION_TEXTURE_COLOR_FRAG;
    static const char* const SHADER_POSITION_COLOR_VERT;
    static const char* const SHADER_POSITION_COLOR_FRAG;

    /// Compiles, binds the three standard attributes, links and looks up the standard uniforms.
    /// Null (with the compiler's log) on failure. Autoreleased; needs a current GL context.
    static GLProgram* createWithSources(const std::string& vertexSource, const std::string& fragmentSource);

    GLProgram() = default;
    ~GLProgram() override;

    /// The steps of `createWithSources` one by one, for callers that bind attributes of their own.
    bool initWithSources(const std::string& vertexSource, const std::string& fragmentSource);
    void bindAttribLocation(const std::string& name, unsigned index);
    void addStandardAttributes();
    bool link();
    /// Looks up `u_mvpMatrix` and `u_texture` (and points the latter at texture unit 0).
    void updateUniforms();

    /// Makes the program current through the renderer's state cache.
    void use();
    /// Uploads the matrix when it differs from what this program last received. Uses the program.
    void setUniformsForBuiltins(const Mat4& mvp);

    int getUniformLocation(const std::string& name) const;
    int getAttribLocation(const std::string& name) const;
    // Each setter uses the program first; a location of -1 is ignored as GL does.
    void setUniform1i(int location, int value);
    void setUniform1f(int location, float value);
    void setUniform2f(int location, float a, float b);
    void setUniform4f(int location, float a, float b, float c, float d);
    void setUniformMatrix4(int location, const Mat4& matrix);

    unsigned getProgram() const { return m_program; }
    bool isLinked() const { return m_linked; }

    /// Builds the program again from its kept sources and attribute bindings (after a lost context;
    /// the old GL names are not deleted, they died with the context). Uniform locations may change.
    bool reload();
    /// Forgets GL names without deleting them (a lost context).
    void forgetGLObjects();

private:
    unsigned compile(unsigned type, const std::string& source);

    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::vector<std::pair<std::string, unsigned>> m_attributes;
    unsigned m_program = 0;
    unsigned m_vertexShader = 0;
    unsigned m_fragmentShader = 0;
    bool m_linked = false;
    int m_mvpLocation = -1;
    int m_textureLocation = -1;
    bool m_mvpValid = false;
    Mat4 m_lastMvp;
};

}  // namespace engine
