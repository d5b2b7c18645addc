/*
 * Checks a ParticleSystem from emission to drawn pixels, and the loading of its property-list
 * files. Configs built in code drive the tests of counts, movement, draw calls and replay, which
 * run a known number of frames at 60 a second and compare with values worked out by hand. The file
 * tests write small lists and pictures into a folder of their own, changing one valid set of keys
 * so that each case has a single defect. A seeded burst is finally compared with a stored picture.
 */
#include "engine/nodes/ParticleSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "NodesFixture.h"
#include "engine/core/LayerColor.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// Each value is written as a string element, numbers included, so the loader has to parse them
// from text. Nothing is escaped: keys and values must not contain markup characters such as < or
// &.
std::string plistText(const Entries& entries) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        out << "  <key>" << key << "</key><string>" << value << "</string>\n";
    out << "</dict>\n</plist>\n";
    return out.str();
}

/// A burst that stays where it is made: no speed, no gravity, no variance.
ParticleConfig still(int maxParticles, float life, float rate, float duration) {
    // Sets only what counting needs and leaves speed, gravity and the variances at the defaults of
    // ParticleConfig. The tests built on it need those to be zero. A rate of 0 is passed on as it
    // is and selects the default rate.
    ParticleConfig c;
    c.maxParticles = maxParticles;
    c.life = life;
    c.emissionRate = rate;
    c.duration = duration;
    // Corners lie 4 points from the centre on each axis, a number the spin test uses.
    c.startSize = 8;
    return c;
}

// Three bytes make 24 bits, written as four digits of 6 bits. A rest of one or two bytes is filled
// with zero bits and padded with = to four characters: the single byte 77 gives 19 and 16, so
// "TQ==", and the bytes 77, 97 give "TWE=". Empty input gives an empty string.
std::string base64(const std::vector<uint8_t>& data) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Written as i + 2 < size because size() - 2 would wrap round to a huge unsigned number for
    // fewer than two bytes.
    for (; i + 2 < data.size(); i += 3) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        // Shifts by 18, 12, 6 and 0, so the highest 6 bits come out first.
        for (int k = 3; k >= 0; --k) out += digits[(v >> (6 * k)) & 63];
    }
    if (i + 1 == data.size()) {
        uint32_t v = data[i] << 16;
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == data.size()) {
        uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += digits[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> gzip(const std::vector<uint8_t>& data) {
    z_stream z{};
    // Adding 16 to the window size of 15 bits makes zlib write a gzip header and trailer instead
    // of its own. The checks are EXPECT because ASSERT can only be used in functions returning
    // void.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound needs the initialised stream and gives the largest possible output, so a single
    // deflate call with Z_FINISH can complete without growing the buffer.
    std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())) + 32);
    // zlib declares its input pointer without const by default, but deflate only reads from it.
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer to the bytes really written. Left at full size, the data would carry zeros
    // after the gzip trailer.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

}  // namespace

class Particles : public NodesTest {
protected:
    void SetUp() override {
        // The folder name depends only on the process, so tests run in the same process share it.
        // Emptying it first keeps one test's files from satisfying another's lookups.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        scene = Scene::create();
        // An opaque blue background: a pixel reads blue where no particle covers it. It also
        // accounts for one draw call per frame.
        scene->addChild(LayerColor::create({0, 0, 255, 255}));
        show(scene);
        red = solidTexture("red", {255, 0, 0, 255});
    }

    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the caller gets the path.
        std::ofstream(folder + "/" + name) << text;
        return folder + "/" + name;
    }
    void writePicture(const std::string& name, int side) {
        RefPtr<Image> image = Image::make(side, side, nullptr, false);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) image->setPixel(x, y, {255, 255, 255, 255});
        // ASSERT leaves only this function when it fails, so the calling test carries on.
        ASSERT_TRUE(image->save(folder + "/" + name));
    }
    /// The keys of a small valid file, with `changes` applied (an empty value removes the key).
    Entries entries(const Entries& changes = {}) {
        // Names dot.png without creating it. A test that expects the file to load has to write
        // that picture beside it.
        Entries e = {{"textureFileName", "dot.png"},
                     {"maxParticles", "20"},
                     {"duration", "-1"},
                     {"particleLifespan", "1"},
                     {"startParticleSize", "8"}};
        // A changed key is taken out and added again at the end, so keys stay unique but their
        // order may differ. A key not in the list is simply added.
        for (const auto& [key, value] : changes) {
            auto it = std::find_if(e.begin(), e.end(), [&](const auto& kv) { return kv.first == key; });
            if (it != e.end()) e.erase(it);
            if (!value.empty()) e.emplace_back(key, value);
        }
        return e;
    }

    std::string folder = std::string(FROSTBUD_BINARY_DIR) + "/particle-test-" +
                         std::to_string(getpid());  // tests run in parallel processes
    Scene* scene = nullptr;
    Texture2D* red = nullptr;
};

