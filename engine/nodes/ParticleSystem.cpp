/*
 * Emits, ages and draws particles as textured quads. Creation gathers a config and a texture, then
 * sizes the arrays once for maxParticles. Each update first steps the live particles and then
 * emits new ones behind them, both writing quads at once, so draw rebuilds quads only after a
 * change of tint, texture or blend. The live particles are the first m_count entries, and
 * m_quads[i] belongs to m_particles[i]; removal and resets only lower m_count.
 */
#include "engine/nodes/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/MathConstants.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "engine/nodes/EmbeddedData.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

const char* const TAG = "ParticleSystem";

// Spreads neighbouring seeds far apart. The result is never zero, because the xorshift in random01
// would stay at zero for good.
uint32_t mixSeed(uint32_t x) {
    x += 0x9E3779B9u;
    x = (x ^ (x >> 16)) * 0x85EBCA6Bu;
    x = (x ^ (x >> 13)) * 0xC2B2AE35u;
    x ^= x >> 16;
    return x ? x : 0x6D2B79F5u;
}

uint32_t s_seedSequence = 0;

/// sin and cos of an angle in radians, to about 1e-7 for the angles particles reach, without the
/// library's cost: particles need one pair per frame each.
inline void sinCos(float radians, float& s, float& c) {
    // Nearest whole turn by the float trick (|turns| < 2^22), then a reflection into [-π/2, π/2]; no
    // branches, since spins point every way and a mispredicted branch costs more than the polynomial.
    float turns = radians * (1 / (2 * PI));
    // At 1.5 * 2^23 floats are spaced one apart, so the addition rounds to a whole number and the
    // subtraction brings it back: 0.75 turns rounds to 1 and leaves -0.25. Compiler options that
    // let float terms be regrouped would cancel the pair and lose the rounding.
    turns -= (turns + 12582912.0f) - 12582912.0f;
    float x = turns * (2 * PI);  // [-π, π]
    bool reflect = std::fabs(x) > PI / 2;
    // Mirroring about ±π/2 keeps the sine and negates the cosine: 3π/4 becomes π/4, and sign puts
    // the minus back on c.
    x = reflect ? std::copysign(PI, x) - x : x;
    float sign = reflect ? -1.0f : 1.0f;
    float x2 = x * x;
    s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 +
                                                            x2 * (1.0f / 362880 - x2 * (1.0f / 39916800))))));
    c = sign * (1 + x2 * (-0.5f + x2 * (1.0f / 24 +
                                        x2 * (-1.0f / 720 + x2 * (1.0f / 40320 - x2 * (1.0f / 3628800))))));
}

inline float clamp01(float v) { return v > 0 ? (v > 1 ? 1 : v) : 0; }  // NaN gives 0

// Rounds to nearest by adding a half before truncating, so 127.5 gives 128; the cap comes first so
// the conversion stays within a byte.
inline uint8_t toByte(float v) {
    if (!(v > 0)) return 0;  // NaN too: converting it is undefined
    v = v > 255 ? 255 : v;
    return static_cast<uint8_t>(v + 0.5f);
}

}  // namespace

// ---- creation

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return autoreleased(new ParticleSystem(),
                        [&](ParticleSystem* system) { return system->initWithFile(plistFile); });
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture2D* texture) {
    return autoreleased(new ParticleSystem(),
                        [&](ParticleSystem* system) { return system->initWithConfig(config, texture); });
}

ParticleSystem::ParticleSystem() {
    m_anchorPoint = Vec2(0.5f, 0.5f);
    setRandomSeed(mixSeed(++s_seedSequence));
}

ParticleSystem::~ParticleSystem() = default;

