/*
 * Draws sprites through fragment programs that mix a texture with a mask, and keeps the result as
 * a baked picture so that the program need not run on every draw. A subclass supplies the fragment
 * source; initWithTexture gets the program for it and looks up the uniforms. Each draw collects
 * mask and uniforms in m_extras, from which drawBaked makes a key: it keeps the picture it has,
 * takes a matching one from a shared list or renders a new one. Sprites that cannot be baked run
 * the program on each draw.
 */
#include "framework/nodes/ZKSpriteShader.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {
constexpr const char* TAG = "ZKSpriteShader";

// One program per fragment source, shared by every sprite of the class; a source that failed is not
// built again for every sprite.
GLProgram* programFor(const char* fragmentSource) {
    static std::set<std::string> s_failed;
    const std::string name = std::string("ZKSpriteShader:") + fragmentSource;
    GLProgramCache& cache = GLProgramCache::getInstance();
    if (GLProgram* program = cache.getProgram(name)) return program;
    if (s_failed.count(name)) return nullptr;
    GLProgram* program =
        GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT, fragmentSource);
    if (!program) {
        s_failed.insert(name);
        log::error(TAG, "fragment shader does not build; these sprites draw with the standard program");
        return nullptr;
    }
    cache.addProgram(program, name);
    return program;
}
}  // namespace

// Branch-free: a software rasteriser runs both sides of every branch for a block of pixels, and a
// phone's compiler does little better. Divisors are kept off zero with max(), which no compiler
// folds away (an added epsilon may be reassociated out), by epsilons that half floats still hold.
const char* const ZKSpriteShader::kShaderPrelude = R"(#version 100
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D u_mask;

vec3 unpremultiply(vec4 c) {
    return c.rgb * (1.0 / max(c.a, 0.0001));
}

vec3 rgb2hsl(vec3 c) {
    vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
    vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
    vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
    float chroma = q.x - min(q.w, q.y);
    float l = q.x - chroma * 0.5;
    float h = abs(q.z + (q.w - q.y) / max(6.0 * chroma, 0.0001)) * step(0.0001, chroma);
    float s = chroma / max(1.0 - abs(2.0 * l - 1.0), 0.0001);
    return vec3(h, s, l);
}

vec3 hsl2rgb(vec3 hsl) {
    vec3 rgb = clamp(abs(mod(hsl.x * 6.0 + vec3(0.0, 4.0, 2.0), 6.0) - 3.0) - 1.0, 0.0, 1.0);
    return hsl.z + hsl.y * (rgb - 0.5) * (1.0 - abs(2.0 * hsl.z - 1.0));
}
)";

namespace {
// The four HSL mixes: `MIX` builds the colour from th (the texture's hue, saturation, lightness) and mh
// (the mask's).
std::string hslMixShader(const char* mix) {
    // The pictures hold premultiplied colours: both are divided by their alpha before the change
    // to HSL, and the result is multiplied by the texture's alpha again. Where either texel is
    // fully transparent there is no colour to mix, and the texture goes out as it is, tinted by
    // v_color.
    return std::string(ZKSpriteShader::kShaderPrelude) + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec4 m = texture2D(u_mask, v_texCoord);
    if (t.a == 0.0 || m.a == 0.0) {
        gl_FragColor = v_color * t;
        return;
    }
    vec3 th = rgb2hsl(unpremultiply(t));
    vec3 mh = rgb2hsl(unpremultiply(m));
    gl_FragColor = v_color * vec4(hsl2rgb()" +
           mix + R"() * t.a, t.a);
}
)";
}

// Per-channel blends of the straight colours, keeping the texture's alpha.
std::string channelBlendShader(const char* blend) {
    // A fully transparent mask texel is not left out here: its premultiplied colour is zero, so it
    // counts as black in the blend.
    return std::string(ZKSpriteShader::kShaderPrelude) + R"(
void main() {
    vec4 t = texture2D(u_texture, v_texCoord);
    vec3 a = unpremultiply(t);
    vec3 b = unpremultiply(texture2D(u_mask, v_texCoord));
    gl_FragColor = v_color * vec4(()" +
           blend + R"() * t.a, t.a);
}
)";
}
}  // namespace