TEST_F(Particles, CountsFollowRateLifeAndDuration) {
    struct Checkpoint {
        int frames;  // from the start
        size_t count;
        bool active;
    };
    struct Case {
        const char* name;
        ParticleConfig config;
        std::vector<Checkpoint> checks;
    };
    // Frames are 1/60 s. In the finite case the first particles reach 10 s about frame 600, so 599
    // still shows 60, and the last are gone about frame 660. The capped case emits 10 a frame: 60
    // at frame 6, full at frame 10, and none has died by 290, as 5 s is 300 frames. The default
    // rate is 50 / 2 = 25 a second, which gives 25 at frame 60.
    const std::vector<Case> cases = {
        // 60 a second for 1 s, each living 10 s: 60 in all, then none.
        {"finite",
         still(600, 10, 60, 1),
         {{30, 30, true}, {60, 60, true}, {120, 60, false}, {599, 60, false}, {665, 0, false}}},
        // Endless, living 1 s: emission and deaths balance at 60.
        {"endless",
         still(600, 1, 60, ParticleConfig::DURATION_FOREVER),
         {{30, 30, true}, {180, 60, true}, {3600, 60, true}}},
        // Endless, capped by the maximum.
        {"capped",
         still(100, 5, 600, ParticleConfig::DURATION_FOREVER),
         {{6, 60, true}, {30, 100, true}, {290, 100, true}}},
        // The default rate keeps a full system full.
        {"default rate",
         still(50, 2, 0, ParticleConfig::DURATION_FOREVER),
         {{60, 25, true}, {600, 50, true}}},
    };
    for (const Case& c : cases) {
        ParticleSystem* system = ParticleSystem::createWithConfig(c.config, red);
        ASSERT_NE(system, nullptr) << c.name;
        scene->addChild(system);
        int done = 0;
        for (const Checkpoint& check : c.checks) {
            // Checkpoints count from the start, so only the difference is run. They must be listed
            // in rising order.
            host.frames(check.frames - done);
            done = check.frames;
            // One particle of tolerance covers rounding that moves a birth or a death into the
            // neighbouring frame.
            EXPECT_NEAR(double(system->getParticleCount()), double(check.count), 1.0)
                << c.name << " at frame " << done;
            EXPECT_EQ(system->isActive(), check.active) << c.name << " at frame " << done;
        }
        system->removeFromParent();
    }
}

TEST_F(Particles, StoppedSystemLetsItsParticlesFinish) {
    // Endless, so only stopSystem can end the emission.
    ParticleSystem* system = ParticleSystem::createWithConfig(still(600, 1, 60, -1), red);
    scene->addChild(system);
    host.frames(30);
    size_t out = system->getParticleCount();
    ASSERT_NEAR(double(out), 30, 1);
    system->stopSystem();
    host.frames(30);  // half a life: nothing new, nobody old enough to go
    // Exact, not within one: the oldest particle was born in the first frame and has aged 59
    // steps, just short of its 1 s.
    EXPECT_EQ(system->getParticleCount(), out);
    EXPECT_FALSE(system->isActive());
    // Frame 91 in all. A particle born in frame 30 is then 61 steps old, past its life.
    host.frames(31);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_TRUE(system->isFinished());
    EXPECT_EQ(system->getParent(), scene);  // the node stays
    // Restarts the same node, which emits at its old rate again: 60 a second for 10 frames.
    system->resetSystem();
    host.frames(10);
    EXPECT_NEAR(double(system->getParticleCount()), 10, 1);
}

