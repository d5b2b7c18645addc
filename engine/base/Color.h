/*
 * Defines small value types for colours and blend modes, mostly usable in constant expressions.
 * The colours default to white, opaque where they have an alpha, and the byte versions compare
 * exactly. A BlendFunc pairs two BlendFactor values, and its factory functions supply the common
 * pairs.
 */
#pragma once

#include <cstdint>

namespace engine {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

// Full intensity is 1 here against 255 in the byte colours. There is no implicit conversion
// between the two, and the constructor does not clamp.
struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
};

/// The GL blend factors by their GL names without the prefix (BlendFactor::ONE is GL_ONE), with
/// the same values, so that the scene graph needs no GL header.
struct BlendFactor {
    static constexpr unsigned ZERO = 0;
    static constexpr unsigned ONE = 1;
    static constexpr unsigned SRC_COLOR = 0x0300;
    static constexpr unsigned ONE_MINUS_SRC_COLOR = 0x0301;
    static constexpr unsigned SRC_ALPHA = 0x0302;
    static constexpr unsigned ONE_MINUS_SRC_ALPHA = 0x0303;
    static constexpr unsigned DST_ALPHA = 0x0304;
    static constexpr unsigned ONE_MINUS_DST_ALPHA = 0x0305;
    static constexpr unsigned DST_COLOR = 0x0306;
    static constexpr unsigned ONE_MINUS_DST_COLOR = 0x0307;
    // For the colour channels GL uses the smaller of source alpha and 1 - destination alpha; for
    // the alpha channel the factor is 1.
    static constexpr unsigned SRC_ALPHA_SATURATE = 0x0308;
    // These last four factors take the constant colour set with glBlendColor instead of a value
    // from the source or destination pixel.
    static constexpr unsigned CONSTANT_COLOR = 0x8001;
    static constexpr unsigned ONE_MINUS_CONSTANT_COLOR = 0x8002;
    static constexpr unsigned CONSTANT_ALPHA = 0x8003;
    static constexpr unsigned ONE_MINUS_CONSTANT_ALPHA = 0x8004;
};

/// A source and a destination BlendFactor.
struct BlendFunc {
    // The defaults equal premultiplied(), so a default BlendFunc expects colours already
    // multiplied by their alpha.
    unsigned src = BlendFactor::ONE;
    unsigned dst = BlendFactor::ONE_MINUS_SRC_ALPHA;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    // Half-transparent white is stored as 0.5 and over black gives 0.5 · 1 + 0 · 0.5 = 0.5. Using
    // SRC_ALPHA on it would apply the alpha twice and give 0.25.
    static constexpr BlendFunc premultiplied() {
        return {BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    static constexpr BlendFunc straightAlpha() {
        return {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    // Source times one plus destination times zero: the source overwrites what was there, whatever
    // its alpha.
    static constexpr BlendFunc disabled() { return {BlendFactor::ONE, BlendFactor::ZERO}; }
};

}  // namespace engine
