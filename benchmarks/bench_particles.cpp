// A frame of a ParticleSystem of 20,000 particles against a bare loop over the same particles kept as
// plain arrays (the same arithmetic and the same vertices, without the node, its settings or its random
// generator). Two figures: the step alone (motion, colour, size and spin over life, deaths and births,
// the four vertices of every particle), and the whole frame: the step, the quads handed to the
// renderer and drawn (ours through the frame drawer; the bare loop's in one buffer upload and one draw
// call, the same texture and blend), glFinish inside the time. On Mesa's software renderer at
// 768 x 1024; CPU time is the whole process's, the driver's threads included.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "benchmarks/BareGl.h"
#include "benchmarks/BenchRatio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int PARTICLES = 20000;
constexpr float DT = 1.0f / 60;
constexpr float LIFE = 4;
constexpr int W = 768, H = 1024;
// Where the particles are born: the top middle of the frame, falling from there.
constexpr float EMITTER_X = W / 2.0f, EMITTER_Y = H - 40.0f;
constexpr int FLAKE = 16;

/// A soft white flake, straight alpha.
RefPtr<Image> flake() {
    RefPtr<Image> image = Image::make(FLAKE, FLAKE, nullptr, false);
    const float r = FLAKE / 2.0f;
    for (int y = 0; y < FLAKE; ++y)
        for (int x = 0; x < FLAKE; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            image->setPixel(x, y, Color4B(255, 255, 255, uint8_t(255 * std::clamp(1 - d / r, 0.0f, 1.0f))));
        }
    return image;
}

/// The headless frame with the design area on it one point a pixel, and the flake's texture, made on
/// first use by the frame benchmarks.
class World {
public:
    World() {
        if (!m_context.create(W, H)) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
        auto view = std::make_unique<GLView>();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H);
        Director::getInstance().setOpenGLView(std::move(view));
        m_flake = Texture2D::createWithImage(flake().get());
    }
    Texture2D* flakeTexture() { return m_flake.get(); }
    GLFrameDrawer& drawer() { return m_drawer; }

private:
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RefPtr<Texture2D> m_flake;
};

World& world() {
    static World* s_world = new World();
    return *s_world;
}

ParticleConfig config(bool spin) {
    ParticleConfig c;
    c.maxParticles = PARTICLES;
    c.life = LIFE;
    c.lifeVariance = 1;
    c.angle = 270;
    c.angleVariance = 30;
    c.speed = 80;
    c.speedVariance = 20;
    c.gravity = Vec2(0, -10);
    c.sourcePositionVariance = Vec2(450, 20);
    c.startSize = 14;
    c.startSizeVariance = 6;
    c.endSize = 10;
    c.startColor = Color4F(1, 1, 1, 0.9f);
    c.endColor = Color4F(1, 1, 1, 0.5f);
    if (spin) {
        c.startSpinVariance = 180;
        c.endSpinVariance = 180;
    }
    return c;
}

