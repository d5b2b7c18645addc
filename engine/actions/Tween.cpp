/*
 * Maps a progress to an eased progress, one formula per kind. The helpers give the in and out
 * shapes, and the in-out kinds join a half-size copy of each at t = 0.5. The function keeps no
 * state, and some kinds leave the range 0 to 1 on the way.
 */
#include "engine/actions/Tween.h"

#include <cmath>

#include "engine/base/MathConstants.h"

namespace engine {
namespace {
// With this value BackIn dips to about -0.1 near t = 0.42 before it rises.
constexpr float BACK = 1.70158f;

// Four parabolas of equal steepness, each meeting the next at height 1. As 7.5625 is 2.75 squared,
// the first reaches 1 at t = 1 / 2.75; the others have their low points at 0.75, 0.9375 and
// 0.984375.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float elasticOut(float t, float period) {
    // At t = 1 the formula can miss 1 by up to 2^-10, so the ends are returned as they are.
    if (t <= 0 || t >= 1) return t;
    // A quarter period's shift puts the sine at -1 for t = 0, so the curve sets out from 0.
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * PI / period) + 1;
}

// The mirror image of elasticOut: it equals 1 - elasticOut(1 - t).
float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t;
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * PI / period);
}

float power(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float powerIn(float t, int n) { return power(t, n); }
float powerOut(float t, int n) { return 1 - power(1 - t, n); }
// For n = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float powerInOut(float t, int n) { return t < 0.5f ? power(2 * t, n) / 2 : 1 - power(2 - 2 * t, n) / 2; }
}  // namespace

float tween(Tween kind, float t, const float* params) {
    // Only the elastic kinds use the period; for CubicBezier the same entry is a control value.
    float period = params && params[0] > 0 ? params[0] : 0.3f;
    switch (kind) {
        case Tween::Linear:
            return t;
        case Tween::SineIn:
            return 1 - std::cos(t * PI / 2);
        case Tween::SineOut:
            return std::sin(t * PI / 2);
        case Tween::SineInOut:
            return -0.5f * (std::cos(PI * t) - 1);
        case Tween::QuadIn:
            return powerIn(t, 2);
        case Tween::QuadOut:
            return powerOut(t, 2);
        case Tween::QuadInOut:
            return powerInOut(t, 2);
        case Tween::CubicIn:
            return powerIn(t, 3);
        case Tween::CubicOut:
            return powerOut(t, 3);
        case Tween::CubicInOut:
            return powerInOut(t, 3);
        case Tween::QuartIn:
            return powerIn(t, 4);
        case Tween::QuartOut:
            return powerOut(t, 4);
        case Tween::QuartInOut:
            return powerInOut(t, 4);
        case Tween::QuintIn:
            return powerIn(t, 5);
        case Tween::QuintOut:
            return powerOut(t, 5);
        case Tween::QuintInOut:
            return powerInOut(t, 5);
        case Tween::ExpoIn:
            // The power alone would give 2^-10 at t = 0, not 0.
            return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
        case Tween::ExpoOut:
            return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Tween::ExpoInOut:
            if (t <= 0 || t >= 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Tween::CircIn:
            return 1 - std::sqrt(1 - t * t);
        case Tween::CircOut:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Tween::CircInOut:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (2 - 2 * t) * (2 - 2 * t)) + 1) / 2;
        case Tween::ElasticIn:
            return elasticIn(t, period);
        case Tween::ElasticOut:
            return elasticOut(t, period);
        case Tween::ElasticInOut:
            return t < 0.5f ? elasticIn(2 * t, period) / 2 : (elasticOut(2 * t - 1, period) + 1) / 2;
        case Tween::BackIn:
            return t * t * ((BACK + 1) * t - BACK);
        case Tween::BackOut: {
            float u = t - 1;
            return u * u * ((BACK + 1) * u + BACK) + 1;
        }
        case Tween::BackInOut: {
            // Both halves give 0.5 at the middle whatever k is, so the curve has no jump there.
            const float k = BACK * 1.525f;
            float u = t * 2;
            if (u < 1) return u * u * ((k + 1) * u - k) / 2;
            u -= 2;
            return (u * u * ((k + 1) * u + k) + 2) / 2;
        }
        case Tween::BounceIn:
            return 1 - bounceOut(1 - t);
        case Tween::BounceOut:
            return bounceOut(t);
        case Tween::BounceInOut:
            return t < 0.5f ? (1 - bounceOut(1 - 2 * t)) / 2 : (bounceOut(2 * t - 1) + 1) / 2;
        // Here t is the curve's own parameter, not an x to solve for. Values 0, 0, 1, 1 give 0.375
        // + 0.125 = 0.5 at t = 0.5; the curve ends at params[3], which need not be 1.
        case Tween::CubicBezier: {
            if (!params) return t;
            float u = 1 - t;
            return u * u * u * params[0] + 3 * u * u * t * params[1] + 3 * u * t * t * params[2] +
                   t * t * t * params[3];
        }
    }
    // A value that matches no case runs linearly.
    return t;
}

}  // namespace engine