ZKSpriteShader::ZKSpriteShader() = default;
ZKSpriteShader::~ZKSpriteShader() = default;

bool ZKSpriteShader::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Sprite::initWithTexture(texture, rect, rotated)) return false;
    GLProgram* program = programFor(getShader_frag());
    m_ownProgram = program != nullptr;
    setShaderProgram(program);
    // OpenGL gives no program the name 0, so this forces the lookup below even when the program is
    // the same as before.
    m_uniformsOfProgram = 0;
    lookUpUniforms();
    onInitShaderEnded();
    return true;
}

void ZKSpriteShader::lookUpUniforms() {
    GLProgram* program = getShaderProgram();
    if (!program) {
        m_uTexture = m_uMask = -1;
        return;
    }
    if (m_uniformsOfProgram == program->getProgram()) return;
    m_uniformsOfProgram = program->getProgram();
    m_uTexture = program->getUniformLocation("u_texture");
    m_uMask = program->getUniformLocation("u_mask");
}

// No baked picture is dropped here: the mask is part of the bake key, so the next draw sees the
// change.
void ZKSpriteShader::setMaskTexture(Texture2D* texture) { m_mask = texture; }

bool ZKSpriteShader::BakeKey::operator==(const BakeKey& o) const {
    return texture == o.texture && textureVersion == o.textureVersion && mask == o.mask &&
           maskVersion == o.maskVersion && program == o.program && rect == o.rect && uniforms == o.uniforms;
}

bool ZKSpriteShader::canBake() const {
    // A rotated rectangle is left out because drawBaked maps coordinates along upright axes. A
    // side of at least 1 gives the render target at least one pixel and keeps the divisions by the
    // rectangle's size off zero.
    return !m_rectRotated && m_texture->hasImageContent() && (!m_mask || m_mask->hasImageContent()) &&
           m_rect.size.width >= 1 && m_rect.size.height >= 1;
}

ZKSpriteShader::BakeKey ZKSpriteShader::bakeKey() const {
    BakeKey key;
    key.texture = m_texture.get();
    // The version tells apart two contents of one texture object, so a picture changed in place is
    // baked again.
    key.textureVersion = m_texture->getContentVersion();
    key.mask = m_mask.get();
    key.maskVersion = m_mask ? m_mask->getContentVersion() : 0;
    key.program = getShaderProgram()->getProgram();
    key.rect = m_rect;
    key.uniforms = m_extras;
    // Neither needs to tell bakes apart: the equation counts only when the picture goes to the
    // screen, and the mask is in the key already. The sprite's colour and opacity are not in the
    // key either, as the bake is made in white.
    key.uniforms.blendEquation = QuadExtras::ADD;
    key.uniforms.secondTexture = nullptr;
    return key;
}

namespace {
// An entry keeps its textures alive, so that no other texture can come to have their address while
// it stands, and goes once no sprite shows its picture.
struct BakeEntry {
    RefPtr<Texture2D> texture, mask, picture;
};
}  // namespace