void runSystem(benchmark::State& state, bool spin, bool draw) {
    Texture2D* texture = draw ? world().flakeTexture() : nullptr;
    RefPtr<Scene> scene = draw ? Scene::create() : nullptr;
    ParticleSystem* system = ParticleSystem::createWithConfig(config(spin), texture);
    system->retain();
    system->setPosition(Vec2(EMITTER_X, EMITTER_Y));
    if (scene) scene->addChild(system);
    AutoreleasePool::getInstance().drain();
    // Until births and deaths balance.
    for (int i = 0; i < int(3 * LIFE / DT); ++i) system->update(DT);
    for (auto _ : state) {
        system->update(DT);
        if (scene) {
            world().drawer().drawFrame(scene.get());
            glFinish();
        }
        benchmark::DoNotOptimize(system->getQuads());
        benchmark::ClobberMemory();
    }
    if (scene) system->removeFromParent();
    state.counters["particles"] = double(system->getParticleCount());
    state.counters["per_particle"] =
        benchmark::Counter(double(system->getParticleCount()) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    system->release();
}

/// The same particles as plain arrays, each field in its own array.
struct BareParticles {
    std::vector<float> x, y, vx, vy, r, g, b, a, dr, dg, db, da, size, dsize, rot, drot, life;
    std::vector<Quad> quads;
    uint32_t random = 12345;

    float random11() {
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        return float(random >> 8) * (2.0f / 16777216.0f) - 1;
    }

    explicit BareParticles(bool spin) : spinning(spin) {
        for (auto* v :
             {&x, &y, &vx, &vy, &r, &g, &b, &a, &dr, &dg, &db, &da, &size, &dsize, &rot, &drot, &life})
            v->resize(PARTICLES);
        quads.resize(PARTICLES);
        for (Quad& q : quads) {
            q.bl.texCoords = Vec2(0, 1);
            q.br.texCoords = Vec2(1, 1);
            q.tl.texCoords = Vec2(0, 0);
            q.tr.texCoords = Vec2(1, 0);
        }
        for (int i = 0; i < PARTICLES; ++i) {
            respawn(i);
            life[size_t(i)] *= float(i) / PARTICLES;  // ages spread as in a running system
        }
    }

    void respawn(int k) {
        auto i = size_t(k);
        float l = LIFE + random11();
        float angle = (270 + 30 * random11()) * 3.14159265f / 180;
        float speed = 80 + 20 * random11();
        x[i] = EMITTER_X + 450 * random11();
        y[i] = EMITTER_Y + 20 * random11();
        vx[i] = std::cos(angle) * speed;
        vy[i] = std::sin(angle) * speed;
        r[i] = g[i] = b[i] = 1;
        a[i] = 0.9f;
        dr[i] = dg[i] = db[i] = 0;
        da[i] = -0.4f / l;
        size[i] = 14 + 6 * random11();
        dsize[i] = (10 - size[i]) / l;
        rot[i] = spinning ? 180 * random11() : 0;
        drot[i] = spinning ? (180 * random11() - rot[i]) / l : 0;
        life[i] = l;
    }

    bool spinning;
};

inline float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline uint8_t toByte(float v) { return uint8_t((v < 0 ? 0 : (v > 255 ? 255 : v)) + 0.5f); }

inline void sinCos(float radians, float& s, float& c) {
    constexpr float PI = 3.14159265358979f;
    // Nearest whole turn by the float trick (|turns| < 2^22), then a reflection into [-π/2, π/2]; no
    // branches, since spins point every way and a mispredicted branch costs more than the polynomial.
    float turns = radians * (1 / (2 * PI));
    turns -= (turns + 12582912.0f) - 12582912.0f;
    float x = turns * (2 * PI);  // [-π, π]
    bool reflect = std::fabs(x) > PI / 2;
    x = reflect ? std::copysign(PI, x) - x : x;
    float sign = reflect ? -1.0f : 1.0f;
    float x2 = x * x;
    s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 +
                                                            x2 * (1.0f / 362880 - x2 * (1.0f / 39916800))))));
    c = sign * (1 + x2 * (-0.5f + x2 * (1.0f / 24 +
                                        x2 * (-1.0f / 720 + x2 * (1.0f / 40320 - x2 * (1.0f / 3628800))))));
}

/// One frame's step of the bare particles: motion, colour and size over life, deaths and births, and
/// the four corners of each particle with its colour premultiplied, as ours draws them.
void stepBare(BareParticles& p) {
    const float gx = 0, gy = -10;
    for (int k = 0; k < PARTICLES; ++k) {
        auto i = size_t(k);
        p.life[i] -= DT;
        if (p.life[i] <= 0) p.respawn(k);
        p.vx[i] += gx * DT;
        p.vy[i] += gy * DT;
        p.x[i] += p.vx[i] * DT;
        p.y[i] += p.vy[i] * DT;
        p.r[i] += p.dr[i] * DT;
        p.g[i] += p.dg[i] * DT;
        p.b[i] += p.db[i] * DT;
        p.a[i] += p.da[i] * DT;
        p.size[i] = std::max(0.0f, p.size[i] + p.dsize[i] * DT);
        p.rot[i] += p.drot[i] * DT;
        Quad& q = p.quads[i];
        const float a = clamp01(p.a[i]);
        Color4B color(toByte(clamp01(p.r[i]) * a * 255), toByte(clamp01(p.g[i]) * a * 255),
                      toByte(clamp01(p.b[i]) * a * 255), toByte(a * 255));
        q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
        float h = p.size[i] * 0.5f, cx = p.x[i], cy = p.y[i];
        if (p.rot[i] == 0) {
            q.bl.position = Vec2(cx - h, cy - h);
            q.br.position = Vec2(cx + h, cy - h);
            q.tl.position = Vec2(cx - h, cy + h);
            q.tr.position = Vec2(cx + h, cy + h);
        } else {
            float s, c;
            sinCos(-p.rot[i] * (3.14159265f / 180), s, c);
            float hc = h * c, hs = h * s;
            q.bl.position = Vec2(cx - hc + hs, cy - hs - hc);
            q.br.position = Vec2(cx + hc + hs, cy + hs - hc);
            q.tl.position = Vec2(cx - hc - hs, cy - hs + hc);
            q.tr.position = Vec2(cx + hc - hs, cy + hs + hc);
        }
    }
}

