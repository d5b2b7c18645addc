/*
 * Checks the particle plists through the engine's own reader. The fixture points the engine's file
 * lookup at the generated resources for one test at a time, and number() turns a stored string
 * into a double, or NaN when it can't. A NaN fails ordinary comparisons, so a missing or malformed
 * key shows up as a failed expectation instead of passing as zero. The tests go from the form of
 * the data, through the texture it names, to what its numbers mean on screen: snow has to reach
 * the ground and bursts have to end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ResourceTree.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/data/PListReader.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

// Each of these has to be present and parse as a number in every entry of FILES. The texture name
// is text, so it is left out and checked in a test of its own.
const char* const NUMERIC_KEYS[] = {"maxParticles",
                                    "duration",
                                    "emitterType",
                                    "sourcePositionx",
                                    "sourcePositiony",
                                    "sourcePositionVariancex",
                                    "sourcePositionVariancey",
                                    "angle",
                                    "angleVariance",
                                    "particleLifespan",
                                    "particleLifespanVariance",
                                    "speed",
                                    "speedVariance",
                                    "gravityx",
                                    "gravityy",
                                    "radialAcceleration",
                                    "radialAccelVariance",
                                    "tangentialAcceleration",
                                    "tangentialAccelVariance",
                                    "startParticleSize",
                                    "startParticleSizeVariance",
                                    "finishParticleSize",
                                    "finishParticleSizeVariance",
                                    "rotationStart",
                                    "rotationStartVariance",
                                    "rotationEnd",
                                    "rotationEndVariance",
                                    "startColorRed",
                                    "startColorGreen",
                                    "startColorBlue",
                                    "startColorAlpha",
                                    "startColorVarianceRed",
                                    "startColorVarianceGreen",
                                    "startColorVarianceBlue",
                                    "startColorVarianceAlpha",
                                    "finishColorRed",
                                    "finishColorGreen",
                                    "finishColorBlue",
                                    "finishColorAlpha",
                                    "finishColorVarianceRed",
                                    "finishColorVarianceGreen",
                                    "finishColorVarianceBlue",
                                    "finishColorVarianceAlpha",
                                    "blendFuncSource",
                                    "blendFuncDestination"};

// Paths are relative to the resource root, because they go both to the engine's file lookup and,
// by way of their folder, to loadPicture.
const char* const FILES[] = {"particles/snow.plist", "particles/removal.plist", "particles/twist_snow.plist",
                             "particles/white.plist"};

class ParticleFiles : public ::testing::Test {
protected:
    // The search paths belong to a shared instance, so the old list is saved before it is
    // replaced; in the other order TearDown would restore the test's own path.
    void SetUp() override {
        m_roots = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({FROSTBUD_RESOURCES});
    }
    // The tests never release the dictionaries they get, so the pool is drained only here, after
    // the test body has finished with them. Don't keep such a pointer beyond one test.
    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        FileUtils::getInstance().setSearchPaths(m_roots);
    }

    // The value of a numeric key, or NaN when it is absent or not a number.
    static double number(Dictionary* d, const char* key) {
        const std::string& text = d->valueForKey(key);
        if (text.empty()) return NAN;
        char* end = nullptr;
        double v = std::strtod(text.c_str(), &end);
        // The whole string has to be consumed: "12.5" gives 12.5, while "12px" stops at the p and
        // gives NaN.
        return *end == '\0' ? v : NAN;
    }

private:
    std::vector<std::string> m_roots;
};

}  // namespace

TEST_F(ParticleFiles, ParseWithTheEngineReaderAndHoldEveryKey) {
    for (const char* file : FILES) {
        Dictionary* d = PListReader::dictionaryFromFile(file);
        ASSERT_NE(d, nullptr) << file;
        // A non-fatal check, so one run lists every bad key of a file.
        for (const char* key : NUMERIC_KEYS) EXPECT_FALSE(std::isnan(number(d, key))) << file << ": " << key;
        for (const char* key :
             {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
              "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
            EXPECT_GE(number(d, key), 0.0) << file << ": " << key;
            EXPECT_LE(number(d, key), 1.0) << file << ": " << key;
        }
        for (const char* key : {"blendFuncSource", "blendFuncDestination"}) {
            int v = static_cast<int>(number(d, key));
            // Zero, one and 0x300 to 0x308 are the numbers OpenGL gives its blend factors. In
            // decimal the range is 768 to 776, so 770 passes and 777 fails.
            EXPECT_TRUE(v == 0 || v == 1 || (v >= 0x300 && v <= 0x308)) << file << ": " << key << " = " << v;
        }
        // Strictly greater, so that lifespan minus variance stays above zero: 2 with a variance of
        // 2 fails, since a particle could then live for no time.
        EXPECT_GT(number(d, "particleLifespan"), number(d, "particleLifespanVariance")) << file;
        EXPECT_GT(number(d, "maxParticles"), 0) << file;
    }
}

TEST_F(ParticleFiles, TexturesResolveBesideThePlist) {
    for (const char* file : FILES) {
        Dictionary* d = PListReader::dictionaryFromFile(file);
        ASSERT_NE(d, nullptr) << file;
        const std::string& texture = d->valueForKey("textureFileName");
        ASSERT_FALSE(texture.empty()) << file;
        // Keeps the slash: for "particles/snow.plist" rfind gives 9 and the first 10 characters
        // are "particles/". A path without a slash would give an empty folder, because npos + 1
        // wraps to 0.
        std::string folder = std::string(file).substr(0, std::string(file).rfind('/') + 1);
        // loadPicture builds its path from the resource root itself and doesn't use the search
        // paths set in SetUp.
        Picture p = loadPicture(folder + texture);
        ASSERT_TRUE(p.surface) << file << " names " << texture;
        EXPECT_EQ(p.colorType, 6) << texture;
    }
}

TEST_F(ParticleFiles, FallingSnowReachesTheGroundAndBurstsStop) {
    Dictionary* snow = PListReader::dictionaryFromFile("particles/snow.plist");
    ASSERT_NE(snow, nullptr);
    EXPECT_EQ(number(snow, "duration"), -1);
    double speed = number(snow, "speed"), life = number(snow, "particleLifespan");
    // Distance at the average speed and lifespan, with gravity left out.
    EXPECT_GE(speed * life, 1300);
    // Even the slowest, shortest-lived flake must fall the 1224 points from its emitter above the top
    // of a 1024-point window to the bottom, or flakes vanish in mid-air.
    double slow = speed - number(snow, "speedVariance");
    double shortest = life - number(snow, "particleLifespanVariance");
    // Distance under constant acceleration, v * t + g * t * t / 2. With a slow speed of 160, a
    // shortest life of 6 and a gravity of -20 it gives 960 + 360 = 1320. fabs drops the sign, so
    // gravity is counted as speeding the fall.
    double fall = slow * shortest + 0.5 * std::fabs(number(snow, "gravityy")) * shortest * shortest;
    // A flake may start higher than the emitter by the vertical variance, so that is added to the
    // distance: a variance of 50 asks for 1274.
    EXPECT_GE(fall, 1224 + number(snow, "sourcePositionVariancey"));
    // Systems the scene creates again and again and never removes must end by themselves.
    for (const char* file : {"particles/twist_snow.plist", "particles/white.plist"}) {
        Dictionary* d = PListReader::dictionaryFromFile(file);
        ASSERT_NE(d, nullptr) << file;
        // Zero and -1, the value required of the snow above, both fail here.
        EXPECT_GT(number(d, "duration"), 0) << file;
        EXPECT_LT(number(d, "duration"), 2) << file;
    }
}
