/*
 * Fills a ParticleConfig from a dictionary of strings. Numbers go through readNumber(), with
 * readWhole() adding whole-number and range checks and readColor() reading four components. An
 * optional key that is absent or empty keeps the default set at the start. The first failure ends
 * the reading with its reason in the error text.
 */
#include "engine/nodes/ParticleConfig.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/StringUtils.h"
#include "engine/base/Values.h"

namespace engine {
namespace {

// Zero and one are tested apart because they lie outside the two ranges; each range counts on the
// GL factors between its ends being consecutive.
bool isBlendFactor(long v) {
    return v == BlendFactor::ZERO || v == BlendFactor::ONE ||
           (v >= BlendFactor::SRC_COLOR && v <= BlendFactor::SRC_ALPHA_SATURATE) ||
           (v >= BlendFactor::CONSTANT_COLOR && v <= BlendFactor::ONE_MINUS_CONSTANT_ALPHA);
}

/// Reads `key` as a number within the file range. An absent or empty key leaves `out` alone and
/// answers !required.
bool readNumber(const Dictionary& d, const char* key, float& out, bool required, std::string& error) {
    const std::string& text = d.valueForKey(key);
    if (text.empty()) {
        if (required) error = std::string("no ") + key;
        return !required;
    }
    const char* end = nullptr;
    double v = 0;
    const NumberRead read = readFileNumber(text.c_str(), v, &end);
    while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
    // Tested before the trailing text, so that a number too large to hold is reported as out of
    // range and not as malformed.
    if (read == NumberRead::OutOfRange) {
        error = std::string(key) + " is out of range: \"" + text + "\"";
        return false;
    }
    // Anything left after the number and its trailing blanks is refused: "12 " reads as 12, while
    // "12px" is an error.
    if (read == NumberRead::None || (end && *end)) {
        error = std::string(key) + " is not a number: \"" + text + "\"";
        return false;
    }
    out = static_cast<float>(v);
    return true;
}

bool readWhole(const Dictionary& d, const char* key, long low, long high, long& out, bool required,
               std::string& error) {
    // Starts from the caller's value, so an absent optional key gives that value back. It passes
    // through the checks below as well, so a default must itself be whole and within the limits.
    float v = static_cast<float>(out);
    if (!readNumber(d, key, v, required, error)) return false;
    // The limits are compared while the value is still a float, because converting one that does
    // not fit a long is undefined. With limits 0 and 1, "1.5" fails as its floor is 1, and "2"
    // fails as too high.
    if (v != std::floor(v) || v < static_cast<float>(low) || v > static_cast<float>(high)) {
        error = std::string(key) + " out of range: " + d.valueForKey(key);
        return false;
    }
    out = static_cast<long>(v);
    return true;
}

bool readColor(const Dictionary& d, const std::string& prefix, Color4F& out, std::string& error) {
    // The prefix completes the key: "startColor" reads startColorRed, startColorGreen and so on. A
    // missing component keeps its default, and the first bad one stops the chain.
    return readNumber(d, (prefix + "Red").c_str(), out.r, false, error) &&
           readNumber(d, (prefix + "Green").c_str(), out.g, false, error) &&
           readNumber(d, (prefix + "Blue").c_str(), out.b, false, error) &&
           readNumber(d, (prefix + "Alpha").c_str(), out.a, false, error);
}

}  // namespace

bool ParticleConfig::fromDictionary(const Dictionary& d, ParticleConfig& c, std::string& error) {
    // Clears what an earlier use left in the object, as absent keys leave their fields untouched.
    c = ParticleConfig();
    long whole = 0;
    if (!readWhole(d, "maxParticles", 1, MAX_PARTICLES, whole, true, error)) return false;
    c.maxParticles = static_cast<int>(whole);
    // Must be reset before each reuse. With 500 left from maxParticles, an absent emitterType
    // would be checked as 500 against the limit of 1 and the file refused; with 0 it means gravity
    // mode.
    whole = 0;
    if (!readWhole(d, "emitterType", 0, 1, whole, false, error)) return false;
    c.mode = whole == 1 ? Mode::Radius : Mode::Gravity;
    whole = 0;
    if (!readWhole(d, "positionType", 0, 2, whole, false, error)) return false;
    // The file's number is the enumerator's position: 0 free, 1 relative, 2 grouped. Reordering
    // the enum would change what files mean, and a new enumerator needs the upper limit above
    // raised.
    c.positionType = static_cast<ParticlePositionType>(whole);
    if (!readNumber(d, "particleLifespan", c.life, true, error)) return false;
    // Zero is refused too, since an emission rate of 0 stands for maxParticles / life: 100
    // particles living 2 seconds give 50 a second.
    if (c.life <= 0) {
        error = "particleLifespan must be above 0";
        return false;
    }
    // The keys of both modes are read whatever the mode, so a malformed radius value fails a
    // gravity file too. Some names differ from their fields: maxRadius is the start radius,
    // minRadius the end radius, and the rotation keys fill the spin. The chain stops at the first
    // failure, which keeps that key's message.
    bool ok = readNumber(d, "duration", c.duration, false, error) &&
              readNumber(d, "emissionRate", c.emissionRate, false, error) &&
              readNumber(d, "sourcePositionx", c.sourcePosition.x, false, error) &&
              readNumber(d, "sourcePositiony", c.sourcePosition.y, false, error) &&
              readNumber(d, "sourcePositionVariancex", c.sourcePositionVariance.x, false, error) &&
              readNumber(d, "sourcePositionVariancey", c.sourcePositionVariance.y, false, error) &&
              readNumber(d, "angle", c.angle, false, error) &&
              readNumber(d, "angleVariance", c.angleVariance, false, error) &&
              readNumber(d, "particleLifespanVariance", c.lifeVariance, false, error) &&
              readNumber(d, "speed", c.speed, false, error) &&
              readNumber(d, "speedVariance", c.speedVariance, false, error) &&
              readNumber(d, "gravityx", c.gravity.x, false, error) &&
              readNumber(d, "gravityy", c.gravity.y, false, error) &&
              readNumber(d, "radialAcceleration", c.radialAccel, false, error) &&
              readNumber(d, "radialAccelVariance", c.radialAccelVariance, false, error) &&
              readNumber(d, "tangentialAcceleration", c.tangentialAccel, false, error) &&
              readNumber(d, "tangentialAccelVariance", c.tangentialAccelVariance, false, error) &&
              readNumber(d, "maxRadius", c.startRadius, false, error) &&
              readNumber(d, "maxRadiusVariance", c.startRadiusVariance, false, error) &&
              readNumber(d, "minRadius", c.endRadius, false, error) &&
              readNumber(d, "minRadiusVariance", c.endRadiusVariance, false, error) &&
              readNumber(d, "rotatePerSecond", c.rotatePerSecond, false, error) &&
              readNumber(d, "rotatePerSecondVariance", c.rotatePerSecondVariance, false, error) &&
              readNumber(d, "startParticleSize", c.startSize, false, error) &&
              readNumber(d, "startParticleSizeVariance", c.startSizeVariance, false, error) &&
              readNumber(d, "finishParticleSize", c.endSize, false, error) &&
              readNumber(d, "finishParticleSizeVariance", c.endSizeVariance, false, error) &&
              readNumber(d, "rotationStart", c.startSpin, false, error) &&
              readNumber(d, "rotationStartVariance", c.startSpinVariance, false, error) &&
              readNumber(d, "rotationEnd", c.endSpin, false, error) &&
              readNumber(d, "rotationEndVariance", c.endSpinVariance, false, error) &&
              readColor(d, "startColor", c.startColor, error) &&
              readColor(d, "startColorVariance", c.startColorVariance, error) &&
              readColor(d, "finishColor", c.endColor, error) &&
              readColor(d, "finishColorVariance", c.endColorVariance, error);
    if (!ok) return false;
    // Only a negative rate is an error; 0 is the request for the computed rate.
    if (c.emissionRate < 0) {
        error = "emissionRate below 0";
        return false;
    }
    // Seeded with the default factors, so a file that names only one of the two keeps the default
    // for the other.
    long src = static_cast<long>(c.blendFunc.src), dst = static_cast<long>(c.blendFunc.dst);
    if (!readWhole(d, "blendFuncSource", 0, 0xFFFF, src, false, error) ||
        !readWhole(d, "blendFuncDestination", 0, 0xFFFF, dst, false, error))
        return false;
    // The limits above only bound the number; this test narrows it to real factors, before the
    // cast to unsigned.
    if (!isBlendFactor(src) || !isBlendFactor(dst)) {
        error = "blendFuncSource/blendFuncDestination is not a GL blend factor";
        return false;
    }
    c.blendFunc = BlendFunc{static_cast<unsigned>(src), static_cast<unsigned>(dst)};
    const std::string& autoRemove = d.valueForKey("autoRemoveOnFinish");
    // Absent, empty, "0" and "false" mean no; other text, such as "1" or "true", means yes.
    c.autoRemoveOnFinish = !autoRemove.empty() && autoRemove != "0" && autoRemove != "false";
    c.textureFileName = d.valueForKey("textureFileName");
    c.textureImageData = d.valueForKey("textureImageData");
    // One source of the texture is enough and both may be present. They are only stored here: a
    // picture that cannot be loaded or decoded does not make this call fail.
    if (c.textureFileName.empty() && c.textureImageData.empty()) {
        error = "no textureFileName or textureImageData";
        return false;
    }
    return true;
}

}  // namespace engine