TEST_F(Particles, AutoRemoveTakesAFinishedSystemAway) {
    for (bool autoRemove : {true, false}) {
        // 40 a second for 0.25 s makes 10 particles. Emission ends about frame 15 and the last
        // particle dies about frame 45, so frame 20 is still busy and frame 60 is finished. The
        // RefPtr keeps the system usable after it has removed itself from the scene.
        RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(still(20, 0.5f, 40, 0.25f), red);
        system->setAutoRemoveOnFinish(autoRemove);
        scene->addChild(system.get());
        host.frames(20);
        EXPECT_EQ(system->getParent(), scene) << "still busy";
        EXPECT_NEAR(double(system->getParticleCount()), 10, 1);
        host.frames(40);
        EXPECT_TRUE(system->isFinished());
        // Both settings reach the finished state, and only the one with auto-removal loses its
        // parent.
        EXPECT_EQ(system->getParent() == nullptr, autoRemove);
        system->removeFromParent();
    }
}

TEST_F(Particles, NotRunningMeansNotEmitting) {
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(still(100, 1, 60, -1), red);
    // Frames pass, but the system has no parent and so is not updated.
    host.frames(10);
    EXPECT_EQ(system->getParticleCount(), 0u);
    scene->addChild(system.get());
    host.frames(10);
    EXPECT_NEAR(double(system->getParticleCount()), 10, 1);
    system->removeFromParent(false);  // kept, paused
    host.frames(10);
    EXPECT_NEAR(double(system->getParticleCount()), 10, 1);
    scene->addChild(system.get());
    host.frames(10);
    // 20 and not 30: the ten frames spent outside the scene are not made up for on return.
    EXPECT_NEAR(double(system->getParticleCount()), 20, 1);
}

// Each case draws one particle, then moves or shrinks its emitter or parent, and reads two pixels:
// one that must be red and one that must show the background.
TEST_F(Particles, PositionTypeDecidesWhoParticlesFollow) {
    // One big still particle; a 96 x 128 frame shows the design at one eighth.
    const Color4B RED(255, 0, 0, 255), BLUE(0, 0, 255, 255);
    // y 512 is half of 1024, so row 64 is the middle of the frame and the check does not depend on
    // which way up rows are counted.
    const Vec2 OLD(25, 64), NEW(70, 64);  // design (200, 512) and (560, 512) in frame pixels
    struct Case {
        const char* name;
        ParticlePositionType type;
        bool moveEmitter, moveParent, shrinkEmitter;
        Vec2 red, blue;
    };
    // The 160-point particle covers 15…35 in frame pixels around x 25. Shrunk to a quarter it
    // covers about 22…28. The pixel 7 to the right, x 32, is therefore red only if the particle
    // kept its size.
    const std::vector<Case> cases = {
        {"free, emitter moved", ParticlePositionType::Free, true, false, false, OLD, NEW},
        {"free, parent moved", ParticlePositionType::Free, false, true, false, NEW, OLD},
        {"relative, emitter moved", ParticlePositionType::Relative, true, false, false, NEW, OLD},
        {"grouped, emitter moved", ParticlePositionType::Grouped, true, false, false, NEW, OLD},
        // A quarter of the emitter's scale: a relative particle keeps its 20 pixels, a grouped one has 5.
        {"relative, emitter shrunk", ParticlePositionType::Relative, false, false, true, OLD + Vec2(7, 0),
         NEW},
        {"grouped, emitter shrunk", ParticlePositionType::Grouped, false, false, true, OLD, OLD + Vec2(7, 0)},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        scene->addChild(parent);
        // One particle at most, emitted in the first frame at this rate and living 100 s, so the
        // same particle is there in both frames.
        ParticleConfig config = still(1, 100, 1000, -1);
        config.startSize = 160;
        ParticleSystem* system = ParticleSystem::createWithConfig(config, red);
        system->setPositionType(c.type);
        system->setPosition(Vec2(200, 512));
        parent->addChild(system);
        host.frame();
        ASSERT_EQ(system->getParticleCount(), 1u) << c.name;
        // Changed only after the first frame, when the particle already exists. Moving earlier
        // would just change where it is born, and the types could not be told apart.
        if (c.moveEmitter) system->setPosition(Vec2(560, 512));
        // Moves the emitter by the same 360 points as the emitter cases do, from 200 to 560.
        if (c.moveParent) parent->setPosition(Vec2(360, 0));
        if (c.shrinkEmitter) system->setScale(0.25f);
        host.frame();
        RefPtr<Image> shot = screen.capture();
        EXPECT_EQ(shot->getPixel(int(c.red.x), int(c.red.y)), RED) << c.name;
        EXPECT_EQ(shot->getPixel(int(c.blue.x), int(c.blue.y)), BLUE) << c.name;
        // Takes the particle off the screen, or it would colour the next case's capture.
        parent->removeFromParent();
    }
}