// Looks for the texture beside the plist, then under its name alone, then in the embedded data. No
// member changes before the final initWithConfig, so a failure on the way leaves the system as it
// was.
bool ParticleSystem::initWithFile(const std::string& plistFile) {
    // The reader names the file in its own line when it cannot give a tree.
    Ref* root = PListReader::objectFromFile(plistFile);
    if (!root) return false;
    auto* dictionary = dynamic_cast<Dictionary*>(root);
    if (!dictionary) {
        log::error(TAG, "%s is not a particle file: its root is not a dictionary", plistFile.c_str());
        return false;
    }
    ParticleConfig config;
    std::string error;
    if (!ParticleConfig::fromDictionary(*dictionary, config, error)) {
        log::error(TAG, "%s is not a particle file: %s", plistFile.c_str(), error.c_str());
        return false;
    }

    TextureCache& cache = TextureCache::getInstance();
    FileUtils& files = FileUtils::getInstance();
    Texture2D* texture = nullptr;
    std::string texturePath;
    if (!config.textureFileName.empty()) {
        // The two strings are simply joined, so folderOf has to supply the separator.
        texturePath = FileUtils::isAbsolutePath(config.textureFileName)
                          ? config.textureFileName
                          : FileUtils::folderOf(plistFile) + config.textureFileName;
        if (files.isFileExist(texturePath)) {
            texture = cache.addImage(texturePath);
        } else if (files.isFileExist(config.textureFileName)) {
            texturePath = config.textureFileName;
            texture = cache.addImage(texturePath);
        }
    }
    // Reached when no file was named, none was found or the one found did not load.
    if (!texture && !config.textureImageData.empty()) {
        // An embedded picture is cached under its texture's path if one is named, else under the
        // plist's path with a suffix, so a later system from the same file finds it and skips the
        // decoding.
        std::string key = texturePath.empty() ? cache.fullPathForFile(plistFile) + "#textureImageData"
                                              : cache.fullPathForFile(texturePath);
        texture = cache.textureForKey(key);
        if (!texture) {
            std::vector<uint8_t> png;
            if (!decodeEmbeddedData(config.textureImageData, png)) {
                log::error(TAG, "%s: textureImageData is not base64 of gzip'd data", plistFile.c_str());
                return false;
            }
            RefPtr<Image> image = Image::decode(png.data(), png.size(), plistFile + " textureImageData");
            if (!image) return false;  // the decoder logged it
            texture = cache.addImage(image.get(), key);
        }
    }
    if (!texture) {
        log::error(TAG, "%s: cannot load its texture %s", plistFile.c_str(),
                   config.textureFileName.empty() ? "(embedded)" : config.textureFileName.c_str());
        return false;
    }
    return initWithConfig(config, texture);
}

// Can be called again on a used system: arrays, counters and the active flag all start afresh. The
// random state is left running.
bool ParticleSystem::initWithConfig(const ParticleConfig& config, Texture2D* texture) {
    if (config.maxParticles <= 0 || config.maxParticles > ParticleConfig::MAX_PARTICLES || config.life <= 0) {
        log::error(TAG, "refusing %d particles living %g s", config.maxParticles, double(config.life));
        return false;
    }
    m_config = config;
    m_autoRemoveOnFinish = config.autoRemoveOnFinish;
    m_positionType = config.positionType;
    // Without a rate of its own the config gets the one that keeps the system about full: 100
    // particles living 2 s need 50 per second.
    m_emissionRate =
        config.emissionRate > 0 ? config.emissionRate : static_cast<float>(config.maxParticles) / config.life;
    m_texture = texture;
    // Has to follow the texture assignment, since it reads the texture's premultiplied flag.
    setBlendFunc(config.blendFunc);
    allocate();
    m_count = 0;
    m_emitCounter = 0;
    m_elapsed = 0;
    m_active = true;
    return true;
}

// The only place the arrays get their size; emission relies on m_count staying below it and never
// grows them.
void ParticleSystem::allocate() {
    auto n = static_cast<size_t>(m_config.maxParticles);
    m_particles.assign(n, Particle{});
    Quad blank{};
    // Texture coordinates are set once here, with v = 1 at the bottom edge; writeQuad changes only
    // positions and colours.
    blank.bl.texCoords = Vec2(0, 1);
    blank.br.texCoords = Vec2(1, 1);
    blank.tl.texCoords = Vec2(0, 0);
    blank.tr.texCoords = Vec2(1, 0);
    m_quads.assign(n, blank);
}

// ---- settings

void ParticleSystem::setEmissionRate(float perSecond) { m_emissionRate = std::max(0.0f, perSecond); }

void ParticleSystem::setPositionType(ParticlePositionType type) {
    if (type == m_positionType) return;
    // Particles out now were placed for the old type.
    m_positionType = type;
    // Emission time and the fractional particle owed carry on, unlike in resetSystem.
    m_count = 0;
}

// m_seed keeps the number as given while m_random runs on, so getRandomSeed returns a value that
// can be passed back here to restart the same sequence.
void ParticleSystem::setRandomSeed(uint32_t seed) {
    m_seed = seed;
    m_random = mixSeed(seed);
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == m_texture.get()) return;
    m_texture = texture;
    // The new texture may differ in premultiplied alpha, so the drawn blend and the quad colours
    // have to be derived again.
    setBlendFunc(m_config.blendFunc);
}

