/*
 * Recolours a sprite's texture with one mask colour in HSL space. The base class takes the
 * fragment source from here, has the uniform locations looked up once the program is in place, and
 * collects the current values before each quad, so a changed setting shows from the next draw.
 */
#include "framework/nodes/ZKSpriteShaderColorHSL.h"

#include <string>

#include "engine/render/GLProgram.h"

void ZKSpriteShaderColorHSL::setMaskColor(const engine::Color3B& color) {
    m_maskColor = engine::Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f);
}

const char* ZKSpriteShaderColorHSL::getShader_frag() const {
    // Static, so it is built once and the returned pointer stays valid after the call. With the
    // default white mask colour, ch.y is 0 and the texture comes out grey at its own lightness.
    static const std::string s_source = std::string(kShaderPrelude) + R"(
uniform float s_scale;
uniform float l_scale;
uniform vec4 c_mask;

void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 th = rgb2hsl(unpremultiply(t));
    vec3 ch = rgb2hsl(c_mask.rgb);
    vec3 hsl = vec3(ch.x, clamp(ch.y * th.y * s_scale, 0.0, 1.0), clamp(th.z * ch.z * l_scale, 0.0, 1.0));
    gl_FragColor = v_color * vec4(hsl2rgb(hsl) * t.a, t.a);
}
)";
    return s_source.c_str();
}

void ZKSpriteShaderColorHSL::onInitShaderEnded() {
    engine::GLProgram* program = getShaderProgram();
    if (!program) return;
    m_uSaturationScale = program->getUniformLocation("s_scale");
    m_uLuminosityScale = program->getUniformLocation("l_scale");
    m_uMaskColor = program->getUniformLocation("c_mask");
}

void ZKSpriteShaderColorHSL::onDrawBindParameters() {
    setUniform1f(m_uSaturationScale, m_saturationScale);
    setUniform1f(m_uLuminosityScale, m_luminosityScale);
    setUniform4f(m_uMaskColor, m_maskColor.r, m_maskColor.g, m_maskColor.b, m_maskColor.a);
}