TEST_F(Particles, OneDrawCallPerSystem) {
    // 6000 a second is 100 a frame, so the 300 are out after three frames and five leave a margin.
    // A life of 10 s keeps them all alive for the exact count.
    ParticleConfig config = still(300, 10, 6000, -1);
    config.sourcePositionVariance = Vec2(300, 400);
    ParticleSystem* system = ParticleSystem::createWithConfig(config, red);
    system->setPosition(Vec2(384, 512));
    scene->addChild(system);
    host.frames(5);
    ASSERT_EQ(system->getParticleCount(), 300u);
    // Reset after the particles are out, so the count covers a single frame with the full system.
    Renderer::getInstance().resetDrawCalls();
    host.frame();
    EXPECT_EQ(Renderer::getInstance().getDrawCalls(), 2u);  // the background layer and the particles
}

TEST_F(Particles, SameSeedReplaysTheSameParticles) {
    // Several variances are set at once, so that direction, speed, spin, size and colour all
    // depend on the random numbers.
    ParticleConfig config = still(200, 2, 100, -1);
    config.speed = 100;
    config.speedVariance = 50;
    config.angleVariance = 180;
    config.gravity = Vec2(0, -50);
    config.startSpinVariance = 90;
    config.startSizeVariance = 4;
    config.startColorVariance = Color4F(0.5f, 0.5f, 0.5f, 0);
    auto run = [&](uint32_t seed) {
        ParticleSystem* system = ParticleSystem::createWithConfig(config, red);
        // Set before the system joins the scene, since the first frame already emits particles.
        system->setRandomSeed(seed);
        scene->addChild(system);
        host.frames(45);
        // Copied out, because getQuads points at storage of the system, which is removed next. At
        // 100 a second, 45 frames give about 75 quads, none yet old enough to die at 2 s.
        std::vector<Quad> quads(system->getQuads(), system->getQuads() + system->getParticleCount());
        system->removeFromParent();
        return quads;
    };
    // Compares floats exactly, as a replay has to repeat the same arithmetic. The size check comes
    // first so that no index runs past the shorter list.
    auto same = [](const std::vector<Quad>& a, const std::vector<Quad>& b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].tl.position != b[i].tl.position || a[i].br.position != b[i].br.position ||
                a[i].bl.color != b[i].bl.color)
                return false;
        return true;
    };
    std::vector<Quad> first = run(7), again = run(7), other = run(8);
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(same(first, again));
    EXPECT_FALSE(same(first, other));
}