void ZKSpriteShader::drawBaked(Renderer& renderer, const AffineTransform& nodeToWorld) {
    struct Entry {
        BakeKey key;
        BakeEntry held;
    };
    // Baked pictures by what they show, shared; never destroyed, as their textures must not be deleted
    // once the context has gone at exit.
    static auto& s_bakes = *new std::vector<Entry>();
    const BakeKey key = bakeKey();
    if (!m_baked || !(key == m_bakedKey)) {
        // Let go before the sweep below, so that this sprite's former picture can be swept too if
        // no other sprite shows it.
        m_baked = nullptr;
        for (const Entry& e : s_bakes)
            if (e.key == key) m_baked = e.held.picture;
        if (!m_baked) {
            // Pictures no sprite shows any more go first.
            s_bakes.erase(
                std::remove_if(s_bakes.begin(), s_bakes.end(),
                               [](const Entry& e) { return e.held.picture->getReferenceCount() == 1; }),
                s_bakes.end());
            const int w = static_cast<int>(std::lround(m_rect.size.width));
            const int h = static_cast<int>(std::lround(m_rect.size.height));
            RefPtr<RenderTexture> target = RenderTexture::create(w, h);
            // m_baked stays null, so nothing is drawn this time and the next draw tries again.
            if (!target) return;
            target->setUpsideDown(true);  // rows top first, as a picture's
            target->beginWithClear(0, 0, 0, 0);
            const float tw = float(m_texture->getPixelsWide()), th = float(m_texture->getPixelsHigh());
            // The rounded size serves both the target and these coordinates, so one texel lands on
            // one pixel. For a rectangle at x 10, 50 wide, in a texture 200 wide: u0 = 10 / 200 =
            // 0.05 and u1 = 60 / 200 = 0.3.
            const float u0 = m_rect.getMinX() / tw, u1 = (m_rect.getMinX() + float(w)) / tw;
            const float v0 = m_rect.getMinY() / th, v1 = (m_rect.getMinY() + float(h)) / th;
            const Color4B white(255, 255, 255, 255);
            const Quad quad{{Vec2(0, 0), white, Vec2(u0, v1)},
                            {Vec2(float(w), 0), white, Vec2(u1, v1)},
                            {Vec2(0, float(h)), white, Vec2(u0, v0)},
                            {Vec2(float(w), float(h)), white, Vec2(u1, v0)}};
            QuadExtras extras = m_extras;
            extras.blendEquation = QuadExtras::ADD;
            // Blending is off so that the shader's output is stored as it is; the sprite's own
            // blend function is applied once, when the picture is drawn.
            renderer.drawQuad(quad, m_texture.get(), BlendFunc::disabled(), getShaderProgram(), extras);
            target->end();
            m_baked = target->getTexture();
            s_bakes.push_back({key, {m_texture, m_mask, m_baked}});
        }
        m_bakedKey = key;
    }
    // The sprite's own quad, its texture coordinates moved from the rectangle onto the baked picture.
    Quad quad = getWorldQuad(nodeToWorld);
    const float tw = float(m_texture->getPixelsWide()), th = float(m_texture->getPixelsHigh());
    for (QuadVertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        // For a rectangle at x 10, 50 wide, in a texture 200 wide, 0.05 becomes 0 and 0.3 becomes
        // 1. A flipped quad has the two swapped and stays flipped.
        v->texCoords.x = (v->texCoords.x * tw - m_rect.getMinX()) / m_rect.size.width;
        v->texCoords.y = (v->texCoords.y * th - m_rect.getMinY()) / m_rect.size.height;
    }
    if (m_blendEquationMode == MODE_ADD) {
        renderer.drawQuad(quad, m_baked.get(), m_blendFunc);
    } else {
        // Fresh extras with the equation alone: the mask and the uniforms are already in the
        // picture.
        QuadExtras extras;
        extras.blendEquation = m_extras.blendEquation;
        renderer.drawQuad(quad, m_baked.get(), m_blendFunc, nullptr, extras);
    }
}