// Keeps the requested blend in the config and the one used for drawing in m_drawBlend. A later
// texture change can then start from the request instead of an already altered factor.
void ParticleSystem::setBlendFunc(const BlendFunc& blend) {
    m_config.blendFunc = blend;
    m_premultiply = m_texture && m_texture->hasPremultipliedAlpha();
    m_drawBlend = blend;
    if (m_premultiply && blend.src == BlendFactor::SRC_ALPHA) m_drawBlend.src = BlendFactor::ONE;
    // Also marks the quads dirty, which a change of m_premultiply needs because it alters their
    // colours.
    updateColorScale();
}

void ParticleSystem::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    updateColorScale();
}

void ParticleSystem::setColor(const Color3B& color) {
    if (color == m_color) return;
    m_color = color;
    updateColorScale();
}

// Every input of writeQuad that can change between steps must end up here or set m_quadsDirty
// itself; otherwise draw shows the old tint until the next update.
void ParticleSystem::updateColorScale() {
    m_colorScale[0] = m_color.r;
    m_colorScale[1] = m_color.g;
    m_colorScale[2] = m_color.b;
    m_colorScale[3] = m_opacity;
    m_quadsDirty = true;
}

// ---- running

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// Nothing is reset on leaving, so a system that enters again goes on with the particles it had.
void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::stopSystem() {
    m_active = false;
    m_emitCounter = 0;
}

// The random sequence is not rewound, so a second run differs from the first unless setRandomSeed
// is called too.
void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_count = 0;
}

// Xorshift step; the top 24 bits fit a float exactly, so results run from 0 to 16777215/16777216
// and never reach 1. Adding or removing a call anywhere shifts the sequence and changes what a
// given seed replays.
float ParticleSystem::random01() {
    uint32_t x = m_random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    m_random = x;
    return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);
}

float ParticleSystem::random11() { return random01() * 2 - 1; }

Vec2 ParticleSystem::emitterInParent() const {
    return nodeToParentTransform().apply(m_config.sourcePosition);
}

// Stepping comes before emission, so a new particle is first shown at its starting values and does
// not age in the frame of its birth.
void ParticleSystem::update(float dt) {
    if (m_config.mode == ParticleConfig::Mode::Radius) {
        step<true>(dt);
    } else {
        step<false>(dt);
    }
    m_quadsDirty = false;  // the step wrote every quad
    if (m_active) {
        float emitTime = dt;
        // A negative duration means endless. Otherwise only the part of the frame before the end
        // emits: with duration 1, elapsed 0.95 and dt 0.1, 0.05 s count, which at 100 per second
        // is 5 particles and not 10. The max covers a duration shortened below the elapsed time.
        if (m_config.duration >= 0) emitTime = std::min(dt, std::max(0.0f, m_config.duration - m_elapsed));
        m_elapsed += dt;
        auto total = static_cast<size_t>(m_config.maxParticles);
        if (m_emissionRate > 0) {
            m_emitCounter += emitTime * m_emissionRate;
            Vec2 origin = m_positionType == ParticlePositionType::Free ? emitterInParent() : Vec2();
            // A little slack so that a rate times a duration gives that many particles despite rounding.
            while (m_emitCounter >= 0.9999f && m_count < total) {
                emit(origin);
                // May leave the counter just below zero, so the slack is paid back by the next
                // particle and adds none over time.
                m_emitCounter -= 1;
            }
            // A full system catches up by one particle when a place frees, never by a burst.
            if (m_count >= total) m_emitCounter = std::min(m_emitCounter, 1.0f);
        }
        // Checked after emission so the last partial frame still gives its particles. A duration
        // of 0 emits nothing and stops at the first update.
        if (m_config.duration >= 0 && m_elapsed >= m_config.duration) stopSystem();
    }
    if (m_autoRemoveOnFinish && isFinished() && m_parent) {
        // Kept until the frame ends: the scheduler is still inside this call.
        retain();
        autorelease();
        removeFromParent(true);
    }
}

// The caller makes sure that m_count is below maxParticles. The quad is written here because the
// step for this frame has already run.
void ParticleSystem::emit(const Vec2& origin) {
    Particle& p = m_particles[m_count];
    initParticle(p, origin);
    writeQuad(m_quads[m_count], p);
    ++m_count;
}

