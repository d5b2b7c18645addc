// The skeleton runtime, two figures. First, one frame's update of a 30-bone skeleton (a tree, every
// bone with rotate, translate and scale keys, most eased by Bézier curves), read from JSON text in
// our format and advanced as the node does it (the tracks, the pose from the keys, the world
// transforms), against a bare loop doing the same work in plain code: the same keys in plain arrays,
// each frame's values sampled from them (the same easing, through the runtime's own curves), the same
// 30 affine transforms composed in the same parent order. Both are checked to give the same world
// transforms before they are timed, also against values sampled beforehand by a solve of the easing
// of its own. The goal is against the composition alone from values sampled beforehand;
// the sampling loop, the same work as ours, is printed beside it. Second, 100 birds (a skeleton of the home
// scene's bird's size, nine bones and nine regions on one page) animated and drawn through Director::mainLoop
// with the GL frame drawer; the figure is the main thread's time per frame (the update and the draw
// submission, glFinish outside), against the 16.7 ms frame.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchmarks/BenchRatio.h"
#include "benchmarks/Spread.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "shell/common/EglContext.h"
#include "tests/support/TestHost.h"

using namespace engine;

namespace {

constexpr float DT = 1.0f / 60;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr double UPDATE_GOAL = 3.0;

// ---- The 30-bone skeleton, described here once: written out as JSON for the runtime and sampled
// by plain code for the bare loop.

constexpr int BONES = 30;
constexpr double LOOP_SECONDS = 2;
constexpr int LOOP_FRAMES = 120;  // LOOP_SECONDS at 60 frames a second

struct Ease {
    bool bezier;
    double cx1, cy1, cx2, cy2;
};
const Ease EASES[] = {
    {true, 0.25, 0, 0.75, 1}, {true, 0.42, 0, 0.58, 1}, {true, 0.1, 0.6, 0.3, 1}, {false, 0, 0, 1, 1}};

struct Key {
    double time;
    double values[2];
    int ease;  // into the next key, an index of EASES
};

struct BoneSpec {
    int parent;
    double x, y, rotation, scaleX, scaleY, shearX, shearY;
    std::vector<Key> rotate, translate, scale;
};

std::vector<BoneSpec> boneSpecs() {
    std::vector<BoneSpec> bones(BONES);
    for (int i = 0; i < BONES; ++i) {
        BoneSpec& b = bones[static_cast<size_t>(i)];
        b.parent = i == 0 ? -1 : (i - 1) / 2;
        b.x = i == 0 ? 0 : 18 + i % 3;
        b.y = i % 2 ? 4 : -4;
        b.rotation = i == 0 ? 0 : (i * 37) % 120 - 60;
        b.scaleX = 1 + 0.01 * (i % 5);
        b.scaleY = 1 - 0.01 * (i % 4);
        b.shearX = i % 4 == 0 ? 4 : 0;
        b.shearY = i % 6 == 0 ? -3 : 0;
        const double phase = 0.1 * i;
        b.rotate = {{0, {0, 0}, i % 4},
                    {0.5, {15 + phase, 0}, (i + 1) % 4},
                    {1.2, {-20 - phase, 0}, (i + 2) % 3},
                    {LOOP_SECONDS, {0, 0}, 0}};
        b.translate = {{0, {0, 0}, (i + 1) % 3}, {1, {3 + phase, -2}, i % 3}, {LOOP_SECONDS, {0, 0}, 0}};
        b.scale = {{0, {1, 1}, i % 3}, {0.8, {1.1, 0.95 - 0.01 * i}, (i + 2) % 4}, {LOOP_SECONDS, {1, 1}, 0}};
    }
    return bones;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

std::string keysJson(const std::vector<Key>& keys, const char* first, const char* second) {
    std::string out = "[";
    for (size_t k = 0; k < keys.size(); ++k) {
        const Key& key = keys[k];
        out += k ? ", " : "";
        out += "{\"time\": " + number(key.time) + ", \"" + first + "\": " + number(key.values[0]);
        if (second) out += std::string(", \"") + second + "\": " + number(key.values[1]);
        const Ease& e = EASES[key.ease];
        if (e.bezier && k + 1 < keys.size())
            out += ", \"curve\": [" + number(e.cx1) + ", " + number(e.cy1) + ", " + number(e.cx2) + ", " +
                   number(e.cy2) + "]";
        out += "}";
    }
    return out + "]";
}

std::string skeletonJson(const std::vector<BoneSpec>& bones) {
    std::string out = "{\"bones\": [";
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneSpec& b = bones[i];
        out += i ? ",\n" : "\n";
        out += "{\"name\": \"b" + std::to_string(i) + "\"";
        if (b.parent >= 0) out += ", \"parent\": \"b" + std::to_string(b.parent) + "\"";
        out += ", \"length\": 20, \"x\": " + number(b.x) + ", \"y\": " + number(b.y) +
               ", \"rotation\": " + number(b.rotation) + ", \"scaleX\": " + number(b.scaleX) +
               ", \"scaleY\": " + number(b.scaleY) + ", \"shearX\": " + number(b.shearX) +
               ", \"shearY\": " + number(b.shearY) + "}";
    }
    out += "],\n\"animations\": {\"wave\": {\"bones\": {";
    for (size_t i = 0; i < bones.size(); ++i) {
        const BoneSpec& b = bones[i];
        out += i ? ",\n" : "\n";
        out += "\"b" + std::to_string(i) + "\": {\"rotate\": " + keysJson(b.rotate, "angle", nullptr) +
               ", \"translate\": " + keysJson(b.translate, "x", "y") +
               ", \"scale\": " + keysJson(b.scale, "x", "y") + "}";
    }
    return out + "}}}}";
}

// The share of the change at share `t` of the time: the curve's y where its x is t, x found by
// Newton steps kept inside a halving bracket, to float precision. Independent of the runtime's curves,
// it samples the values the composing loop starts from, so that checking the world transforms checks
// the runtime's easing too.
float ease(bool bezier, const float c[4], float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (!bezier) return t;
    const float p = 3 * c[0], q = 3 * (c[2] - c[0]) - p, r = 1 - p - q;
    float low = 0, high = 1, s = t;
    for (int i = 0; i < 32; ++i) {
        const float f = ((r * s + q) * s + p) * s - t;
        if (f == 0) break;
        (f < 0 ? low : high) = s;
        const float slope = (3 * r * s + 2 * q) * s + p;
        float next = slope > 0 ? s - f / slope : low;
        if (!(next > low && next < high)) next = (low + high) * 0.5f;
        const bool done = std::fabs(next - s) <= 0x1p-25f || high - low <= 0x1p-24f;
        s = next;
        if (done) break;
    }
    const float py = 3 * c[1], qy = 3 * (c[3] - c[1]) - py, ry = 1 - py - qy;
    return ((ry * s + qy) * s + py) * s;
}

double ease(const Ease& e, double t) {
    const float c[4] = {float(e.cx1), float(e.cy1), float(e.cx2), float(e.cy2)};
    return ease(e.bezier, c, float(t));
}

void sample(const std::vector<Key>& keys, double time, double out[2]) {
    size_t next = 0;
    while (next < keys.size() && keys[next].time <= time) ++next;
    if (next == keys.size()) {
        out[0] = keys.back().values[0];
        out[1] = keys.back().values[1];
        return;
    }
    const Key& from = keys[next - 1];
    const Key& to = keys[next];
    const double share = ease(EASES[from.ease], (time - from.time) / (to.time - from.time));
    for (int i = 0; i < 2; ++i) out[i] = from.values[i] + (to.values[i] - from.values[i]) * share;
}

// ---- The bare loop's data: every frame's local values, and the world transforms it composes.

struct Local {
    float x, y, rotation, scaleX, scaleY;
};
struct World {
    float a, b, c, d, x, y;
};

struct BareSkeleton {
    std::vector<int> parent;
    std::vector<float> shearX, shearY;
    std::vector<Local> frames;  // LOOP_FRAMES × BONES: the pose after each frame of the loop
    std::vector<World> world;
};

BareSkeleton bareSkeleton(const std::vector<BoneSpec>& bones) {
    BareSkeleton s;
    for (const BoneSpec& b : bones) {
        s.parent.push_back(b.parent);
        s.shearX.push_back(static_cast<float>(b.shearX));
        s.shearY.push_back(static_cast<float>(b.shearY));
    }
    for (int f = 1; f <= LOOP_FRAMES; ++f) {
        const double time = std::fmod(f * double(DT), LOOP_SECONDS);
        for (const BoneSpec& b : bones) {
            double r[2], t[2], sc[2];
            sample(b.rotate, time, r);
            sample(b.translate, time, t);
            sample(b.scale, time, sc);
            s.frames.push_back({static_cast<float>(b.x + t[0]), static_cast<float>(b.y + t[1]),
                                static_cast<float>(b.rotation + r[0]), static_cast<float>(b.scaleX * sc[0]),
                                static_cast<float>(b.scaleY * sc[1])});
        }
    }
    s.world.resize(bones.size());
    return s;
}

/// One frame of the bare loop: bone i's world transform from its parent's, parents first.
void compose(BareSkeleton& s, int frame) {
    constexpr float RAD = 3.14159265358979f / 180;
    const Local* local = &s.frames[static_cast<size_t>(frame) * BONES];
    for (size_t i = 0; i < BONES; ++i) {
        const Local& l = local[i];
        const float rx = (l.rotation + s.shearX[i]) * RAD, ry = (l.rotation + 90 + s.shearY[i]) * RAD;
        const float la = std::cos(rx) * l.scaleX, lb = std::cos(ry) * l.scaleY;
        const float lc = std::sin(rx) * l.scaleX, ld = std::sin(ry) * l.scaleY;
        World& w = s.world[i];
        if (s.parent[i] < 0) {
            w = {la, lb, lc, ld, l.x, l.y};
            continue;
        }
        const World& p = s.world[static_cast<size_t>(s.parent[i])];
        w = {p.a * la + p.b * lc, p.a * lb + p.b * ld,         p.c * la + p.d * lc,
             p.c * lb + p.d * ld, p.a * l.x + p.b * l.y + p.x, p.c * l.x + p.d * l.y + p.y};
    }
}

/// The same keys in plain arrays, sampled every frame: what the runtime's update must do at least.
struct PlainKey {
    float time, v0, v1;
    Curve curve;
};
struct PlainBone {
    int parent;
    float x, y, rotation, scaleX, scaleY, shearX, shearY;
    std::vector<PlainKey> rotate, translate, scale;
};
struct SamplingSkeleton {
    std::vector<PlainBone> bones;
    std::vector<World> world;
    float time = 0;
};

SamplingSkeleton samplingSkeleton(const std::vector<BoneSpec>& bones) {
    auto plain = [](const std::vector<Key>& keys) {
        std::vector<PlainKey> out;
        for (const Key& k : keys) {
            const Ease& e = EASES[k.ease];
            out.push_back({float(k.time), float(k.values[0]), float(k.values[1]),
                           e.bezier
                               ? Curve(Curve::Bezier, float(e.cx1), float(e.cy1), float(e.cx2), float(e.cy2))
                               : Curve()});
        }
        return out;
    };
    SamplingSkeleton s;
    for (const BoneSpec& b : bones)
        s.bones.push_back({b.parent, float(b.x), float(b.y), float(b.rotation), float(b.scaleX),
                           float(b.scaleY), float(b.shearX), float(b.shearY), plain(b.rotate),
                           plain(b.translate), plain(b.scale)});
    s.world.resize(bones.size());
    return s;
}

void samplePlain(const std::vector<PlainKey>& keys, float time, float& v0, float& v1) {
    size_t next = 1;
    while (next < keys.size() && keys[next].time <= time) ++next;
    if (next == keys.size()) {
        v0 = keys.back().v0;
        v1 = keys.back().v1;
        return;
    }
    const PlainKey& a = keys[next - 1];
    const PlainKey& b = keys[next];
    const float share = a.curve.apply((time - a.time) / (b.time - a.time));
    v0 = a.v0 + (b.v0 - a.v0) * share;
    v1 = a.v1 + (b.v1 - a.v1) * share;
}

/// One frame of the sampling loop: the clock, each bone's values from its keys, its world transform.
void sampleAndCompose(SamplingSkeleton& s) {
    constexpr float RAD = 3.14159265358979f / 180;
    s.time += DT;
    const float time = std::fmod(s.time, float(LOOP_SECONDS));
    for (size_t i = 0; i < s.bones.size(); ++i) {
        const PlainBone& bone = s.bones[i];
        float angle, unused, tx, ty, sx, sy;
        samplePlain(bone.rotate, time, angle, unused);
        samplePlain(bone.translate, time, tx, ty);
        samplePlain(bone.scale, time, sx, sy);
        const float rotation = bone.rotation + angle, x = bone.x + tx, y = bone.y + ty;
        const float scaleX = bone.scaleX * sx, scaleY = bone.scaleY * sy;
        const float rx = (rotation + bone.shearX) * RAD, ry = (rotation + 90 + bone.shearY) * RAD;
        const float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
        const float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
        World& w = s.world[i];
        if (bone.parent < 0) {
            w = {la, lb, lc, ld, x, y};
            continue;
        }
        const World& p = s.world[static_cast<size_t>(bone.parent)];
        w = {p.a * la + p.b * lc, p.a * lb + p.b * ld,     p.c * la + p.d * lc,
             p.c * lb + p.d * ld, p.a * x + p.b * y + p.x, p.c * x + p.d * y + p.y};
    }
}

Texture2D* blankPage(const std::string&) {
    static Texture2D* s_page = new Texture2D();
    return s_page;
}

/// The runtime's node for the skeleton, playing its loop; null (with a message) when it cannot be read.
RefPtr<SkeletonAnimation> runtimeSkeleton(const std::vector<BoneSpec>& bones) {
    AtlasTextureLoader previous = SkeletonAtlas::setTextureLoader(blankPage);
    RefPtr<SkeletonAtlas> atlas(SkeletonAtlas::createWithText("\npage.png\nunused\n  size: 1, 1\n", ""));
    SkeletonAtlas::setTextureLoader(previous);
    RefPtr<SkeletonData> data = SkeletonJson::loadText(skeletonJson(bones), atlas.get(), 1, "bench");
    if (!data) return nullptr;
    RefPtr<SkeletonAnimation> node(SkeletonAnimation::createWithData(data.get()));
    if (!node || !node->setAnimation(0, "wave", true)) return nullptr;
    AutoreleasePool::getInstance().drain();
    return node;
}

double difference(const std::vector<Bone>& runtime, const std::vector<World>& bare) {
    double worst = 0;
    for (size_t i = 0; i < BONES; ++i) {
        const Bone& r = runtime[i];
        const World& w = bare[i];
        const float pairs[][2] = {{r.a, w.a}, {r.b, w.b},      {r.c, w.c},
                                  {r.d, w.d}, {r.worldX, w.x}, {r.worldY, w.y}};
        for (const auto& p : pairs)
            worst = std::max(worst, double(std::fabs(p[0] - p[1])) / (1 + std::fabs(p[1])));
    }
    return worst;
}

/// All three ways for two loops, frame by frame: the same world transforms within float rounding.
bool sameWork(const std::vector<BoneSpec>& bones) {
    RefPtr<SkeletonAnimation> node = runtimeSkeleton(bones);
    if (!node) {
        std::printf("30-bone skeleton: not read\n");
        return false;
    }
    BareSkeleton bare = bareSkeleton(bones);
    SamplingSkeleton sampling = samplingSkeleton(bones);
    double worstSampling = 0, worstComposing = 0;
    for (int f = 0; f < 2 * LOOP_FRAMES; ++f) {
        node->update(DT);
        sampleAndCompose(sampling);
        compose(bare, f % LOOP_FRAMES);
        worstSampling = std::max(worstSampling, difference(node->getSkeleton().getBones(), sampling.world));
        worstComposing = std::max(worstComposing, difference(node->getSkeleton().getBones(), bare.world));
    }
    std::printf(
        "30-bone skeleton: largest difference of the runtime's world transforms over two loops from the "
        "sampling loop's %.2g, from the composing loop's %.2g (relative; goal < 1e-3)\n",
        worstSampling, worstComposing);
    return worstSampling < 1e-3 && worstComposing < 1e-3;
}

void BM_SkeletonUpdate(benchmark::State& state) {
    RefPtr<SkeletonAnimation> node = runtimeSkeleton(boneSpecs());
    if (!node) {
        state.SkipWithError("the skeleton was not read");
        return;
    }
    for (auto _ : state) {
        node->update(DT);
        benchmark::DoNotOptimize(node->getSkeleton().getBones().back().worldX);
    }
    state.SetItemsProcessed(state.iterations() * BONES);
}

void BM_BareSamplingLoop(benchmark::State& state) {
    SamplingSkeleton s = samplingSkeleton(boneSpecs());
    for (auto _ : state) {
        sampleAndCompose(s);
        benchmark::DoNotOptimize(s.world.back().x);
    }
    state.SetItemsProcessed(state.iterations() * BONES);
}

void BM_BareComposingLoop(benchmark::State& state) {
    BareSkeleton bare = bareSkeleton(boneSpecs());
    int frame = 0;
    for (auto _ : state) {
        compose(bare, frame);
        frame = frame + 1 == LOOP_FRAMES ? 0 : frame + 1;
        benchmark::DoNotOptimize(bare.world.back().x);
    }
    state.SetItemsProcessed(state.iterations() * BONES);
}

// ---- 100 birds.

constexpr int BIRDS = 100;
constexpr int W = 768, H = 1024;

struct Region {
    const char* name;
    int x, y, w, h;
    Color4B colour;
};
// One 128 × 128 page, in the bird's colours.
const Region REGIONS[] = {
    {"body", 0, 0, 80, 56, {90, 140, 210, 255}},   {"head", 80, 0, 40, 40, {100, 150, 220, 255}},
    {"beak", 80, 40, 16, 10, {250, 180, 40, 255}}, {"eye", 100, 40, 8, 8, {20, 20, 30, 255}},
    {"wing", 0, 56, 50, 30, {60, 100, 180, 255}},  {"tail", 50, 56, 30, 20, {70, 110, 190, 255}},
    {"leg", 80, 56, 6, 20, {240, 150, 30, 255}},
};

const char* const BIRD_JSON = R"({
  "skeleton": {"width": 120, "height": 80},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 30},
    {"name": "head", "parent": "body", "x": 38, "y": 20, "rotation": 10},
    {"name": "beak", "parent": "head", "x": 22, "y": -2},
    {"name": "eye", "parent": "head", "x": 6, "y": 6},
    {"name": "wingBack", "parent": "body", "x": -4, "y": 12, "rotation": 20},
    {"name": "wingFront", "parent": "body", "x": 2, "y": 8, "rotation": 15},
    {"name": "tail", "parent": "body", "x": -40, "y": 4, "rotation": 160},
    {"name": "legs", "parent": "root", "y": 4}
  ],
  "slots": [
    {"name": "wingBack", "bone": "wingBack", "attachment": "wing", "color": "c0c0c0ff"},
    {"name": "tail", "bone": "tail", "attachment": "tail"},
    {"name": "legBack", "bone": "legs", "attachment": "leg"},
    {"name": "legFront", "bone": "legs", "attachment": "leg2"},
    {"name": "body", "bone": "body", "attachment": "body"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "beak", "bone": "beak", "attachment": "beak"},
    {"name": "eye", "bone": "eye", "attachment": "eye"},
    {"name": "wingFront", "bone": "wingFront", "attachment": "wing"}
  ],
  "skins": {"default": {
    "wingBack": {"wing": {"x": -18, "y": 6, "rotation": 0}},
    "tail": {"tail": {"x": 12}},
    "legBack": {"leg": {"x": -8, "y": 6}},
    "legFront": {"leg2": {"path": "leg", "x": 8, "y": 6}},
    "body": {"body": {}},
    "head": {"head": {}},
    "beak": {"beak": {}},
    "eye": {"eye": {}},
    "wingFront": {"wing": {"x": -18, "y": 6}}
  }},
  "animations": {"idle": {
    "bones": {
      "body": {"translate": [{"time": 0, "curve": [0.42, 0, 0.58, 1]}, {"time": 0.5, "y": 4, "curve": [0.42, 0, 0.58, 1]}, {"time": 1}],
               "scale": [{"time": 0}, {"time": 0.5, "x": 1.03, "y": 0.97}, {"time": 1}]},
      "head": {"rotate": [{"time": 0, "curve": [0.25, 0, 0.75, 1]}, {"time": 0.4, "angle": -12}, {"time": 1}]},
      "wingBack": {"rotate": [{"time": 0, "curve": [0.3, 0, 0.7, 1]}, {"time": 0.25, "angle": 40, "curve": [0.3, 0, 0.7, 1]}, {"time": 0.5}, {"time": 0.75, "angle": 40}, {"time": 1}]},
      "wingFront": {"rotate": [{"time": 0, "curve": [0.3, 0, 0.7, 1]}, {"time": 0.25, "angle": 45, "curve": [0.3, 0, 0.7, 1]}, {"time": 0.5}, {"time": 0.75, "angle": 45}, {"time": 1}]},
      "tail": {"rotate": [{"time": 0}, {"time": 0.5, "angle": -10}, {"time": 1}]},
      "eye": {"scale": [{"time": 0, "curve": "stepped"}, {"time": 0.8, "y": 0.1, "curve": "stepped"}, {"time": 0.9}]}
    },
    "slots": {"beak": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.5, "color": "ffe0c0ff"}, {"time": 1, "color": "ffffffff"}]}}
  }}
})";