TEST_F(Particles, GravityAndRadiusModesMoveParticles) {
    // Gravity: straight up at 100 points a second, pulled down at 100: up 100·t − 50·t².
    ParticleConfig up = still(1, 10, 1000, -1);
    up.angle = 90;
    up.speed = 100;
    up.gravity = Vec2(0, -100);
    // Size and movement are checked on the same particle: it grows by 32 over 10 s, which is 3.2 a
    // second.
    up.endSize = 40;  // from 8 to 40 over the 10 s life
    ParticleSystem* thrown = ParticleSystem::createWithConfig(up, red);
    thrown->setPosition(Vec2(100, 100));
    scene->addChild(thrown);
    host.frames(60);
    const double age = 59.0 / 60;  // emitted in the first frame, stepped in the next 59
    const Quad& q = thrown->getQuads()[0];
    // The midpoint of two opposite corners is the centre, whatever the size.
    Vec2 centre = (q.bl.position + q.tr.position) * 0.5f;
    EXPECT_NEAR(centre.x, 100, 0.01);
    // At age 0.983 this is 98.33 − 48.35, about 50 points above the emitter, so y is expected near
    // 150.
    EXPECT_NEAR(centre.y, 100 + 100 * age - 50 * age * age, 1.0);  // Euler steps stay within a frame's worth
    EXPECT_NEAR(q.tr.position.x - q.bl.position.x, 8 + 32 * age / 10, 0.01);

    // Spin is clockwise: at 45° the bottom-left corner points straight left.
    ParticleConfig turned = still(1, 10, 1000, -1);
    // Equal start and end values keep the angle constant over the whole life.
    turned.startSpin = turned.endSpin = 45;
    ParticleSystem* diamond = ParticleSystem::createWithConfig(turned, red);
    diamond->setPosition(Vec2(300, 300));
    scene->addChild(diamond);
    host.frame();
    const Quad& d = diamond->getQuads()[0];
    // Half the diagonal of an 8-point square is 4·√2, about 5.66. Unturned, the corner would be at
    // (296, 296). Turned by 45° it lies at about (294.34, 300).
    EXPECT_NEAR(d.bl.position.x, 300 - 4 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(d.bl.position.y, 300, 1e-3);
    EXPECT_NEAR(d.tr.position.x, 300 + 4 * std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(d.tl.position.y, 300 + 4 * std::sqrt(2.0), 1e-3);

    // Radius: from radius 100 to 0 over 4 s, a quarter turn a second counter-clockwise from angle 0.
    ParticleConfig circle = still(1, 4, 1000, -1);
    circle.mode = ParticleConfig::Mode::Radius;
    circle.startRadius = 100;
    circle.endRadius = 0;
    circle.rotatePerSecond = 90;
    ParticleSystem* orbit = ParticleSystem::createWithConfig(circle, red);
    orbit->setPosition(Vec2(400, 400));
    scene->addChild(orbit);
    // The same 60 frames as for the thrown particle, so age holds here too.
    host.frames(60);
    const Quad& r = orbit->getQuads()[0];
    Vec2 at = (r.bl.position + r.tr.position) * 0.5f - Vec2(400, 400);
    // Shrinking from 100 to 0 over 4 s takes off 25 a second. At age 0.983 the radius is about
    // 75.4 and the angle 88.5°, which puts the particle near (1.97, 75.39) from the emitter.
    double angle = M_PI / 2 * age, radius = 100 - 25 * age;  // nearly a quarter turn, three quarters out
    EXPECT_NEAR(at.x, radius * std::cos(angle), 0.01);
    EXPECT_NEAR(at.y, radius * std::sin(angle), 0.01);
}

TEST_F(Particles, BadFilesGiveNullAndOneLineNamingThem) {
    // The picture the valid keys name must exist, or the other cases would fail for want of a
    // texture and not for the defect they are named after.
    writePicture("dot.png", 4);
    struct Case {
        const char* name;
        std::string text;  // empty: no file at all
    };
    // 120 characters end just after the first entry, with dict and plist still open. The bad
    // base64 case also names a picture that does not exist, so neither source can supply a
    // texture.
    const std::vector<Case> cases = {
        {"missing", ""},
        {"not xml", "this is not a property list"},
        {"cut short", plistText(entries()).substr(0, 120)},
        {"root array", "<plist><array><string>1</string></array></plist>"},
        {"no maxParticles", plistText(entries({{"maxParticles", ""}}))},
        {"maxParticles not a number", plistText(entries({{"maxParticles", "lots"}}))},
        {"maxParticles zero", plistText(entries({{"maxParticles", "0"}}))},
        {"maxParticles too many", plistText(entries({{"maxParticles", "1e9"}}))},
        {"maxParticles fraction", plistText(entries({{"maxParticles", "2.5"}}))},
        {"no life", plistText(entries({{"particleLifespan", ""}}))},
        {"life zero", plistText(entries({{"particleLifespan", "0"}}))},
        {"speed trailing junk", plistText(entries({{"speed", "12px"}}))},
        {"gravity infinite", plistText(entries({{"gravityy", "inf"}}))},
        {"emitter type 3", plistText(entries({{"emitterType", "3"}}))},
        {"blend not a factor", plistText(entries({{"blendFuncSource", "12345"}}))},
        {"no texture keys", plistText(entries({{"textureFileName", ""}}))},
        {"texture missing", plistText(entries({{"textureFileName", "nothing.png"}}))},
        {"embedded not base64",
         plistText(entries({{"textureFileName", "nothing.png"}, {"textureImageData", "**"}}))},
        {"embedded not gzip",
         plistText(entries({{"textureFileName", ""}, {"textureImageData", "aGVsbG8gd29ybGQ="}}))},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "bad" + std::to_string(n++) + ".plist";
        // For the case without text only the path is formed. SetUp emptied the folder, so nothing
        // is there to load.
        std::string path = c.text.empty() ? folder + "/" + name : write(name, c.text);
        // Cleared for each case, so the counts below belong to this load alone.
        host.clearLog();
        EXPECT_EQ(ParticleSystem::create(path), nullptr) << c.name;
        EXPECT_EQ(host.logLines().size(), 1u) << c.name;
        // Together with the total of one above, this shows that the single line is the one naming
        // the file.
        EXPECT_EQ(host.countLog(name), 1u) << c.name;
    }
    // The same keys, well formed, load.
    EXPECT_NE(ParticleSystem::create(write("good.plist", plistText(entries()))), nullptr);
}

TEST_F(Particles, NumbersBeyondTheFileRangeRefuseTheFileNamingTheKey) {
    writePicture("dot.png", 4);
    struct Case {
        const char* key;
        const char* value;
    };
    // A float ends at about 3.4e38, so 1e39 does not fit. 1e10 and 2e9 do fit and are refused by
    // the file's own range, whose edge of 1e9 is loaded at the end. The value with a trailing
    // space must still be reported as out of range.
    const std::vector<Case> cases = {
        {"startColorRed", "1e39"},  // beyond float: infinite as a float, NaN once blended
        {"finishColorAlpha", "-1e39"},
        {"speed", "1e300"},
        {"gravityx", "nan"},
        {"angle", "-inf"},
        {"startParticleSize", "1e10"},
        {"particleLifespan", "1e39"},
        {"emissionRate", "2e9"},
        {"maxParticles", "1e39"},
        {"sourcePositionVariancey", "1e39 "},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "range" + std::to_string(n++) + ".plist";
        std::string path = write(name, plistText(entries({{c.key, c.value}})));
        host.clearLog();
        EXPECT_EQ(ParticleSystem::create(path), nullptr) << c.key << " " << c.value;
        EXPECT_EQ(host.logLines().size(), 1u) << c.key;
        EXPECT_EQ(host.countLog(name), 1u) << c.key;
        // The message has to name the key, so that the faulty value can be found in a file with
        // many of them.
        EXPECT_EQ(host.countLog(std::string(c.key) + " is out of range"), 1u) << c.key;
    }
    // The edge of the range still loads.
    EXPECT_NE(ParticleSystem::create(write("edge.plist", plistText(entries({{"speed", "1e9"}})))), nullptr);
}

TEST_F(Particles, TextureComesFromBesideTheFileOrFromTheFile) {
    std::filesystem::create_directories(folder + "/deep");
    // Written only into the subfolder. The name dot.png in the list is relative, so it can be
    // found only by looking beside the list.
    writePicture("deep/dot.png", 4);
    ParticleSystem* beside = ParticleSystem::create(write("deep/beside.plist", plistText(entries())));
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->getTexture()->getPixelsWide(), 4);

    // A side of 6 tells this picture from the 4-pixel one by its width.
    writePicture("small.png", 6);
    std::ifstream png(folder + "/small.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    // With the file gone, the bytes read above are the only source left, so a texture 6 wide must
    // come from the embedded data.
    std::filesystem::remove(folder + "/small.png");
    // Compressed first and then turned into text, so the loader has to undo base64 before gzip.
    ParticleSystem* embedded = ParticleSystem::create(write(
        "embedded.plist",
        plistText(entries({{"textureFileName", "small.png"}, {"textureImageData", base64(gzip(bytes))}}))));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(embedded->getTexture()->getPixelsWide(), 6);
    EXPECT_TRUE(embedded->getTexture()->hasPremultipliedAlpha());
}

TEST_F(Particles, GameFilesLoadWithTheirTextures) {
    // Lets the short names below resolve against the game's resources. The setting lives in a
    // shared instance, so it is cleared at the end for later tests.
    FileUtils::getInstance().setSearchPaths({FROSTBUD_RESOURCES});
    struct Case {
        const char* file;
        bool endless;
        size_t burst;  // particles a finite system emits in all
    };
    // Bursts emit maxParticles / life for their duration.
    for (const Case& c : std::vector<Case>{{"particles/snow.plist", true, 0},
                                           {"particles/removal.plist", false, 45},
                                           {"particles/twist_snow.plist", false, 20},
                                           {"particles/white.plist", false, 72}}) {
        ParticleSystem* system = ParticleSystem::create(c.file);
        ASSERT_NE(system, nullptr) << c.file;
        ASSERT_NE(system->getTexture(), nullptr) << c.file;
        EXPECT_EQ(system->getDuration() < 0, c.endless) << c.file;
        system->setPosition(Vec2(384, 512));
        scene->addChild(system);
        // A burst runs one frame past its duration, so emission is over. The count equals
        // everything emitted only as long as no particle has died by then.
        host.advance(c.endless ? 2.0 : system->getDuration() + 1.0 / 60);
        if (c.endless) {
            EXPECT_TRUE(system->isActive()) << c.file;
            EXPECT_GT(system->getParticleCount(), 0u) << c.file;
        } else {
            EXPECT_FALSE(system->isActive()) << c.file;
            // Two particles of tolerance, as the emitted total is a rate times a duration and is
            // rounded at both ends.
            EXPECT_NEAR(double(system->getParticleCount()), double(c.burst), 2.0) << c.file;
        }
        system->removeFromParent();
    }
    FileUtils::getInstance().clearSearchPaths();
}

// A frame twice as large each way as the default, showing the design at one quarter, so the stored
// picture has more detail.
class ParticleGolden : public NodesTest {
protected:
    ParticleGolden() : NodesTest(Size(192, 256)) {}
};

TEST_F(ParticleGolden, SeededBurst) {
    // A soft disc, straight alpha as pictures come from files.
    RefPtr<Image> disc = Image::make(32, 32, nullptr, false);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Distance from the pixel's centre to the middle of the 32-pixel square. Alpha is full
            // up to 10 pixels out and falls to 0 at 16: a distance of 13 gives 0.5, stored as 127.
            // The clamp matters in the corners, where the distance of about 21.9 would give a
            // negative value that does not fit a uint8_t.
            float d = std::hypot(x + 0.5f - 16, y + 0.5f - 16);
            disc->setPixel(x, y, Color4B(255, 255, 255, uint8_t(255 * std::clamp((16 - d) / 6, 0.0f, 1.0f))));
        }
    Texture2D* texture = TextureCache::getInstance().addImage(disc.get(), "soft disc");
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({30, 50, 100, 255}));
    // 400 a second for 0.2 s makes 80, just the maximum. Lives run from 0.9 s upwards, so at the
    // time of the capture emission is over and no particle has died.
    ParticleConfig burst;
    burst.maxParticles = 80;
    burst.duration = 0.2f;
    burst.emissionRate = 400;
    burst.life = 1.2f;
    burst.lifeVariance = 0.3f;
    burst.angleVariance = 180;
    burst.speed = 300;
    burst.speedVariance = 100;
    burst.gravity = Vec2(0, -200);
    burst.startSize = 80;
    burst.startSizeVariance = 30;
    burst.endSize = 10;
    burst.startColor = Color4F(1, 0.9f, 0.5f, 1);
    burst.startColorVariance = Color4F(0, 0.1f, 0.3f, 0);
    // Alpha ends at 0, so particles fade out as they shrink and cool in colour, and the capture
    // shows them part of the way.
    burst.endColor = Color4F(0.6f, 0.8f, 1, 0);
    ParticleSystem* system = ParticleSystem::createWithConfig(burst, texture);
    // A fixed seed makes the burst repeat, without which no stored picture could match. It is set
    // before show draws the first frame.
    system->setRandomSeed(2024);
    system->setPosition(Vec2(384, 600));
    scene->addChild(system);
    show(scene);
    host.advance(0.5);
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "engine/nodes/golden/particle_burst.png"));
}
