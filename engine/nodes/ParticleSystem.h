#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/ParticleConfig.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// A particle emitter node. It emits from the moment it runs, at the emission rate, while it is active
/// (its duration has not run out and it has not been stopped), and steps its particles every frame.
/// Particles are kept in one flat array and written straight into a quad buffer, drawn in one call.
///
/// Random numbers come from the system's own generator: a system given the same seed and the same
/// frames replays exactly. Without a seed each system takes the next of a fixed sequence, so runs
/// that create systems in the same order replay too.
///
/// With a premultiplied texture (every texture from a file) a source factor of SRC_ALPHA is drawn as
/// ONE with premultiplied particle colours, which gives the blend the file asks for.
class ParticleSystem : public Node {
public:
    /// Null, with one log line naming the file, when the file is missing, is not a particle file or
    /// its texture cannot be loaded.
    static ParticleSystem* create(const std::string& plistFile);
    /// A system drawing `texture` (null: untextured squares).
    static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture2D* texture);

    ParticleSystem();
    ~ParticleSystem() override;
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config, Texture2D* texture);

    const ParticleConfig& getConfig() const { return m_config; }
    size_t getParticleCount() const { return m_count; }
    int getTotalParticles() const { return m_config.maxParticles; }
    float getDuration() const { return m_config.duration; }
    void setDuration(float seconds) { m_config.duration = seconds; }
    float getEmissionRate() const { return m_emissionRate; }
    void setEmissionRate(float perSecond);
    /// Seconds since the system started emitting (its running time).
    float getElapsed() const { return m_elapsed; }

    /// Emitting: not stopped and the duration not yet over.
    bool isActive() const { return m_active; }
    /// Ends emission; the particles already out live their lives.
    void stopSystem();
    /// Starts again from nothing: every particle goes and emission restarts.
    void resetSystem();
    /// Stopped and every particle gone.
    bool isFinished() const { return !m_active && m_count == 0; }
    /// When on, the system removes itself from its parent (with cleanup) once it has finished.
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setAutoRemoveOnFinish(bool on) { m_autoRemoveOnFinish = on; }

    ParticlePositionType getPositionType() const { return m_positionType; }
    void setPositionType(ParticlePositionType type);

    uint32_t getRandomSeed() const { return m_seed; }
    /// Restarts the random sequence from `seed`.
    void setRandomSeed(uint32_t seed);

    Texture2D* getTexture() const { return m_texture.get(); }
    void setTexture(Texture2D* texture);
    const BlendFunc& getBlendFunc() const { return m_config.blendFunc; }
    void setBlendFunc(const BlendFunc& blend);

    /// Opacity and colour multiply every particle's own.
    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override;

    /// The particles' quads as the last step wrote them, in the space the position type draws from.
    const Quad* getQuads() const { return m_quads.data(); }

    void onEnter() override;
    void onExit() override;
    /// One step: emission, then every particle moves, changes and is written into its quad.
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

private:
    struct Particle {
        Vec2 pos;     // from the emission origin
        Vec2 origin;  // the emission point in the parent's space (free mode), else (0, 0)
        Vec2 velocity;
        float radialAccel, tangentialAccel;
        float angle, degreesPerSecond, radius, deltaRadius;  // radius mode, in radians
        Color4F color, deltaColor;
        float size, deltaSize;
        float rotation, deltaRotation;
        float timeToLive;
    };

    void allocate();
    void emit(const Vec2& origin);
    void initParticle(Particle& p, const Vec2& origin);
    template <bool RADIUS>
    void step(float dt);
    void writeQuad(Quad& quad, const Particle& p) const;
    void writeAllQuads();
    void updateColorScale();
    Vec2 emitterInParent() const;
    float random11();
    float random01();

    ParticleConfig m_config;
    RefPtr<Texture2D> m_texture;
    std::vector<Particle> m_particles;
    std::vector<Quad> m_quads;
    std::vector<Quad> m_worldQuads;  // scratch for drawing through a transform
    size_t m_count = 0;
    float m_emissionRate = 0;
    float m_emitCounter = 0;
    float m_elapsed = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    ParticlePositionType m_positionType = ParticlePositionType::Free;
    uint32_t m_seed = 0;
    uint32_t m_random = 0;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::white();
    float m_colorScale[4] = {1, 1, 1, 1};  // node colour and opacity, 0…255 per channel
    bool m_premultiply = false;
    BlendFunc m_drawBlend;
    bool m_quadsDirty = false;
    AffineTransform m_parentToWorld;
};

}  // namespace engine