std::string birdAtlas() {
    std::string text = "\nbird.png\nsize: 128, 128\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    for (const Region& r : REGIONS)
        text += std::string(r.name) + "\n  rotate: false\n  xy: " + std::to_string(r.x) + ", " +
                std::to_string(r.y) + "\n  size: " + std::to_string(r.w) + ", " + std::to_string(r.h) +
                "\n  orig: " + std::to_string(r.w) + ", " + std::to_string(r.h) +
                "\n  offset: 0, 0\n  index: -1\n";
    return text;
}

RefPtr<Image> birdPage() {
    RefPtr<Image> page = Image::make(128, 128, nullptr, false);
    for (const Region& r : REGIONS)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) page->setPixel(x, y, r.colour);
    return page;
}

Texture2D* cachedPage(const std::string& path) { return TextureCache::getInstance().textureForKey(path); }

class Flock {
public:
    Flock() : m_host(Size(W, H)) {}
    ~Flock() {
        m_host.director().setFrameDrawer(nullptr);
        TextureCache::getInstance().removeAllTextures();
    }

    bool open() {
        if (!m_context.create(W, H)) return false;
        m_host.director().setFrameDrawer(&m_drawer);
        TextureCache::getInstance().addImage(birdPage().get(), "bird.png");
        AtlasTextureLoader previous = SkeletonAtlas::setTextureLoader(cachedPage);
        SkeletonAtlas* atlas = SkeletonAtlas::createWithText(birdAtlas(), "");
        SkeletonAtlas::setTextureLoader(previous);
        SkeletonData* data = atlas ? SkeletonJson::readText(BIRD_JSON, atlas, 1, "bird") : nullptr;
        if (!data) return false;
        m_scene = RefPtr<Scene>(Scene::create());
        for (int i = 0; i < BIRDS; ++i) {
            SkeletonAnimation* bird = SkeletonAnimation::createWithData(data);
            bird->setPosition(Vec2(60 + float(i % 10) * 72, 60 + float(i / 10) * 96));
            bird->setScaleX(i % 3 == 0 ? -1.0f : 1.0f);
            if (!bird->setAnimation(0, "idle", true)) return false;
            bird->getState().update(0.013f * float(i));  // each bird at its own point of the loop
            m_scene->addChild(bird);
            if (!m_first) m_first = bird;
        }
        m_host.director().runWithScene(m_scene.get());
        return true;
    }