// Draws start and end values and turns each pair into a rate per second over the particle's own
// life, so step only has to add rate times dt. Alpha going from 1 to 0 over 2 s gives -0.5 per
// second.
void ParticleSystem::initParticle(Particle& p, const Vec2& origin) {
    const ParticleConfig& c = m_config;
    // A variance larger than the life could give zero or less; the floor keeps inverseLife finite.
    float life = std::max(1e-4f, c.life + c.lifeVariance * random11());
    float inverseLife = 1 / life;
    p.timeToLive = life;
    p.origin = origin;
    p.pos = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());

    auto colorOf = [&](const Color4F& base, const Color4F& variance) {
        return Color4F(clamp01(base.r + variance.r * random11()), clamp01(base.g + variance.g * random11()),
                       clamp01(base.b + variance.b * random11()), clamp01(base.a + variance.a * random11()));
    };
    Color4F start = colorOf(c.startColor, c.startColorVariance);
    Color4F end = colorOf(c.endColor, c.endColorVariance);
    p.color = start;
    p.deltaColor = Color4F((end.r - start.r) * inverseLife, (end.g - start.g) * inverseLife,
                           (end.b - start.b) * inverseLife, (end.a - start.a) * inverseLife);

    float startSize = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
    // SIZE_OF_START marks a constant size: the end copies this particle's random start, the rate
    // is 0 and no random number is drawn.
    float endSize = c.endSize == ParticleConfig::SIZE_OF_START
                        ? startSize
                        : std::max(0.0f, c.endSize + c.endSizeVariance * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) * inverseLife;

    float startSpin = c.startSpin + c.startSpinVariance * random11();
    float endSpin = c.endSpin + c.endSpinVariance * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inverseLife;

    float angle = c.angle + c.angleVariance * random11();
    // Outside the emitter's own space its turn still aims the emission (clockwise positive).
    if (m_positionType != ParticlePositionType::Grouped) angle -= m_rotation;
    float radians = angle * DEG_TO_RAD;
    if (c.mode == ParticleConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVariance * random11();
        float s, co;
        sinCos(radians, s, co);
        p.velocity = Vec2(co * speed, s * speed);
        p.radialAccel = c.radialAccel + c.radialAccelVariance * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * random11();
    } else {
        float startRadius = c.startRadius + c.startRadiusVariance * random11();
        float endRadius = c.endRadius + c.endRadiusVariance * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inverseLife;
        p.angle = radians;
        // Holds radians per second despite its name, matching p.angle, to which step adds it.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * DEG_TO_RAD;
        float s, co;
        sinCos(p.angle, s, co);
        // Replaces the position drawn above, so the source position variance has no effect in
        // radius mode, though its random numbers are still used up.
        p.pos = Vec2(co * p.radius, s * p.radius);
    }
}

// The mode is a template argument so that the loop carries no test of it per particle.
template <bool RADIUS>
void ParticleSystem::step(float dt) {
    const Vec2 gravity = m_config.gravity;
    Particle* particles = m_particles.data();
    Quad* quads = m_quads.data();
    size_t i = 0;
    while (i < m_count) {
        Particle& p = particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle takes the place: the array stays packed, order does not matter.
            p = particles[--m_count];
            continue;
        }
        if (RADIUS) {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            float s, c;
            sinCos(p.angle, s, c);
            p.pos = Vec2(c * p.radius, s * p.radius);
        } else {
            Vec2 accel = gravity;
            if (p.radialAccel != 0 || p.tangentialAccel != 0) {
                float lengthSq = p.pos.x * p.pos.x + p.pos.y * p.pos.y;
                // A particle exactly on the emission centre has no outward direction; it gets
                // gravity alone instead of a division by zero.
                if (lengthSq > 0) {
                    float inverse = 1 / std::sqrt(lengthSq);
                    float nx = p.pos.x * inverse, ny = p.pos.y * inverse;
                    // (nx, ny) points outward and (-ny, nx) is that turned a quarter
                    // counter-clockwise. At (3, 4) the normal is (0.6, 0.8), so a tangential 10
                    // adds (-8, 6); a negative radial value pulls inward.
                    accel.x += nx * p.radialAccel - ny * p.tangentialAccel;
                    accel.y += ny * p.radialAccel + nx * p.tangentialAccel;
                }
            }
            // Velocity is updated first and the position uses the new value; swapping the two
            // would change every path.
            p.velocity.x += accel.x * dt;
            p.velocity.y += accel.y * dt;
            p.pos.x += p.velocity.x * dt;
            p.pos.y += p.velocity.y * dt;
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size += p.deltaSize * dt;
        // Rounding near the end of life can pass zero, and a negative size would turn the quad
        // inside out.
        if (p.size < 0) p.size = 0;
        p.rotation += p.deltaRotation * dt;
        writeQuad(quads[i], p);
        ++i;
    }
}