void runBare(benchmark::State& state, bool spin, bool draw) {
    static_assert(sizeof(Quad) == 4 * sizeof(bench::BareVertex), "a quad is four bare corners");
    BareParticles p(spin);
    std::unique_ptr<bench::BareQuads> quads;
    GLuint texture = 0;
    if (draw) {
        texture = world().flakeTexture()->getName();
        quads = std::make_unique<bench::BareQuads>();
        if (!quads->init()) state.SkipWithError("no bare GL program");
        quads->setPixelView(W, H);
    }
    for (auto _ : state) {
        if (quads) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        }
        stepBare(p);
        if (quads) {
            quads->draw(p.quads.data(), p.quads.size(), texture, true);
            glFinish();
        }
        benchmark::DoNotOptimize(p.quads.data());
        benchmark::ClobberMemory();
    }
    if (quads) {
        quads.reset();
        Renderer::getInstance().getStateCache().invalidate();
    }
    state.counters["particles"] = PARTICLES;
    state.counters["per_particle"] =
        benchmark::Counter(double(PARTICLES) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ParticleSystemStep(benchmark::State& state) { runSystem(state, false, false); }
void BM_BareParticleLoop(benchmark::State& state) { runBare(state, false, false); }
void BM_ParticleSystemStepSpinning(benchmark::State& state) { runSystem(state, true, false); }
void BM_BareParticleLoopSpinning(benchmark::State& state) { runBare(state, true, false); }
void BM_ParticleSystemFrame(benchmark::State& state) { runSystem(state, false, true); }
void BM_BareParticleFrame(benchmark::State& state) { runBare(state, false, true); }
void BM_ParticleSystemFrameSpinning(benchmark::State& state) { runSystem(state, true, true); }
void BM_BareParticleFrameSpinning(benchmark::State& state) { runBare(state, true, true); }

}  // namespace

#define PARTICLE_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMicrosecond)->Repetitions(7)->ReportAggregatesOnly(true)->UseRealTime()

PARTICLE_BENCHMARK(BM_ParticleSystemStep);
PARTICLE_BENCHMARK(BM_BareParticleLoop);
PARTICLE_BENCHMARK(BM_ParticleSystemStepSpinning);
PARTICLE_BENCHMARK(BM_BareParticleLoopSpinning);
PARTICLE_BENCHMARK(BM_ParticleSystemFrame)->MeasureProcessCPUTime();
PARTICLE_BENCHMARK(BM_BareParticleFrame)->MeasureProcessCPUTime();
PARTICLE_BENCHMARK(BM_ParticleSystemFrameSpinning)->MeasureProcessCPUTime();
PARTICLE_BENCHMARK(BM_BareParticleFrameSpinning)->MeasureProcessCPUTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double goal = 2.0;
    bool ok = bench::compare("particle step (update + vertices), 20,000 particles",
                             reporter.timing("BM_ParticleSystemStep"), reporter.timing("BM_BareParticleLoop"),
                             goal);
    ok = bench::compare("  the same, spinning", reporter.timing("BM_ParticleSystemStepSpinning"),
                        reporter.timing("BM_BareParticleLoopSpinning"), goal) &&
         ok;
    ok = bench::compare("particle frame (update + draw + glFinish), 20,000 particles",
                        reporter.timing("BM_ParticleSystemFrame"), reporter.timing("BM_BareParticleFrame"),
                        goal) &&
         ok;
    ok = bench::compare("  the same, spinning", reporter.timing("BM_ParticleSystemFrameSpinning"),
                        reporter.timing("BM_BareParticleFrameSpinning"), goal) &&
         ok;
    return ok ? 0 : 1;
}