    /// Main-thread milliseconds of each of `count` frames, and the draw calls of the last.
    std::vector<double> frames(int count) {
        std::vector<double> out;
        for (int i = 0; i < count; ++i) {
            m_host.clock().advance(testing_host::TestHost::FRAME);
            auto start = std::chrono::steady_clock::now();
            m_host.director().mainLoop();
            auto submitted = std::chrono::steady_clock::now();
            glFinish();
            out.push_back(std::chrono::duration<double, std::milli>(submitted - start).count());
        }
        return out;
    }
    unsigned drawCalls() const { return m_drawer.getLastDrawCalls(); }
    Rect firstBirdBox() const { return m_first->getSkeletonBoundingBox(); }

private:
    testing_host::TestHost m_host;
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RefPtr<Scene> m_scene;
    SkeletonAnimation* m_first = nullptr;
};

bool flock() {
    Flock flock;
    if (!flock.open()) {
        std::printf("100 birds: no headless GL context or the bird was not read\n");
        return false;
    }
    flock.frames(60);  // warm-up
    const std::vector<double> frames = flock.frames(600);
    const bench::Spread s = bench::spread(frames);
    const Rect box = flock.firstBirdBox();
    std::printf(
        "100 birds (%.0f x %.0f points each) animated and drawn, %zu frames, %u draw calls a frame: main "
        "thread mean %.3f ms, median %.3f, p99 %.3f, max %.3f\n",
        box.size.width, box.size.height, frames.size(), flock.drawCalls(), s.mean, s.median, s.p99, s.max);
    const bool ok = s.mean <= BUDGET_MS;
    std::printf("100 birds: %.1f %% of the %.1f ms frame (goal at most 100 %%) %s\n",
                s.mean / BUDGET_MS * 100, BUDGET_MS, ok ? "ok" : "MISSED");
    return ok;
}

}  // namespace

BENCHMARK(BM_SkeletonUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareSamplingLoop)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_BareComposingLoop)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const bool same = sameWork(boneSpecs());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Judged on wall time; CPU time is printed beside it, as on a crowded machine wall time counts
    // the waits for a processor.
    // The goal is against the composition from values sampled beforehand; the loop that samples the
    // same keys itself (the same work as ours) is printed beside it.
    const bool update = bench::compare(
        "30-bone skeleton update against composing the same transforms from sampled values",
        reporter.timing("BM_SkeletonUpdate"), reporter.timing("BM_BareComposingLoop"), UPDATE_GOAL);
    const bench::Timing ours = reporter.timing("BM_SkeletonUpdate"),
                        sampling = reporter.timing("BM_BareSamplingLoop");
    if (ours.valid() && sampling.valid())
        std::printf(
            "30-bone skeleton update against a bare loop sampling the same keys too (same work): %s; ratio "
            "%.2f\n",
            bench::describe(sampling).c_str(), ours.wall / sampling.wall);
    const bool birds = flock();
    return same && update && birds ? 0 : 1;
}