void ParticleSystem::writeQuad(Quad& quad, const Particle& p) const {
    // Alpha stays a fraction while m_colorScale runs to 255: particle alpha 0.5 at opacity 128
    // gives about 0.251, byte 64. A full red under a white node is then written as 64 when
    // premultiplied and as 255 when not.
    float alpha = clamp01(p.color.a) * (m_colorScale[3] * (1.0f / 255));
    float k = m_premultiply ? alpha : 1.0f;
    Color4B color(toByte(clamp01(p.color.r) * k * m_colorScale[0]),
                  toByte(clamp01(p.color.g) * k * m_colorScale[1]),
                  toByte(clamp01(p.color.b) * k * m_colorScale[2]), toByte(alpha * 255));
    quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;

    float half = p.size * 0.5f;
    float x = p.origin.x + p.pos.x, y = p.origin.y + p.pos.y;
    // Gives the same corners as the general case, without the sine and cosine.
    if (p.rotation == 0) {
        quad.bl.position = Vec2(x - half, y - half);
        quad.br.position = Vec2(x + half, y - half);
        quad.tl.position = Vec2(x - half, y + half);
        quad.tr.position = Vec2(x + half, y + half);
        return;
    }
    float s, c;
    sinCos(-p.rotation * DEG_TO_RAD, s, c);  // clockwise
    // Each corner (±half, ±half) is rotated about the centre. At rotation 90, s is -1 and c is 0,
    // so the bottom-left corner lands at the top left.
    float hc = half * c, hs = half * s;
    quad.bl.position = Vec2(x - hc + hs, y - hs - hc);
    quad.br.position = Vec2(x + hc + hs, y + hs - hc);
    quad.tl.position = Vec2(x - hc - hs, y - hs + hc);
    quad.tr.position = Vec2(x + hc - hs, y + hs + hc);
}

void ParticleSystem::writeAllQuads() {
    for (size_t i = 0; i < m_count; ++i) writeQuad(m_quads[i], m_particles[i]);
    m_quadsDirty = false;
}

// ---- drawing

void ParticleSystem::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Must be stored before Node::visit: draw receives only the node's own transform, while free
    // and relative particles must not inherit the node's turn and scale.
    m_parentToWorld = parentToWorld;
    Node::visit(renderer, parentToWorld);
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_count == 0) return;
    if (m_quadsDirty) writeAllQuads();
    AffineTransform t;
    switch (m_positionType) {
        case ParticlePositionType::Free:
            // Each particle's origin is already in the parent's space, so moving the node leaves
            // the particles behind while moving the parent carries them along.
            t = m_parentToWorld;
            break;
        case ParticlePositionType::Relative: {
            // Particles follow the emitter's present position but not its rotation or scale.
            Vec2 at = emitterInParent();
            t = m_parentToWorld.translated(at.x, at.y);
            break;
        }
        case ParticlePositionType::Grouped:
            // Particles move, turn and scale with the node as one piece.
            t = nodeToWorld.translated(m_config.sourcePosition.x, m_config.sourcePosition.y);
            break;
    }
    const Quad* quads = m_quads.data();
    if (!(t == AffineTransform::identity())) {
        // World positions go to a scratch copy because m_quads may be drawn again before the next
        // step; transforming in place would apply the transform twice.
        m_worldQuads.resize(m_count);
        for (size_t i = 0; i < m_count; ++i) {
            const Quad& from = m_quads[i];
            Quad& to = m_worldQuads[i];
            to = from;
            to.bl.position = t.apply(from.bl.position);
            to.br.position = t.apply(from.br.position);
            to.tl.position = t.apply(from.tl.position);
            to.tr.position = t.apply(from.tr.position);
        }
        quads = m_worldQuads.data();
    }
    renderer.drawQuads(quads, m_count, m_texture.get(), m_drawBlend);
}

}  // namespace engine
