#pragma once

namespace engine {

/// Easing curves: progress t in [0, 1] to eased progress (0 → 0, 1 → 1).
enum class Tween {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    QuadIn,
    QuadOut,
    QuadInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuartIn,
    QuartOut,
    QuartInOut,
    QuintIn,
    QuintOut,
    QuintInOut,
    ExpoIn,
    ExpoOut,
    ExpoInOut,
    CircIn,
    CircOut,
    CircInOut,
    ElasticIn,
    ElasticOut,
    ElasticInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    CubicBezier,  // a 1-D cubic Bézier of t over four control values
};

/// Eased progress; `params` holds the four control values of CubicBezier, or the period of the
/// elastic curves in params[0] (0 means 0.3).
float tween(Tween kind, float t, const float* params = nullptr);

}  // namespace engine
