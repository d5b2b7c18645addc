#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Dictionary;

/// Where emitted particles live.
enum class ParticlePositionType {
    Free,      // in the parent's space: they stay where they were emitted when the emitter moves
    Relative,  // follow the emitter's position in the parent's space, not its rotation or scale
    Grouped,   // in the emitter's own space: they follow every move, turn and scale of the emitter
};

/// An emitter's settings as a particle file gives them. Angles are in degrees, 90 pointing up;
/// colours are 0…1; sizes and distances in points; times in seconds. Every value but the counts has
/// a variance: each particle takes value + variance · r with r uniform in [−1, 1].
struct ParticleConfig {
    enum class Mode { Gravity = 0, Radius = 1 };
    static constexpr float DURATION_FOREVER = -1;
    static constexpr float SIZE_OF_START = -1;  // an end size equal to the start size
    static constexpr int MAX_PARTICLES = 100000;

    int maxParticles = 0;
    float duration = DURATION_FOREVER;
    /// Particles a second; 0 means maxParticles / life, so that a full system keeps itself full.
    float emissionRate = 0;
    Mode mode = Mode::Gravity;
    Vec2 sourcePosition, sourcePositionVariance;  // the emission point in the emitter's space
    float angle = 0, angleVariance = 0;
    float life = 1, lifeVariance = 0;

    // Gravity mode
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;  // along the line from the emission point
    float tangentialAccel = 0, tangentialAccelVariance = 0;

    // Radius mode: particles circle the emission point, going from the start to the end radius (the
    // position variance does not apply).
    float startRadius = 0, startRadiusVariance = 0;
    float endRadius = 0, endRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees, counter-clockwise

    float startSize = 0, startSizeVariance = 0;
    float endSize = SIZE_OF_START, endSizeVariance = 0;
    float startSpin = 0, startSpinVariance = 0;  // degrees, clockwise
    float endSpin = 0, endSpinVariance = 0;
    Color4F startColor, startColorVariance{0, 0, 0, 0};
    Color4F endColor, endColorVariance{0, 0, 0, 0};

    BlendFunc blendFunc = BlendFunc::straightAlpha();
    ParticlePositionType positionType = ParticlePositionType::Free;
    bool autoRemoveOnFinish = false;

    std::string textureFileName;   // relative to the particle file's folder
    std::string textureImageData;  // base64 of a gzip'd PNG, used when the file cannot be loaded

    /// Reads the keys of a particle file. False, with the reason in `error`, when a required key is
    /// missing or a value is not a number or out of range; `out` is then unspecified.
    static bool fromDictionary(const Dictionary& dictionary, ParticleConfig& out, std::string& error);
};

}  // namespace engine