void ZKSpriteShader::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (!m_texture) return;
    if (!m_ownProgram) {
        Sprite::draw(renderer, nodeToWorld);
        return;
    }
    GLProgram* program = getShaderProgram();
    if (program->getProgram() != m_uniformsOfProgram) {
        // Rebuilt after a lost context: the locations may have moved.
        lookUpUniforms();
        onInitShaderEnded();
    }
    // Started afresh on each draw, or the uniforms would pile up. Values given to the setters
    // below land in it and must be there before drawBaked makes its key; a new value therefore
    // needs another bake.
    m_extras = QuadExtras();
    m_extras.blendEquation = m_blendEquationMode == MODE_SUBTRACT           ? QuadExtras::SUBTRACT
                             : m_blendEquationMode == MODE_REVERSE_SUBTRACT ? QuadExtras::REVERSE_SUBTRACT
                                                                            : QuadExtras::ADD;
    if (m_mask) {
        m_extras.secondTexture = m_mask.get();
        // A sampler uniform holds the number of a texture unit, so the mask is read from unit 1.
        m_extras.addUniform(m_uMask, QuadExtras::Uniform::INT1, 1);
    }
    onDrawBindParameters();
    if (canBake()) {
        drawBaked(renderer, nodeToWorld);
        return;
    }
    // Gives up the reference, so that a later sweep can remove the picture.
    m_baked = nullptr;
    renderer.drawQuad(getWorldQuad(nodeToWorld), m_texture.get(), m_blendFunc, program, m_extras);
}

void ZKSpriteShader::setUniform1f(int location, float value) {
    if (location >= 0 && !m_extras.addUniform(location, QuadExtras::Uniform::FLOAT1, value))
        log::error(TAG, "too many uniforms for one draw");
}

void ZKSpriteShader::setUniform4f(int location, float a, float b, float c, float d) {
    if (location >= 0 && !m_extras.addUniform(location, QuadExtras::Uniform::FLOAT4, a, b, c, d))
        log::error(TAG, "too many uniforms for one draw");
}

// Takes the hue from the mask, saturation and lightness from the texture. The text is built once
// and kept in a static, so the returned pointer stays valid after the call.
const char* ZKSpriteShaderHue::getShader_frag() const {
    static const std::string s_source = hslMixShader("vec3(mh.x, th.y, th.z)");
    return s_source.c_str();
}

// Hue and saturation come from the mask, lightness from the texture.
const char* ZKSpriteShaderColor::getShader_frag() const {
    static const std::string s_source = hslMixShader("vec3(mh.x, mh.y, th.z)");
    return s_source.c_str();
}

// Only the saturation comes from the mask.
const char* ZKSpriteShaderSaturation::getShader_frag() const {
    static const std::string s_source = hslMixShader("vec3(th.x, mh.y, th.z)");
    return s_source.c_str();
}

// Only the lightness comes from the mask.
const char* ZKSpriteShaderLuminosity::getShader_frag() const {
    static const std::string s_source = hslMixShader("vec3(th.x, th.y, mh.z)");
    return s_source.c_str();
}

// Multiplies the premultiplied texels directly, alpha included: 0.5 and 0.5 give 0.25, and a
// transparent mask texel hides the texture there.
const char* ZKSpriteShaderScreen::getShader_frag() const {
    static const std::string s_source = std::string(kShaderPrelude) + R"(
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord) * texture2D(u_mask, v_texCoord);
}
)";
    return s_source.c_str();
}

// Lightens: 0.5 and 0.5 give 1 − 0.5 × 0.5 = 0.75, and black in the mask leaves the texture's
// colour unchanged.
const char* ZKSpriteShaderMultiply::getShader_frag() const {
    static const std::string s_source = channelBlendShader("1.0 - (1.0 - a) * (1.0 - b)");
    return s_source.c_str();
}

// The texture's channel a picks the formula, the first below 0.5 and the second from 0.5 up: with
// b 0.8, a 0.25 gives 0.4 and a 0.75 gives 0.9. At a 0.5 both give b, so there is no jump.
const char* ZKSpriteShaderOverlay::getShader_frag() const {
    static const std::string s_source =
        channelBlendShader("mix(2.0 * a * b, 1.0 - 2.0 * (1.0 - a) * (1.0 - b), step(0.5, a))");
    return s_source.c_str();
}
