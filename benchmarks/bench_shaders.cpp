// 2,000 shader sprites against 2,000 plain sprites of the same picture, in the same scene graph and
// context: whole frames (moving every sprite on the CPU, drawing, glFinish) at 768 x 1024 on Mesa's
// software renderer. Every mode is measured; the goal is on the costliest. Modes and the plain run take
// turns over the rounds, and each figure is the median of its rounds.
#include <GLES2/gl2.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchRatio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "framework/nodes/ZKSpriteShader.h"
#include "framework/nodes/ZKSpriteShaderColorHSL.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int W = 768, H = 1024, SIZE = 48;
constexpr size_t SPRITES = 2000;
// Each call of Bench::frame draws 18 frames and keeps the last 15; each mode gets one such call
// per round.
constexpr int WARMUP = 3, FRAMES = 15, ROUNDS = 3;
constexpr double GOAL = 2.0;

// Lower left corner of a sprite and its step per frame, at most 2 points either way on each axis.
struct Mover {
    float x, y, vx, vy;
};

// Restarts from the same seed on each call, so every mode moves its sprites along the same paths
// and covers the same pixels.
std::vector<Mover> makeMovers() {
    unsigned state = 2024;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly, so the result stays below 1.
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Mover> movers(SPRITES);
    for (Mover& m : movers)
        m = {next() * (W - SIZE), next() * (H - SIZE), (next() - 0.5f) * 4, (next() - 0.5f) * 4};
    return movers;
}

/// A disc shaded from one hue to another, straight alpha: every pixel goes through the colour maths.
RefPtr<Image> picture(bool mask) {
    RefPtr<Image> image = Image::make(SIZE, SIZE, nullptr, false);
    const float r = SIZE / 2.0f;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // Distances are taken from pixel centres. Alpha is 1 up to 23 pixels from the middle
            // and falls to 0 at 24: pixel (47, 23) lies about 23.5 away and gets about 0.49, a
            // smooth rim.
            float a = std::clamp(r - std::hypot(x + 0.5f - r, y + 0.5f - r), 0.0f, 1.0f);
            // Integer steps from 0 to 249, since 255 * 47 / 48 is 249.
            auto u = uint8_t(255 * x / SIZE), v = uint8_t(255 * y / SIZE);
            // The mask is opaque and swaps the two ramps, so its colours change along the other
            // axis than the picture's.
            image->setPixel(x, y, mask ? Color4B(v, 80, u, 255) : Color4B(u, v, 200, uint8_t(255 * a)));
        }
    return image;
}

// Counts the time of all threads in the process, so work done on rendering threads is included and
// the figure can exceed the wall time.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Takes its own copy because it sorts. The list must not be empty; an even count gives the upper
// of the two middle values.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mode {
    const char* name;
    // frame calls this once per sprite without testing it, so each entry in main supplies a
    // function, the plain one too. The sprite comes back autoreleased.
    std::function<Sprite*()> make;  // null: plain sprites
};

class Bench {
public:
    // The context has to exist before the textures are made, since they are created through GL.
    bool open() {
        if (!m_context.create(W, H)) return false;
        auto view = std::make_unique<GLView>();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H);
        Director::getInstance().setOpenGLView(std::move(view));
        m_texture = Texture2D::createWithImage(picture(false).get());
        m_mask = Texture2D::createWithImage(picture(true).get());
        return m_texture && m_mask;
    }
    Texture2D* texture() const { return m_texture.get(); }
    Texture2D* mask() const { return m_mask.get(); }

    /// Median wall and CPU time (ns) of a frame of the sprites `make` gives.
    bench::Timing frame(const std::function<Sprite*()>& make, unsigned* drawCalls) {
        // The scene keeps the sprites alive; the vector below holds bare pointers, valid as long
        // as the scene is.
        RefPtr<Scene> scene = Scene::create();
        std::vector<Sprite*> sprites;
        std::vector<Mover> movers = makeMovers();
        for (size_t i = 0; i < SPRITES; ++i) {
            Sprite* s = make();
            // With the anchor in the corner, a position is the lower left corner, which is what
            // Mover stores and the bounds tests expect.
            s->setAnchorPoint(Vec2(0, 0));
            scene->addChild(s);
            sprites.push_back(s);
        }
        // Drops the pool's hold on the new sprites before the clock starts, so that setup isn't
        // charged to the first frame.
        AutoreleasePool::getInstance().drain();
        std::vector<double> wall, cpu;
        for (int i = 0; i < WARMUP + FRAMES; ++i) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuMs();
            for (size_t k = 0; k < SPRITES; ++k) {
                Mover& m = movers[k];
                m.x += m.vx;
                m.y += m.vy;
                // Only the speed is turned, not the position: with the limit at 720, a step of 1.5
                // from 719 reaches 720.5 and the next returns to 719.
                if (m.x < 0 || m.x > W - SIZE) m.vx = -m.vx;
                if (m.y < 0 || m.y > H - SIZE) m.vy = -m.vy;
                sprites[k]->setPosition(Vec2(m.x, m.y));
            }
            m_drawer.drawFrame(scene.get());
            // Waits for the rendering itself; without it the clocks could stop while drawing is
            // still pending.
            glFinish();
            const double cpuEnd = processCpuMs();
            const auto end = std::chrono::steady_clock::now();
            if (i >= WARMUP) {
                // Milliseconds times 1e6 give the nanoseconds that Timing carries here.
                wall.push_back(std::chrono::duration<double, std::milli>(end - start).count() * 1e6);
                cpu.push_back((cpuEnd - cpuStart) * 1e6);
            }
        }
        *drawCalls = m_drawer.getLastDrawCalls();
        return {median(wall), median(cpu)};
    }

private:
    // Declared first and so destroyed last: the drawer and textures go while the context still
    // exists.
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RefPtr<Texture2D> m_texture, m_mask;
};

// T must derive from Sprite and offer setMaskTexture. The caller has to add the sprite to a scene
// before the next drain.
template <class T>
Sprite* masked(Bench& bench) {
    auto* sprite = autoreleased(new T());
    sprite->initWithTexture(bench.texture());
    sprite->setMaskTexture(bench.mask());
    return sprite;
}

}  // namespace

int main() {
    Bench bench;
    if (!bench.open()) return 1;
    // Plain must stay at index 0, which the baseline and the search for the costliest rely on. The
    // functions refer to bench, so it has to outlive them.
    const std::vector<Mode> modes = {
        {"plain", [&] { return Sprite::createWithTexture(bench.texture()); }},
        {"hue", [&] { return masked<ZKSpriteShaderHue>(bench); }},
        {"color", [&] { return masked<ZKSpriteShaderColor>(bench); }},
        {"saturation", [&] { return masked<ZKSpriteShaderSaturation>(bench); }},
        {"luminosity", [&] { return masked<ZKSpriteShaderLuminosity>(bench); }},
        {"screen", [&] { return masked<ZKSpriteShaderScreen>(bench); }},
        {"multiply", [&] { return masked<ZKSpriteShaderMultiply>(bench); }},
        {"overlay", [&] { return masked<ZKSpriteShaderOverlay>(bench); }},
        {"color HSL",
         [&] {
             // This mode takes a single mask colour instead of a mask texture, so masked() doesn't
             // fit it.
             auto* sprite = autoreleased(new ZKSpriteShaderColorHSL());
             sprite->initWithTexture(bench.texture());
             sprite->setMaskColor(Color3B(250, 140, 40));
             return static_cast<Sprite*>(sprite);
         }},
    };
    std::printf(
        "%zu sprites of %d x %d through each shader mode against as many plain sprites, %d x %d, on %s\n",
        SPRITES, SIZE, SIZE, W, H, shell::EglContext::rendererName().c_str());
    std::vector<std::vector<double>> walls(modes.size()), cpus(modes.size());
    std::vector<unsigned> drawCalls(modes.size());
    for (int round = 0; round < ROUNDS; ++round) {
        // The plain run goes first in even rounds and last in odd ones.
        for (size_t k = 0; k < modes.size(); ++k) {
            // With nine modes an odd round runs 1 to 8 and then 0, so a slow drift of the machine
            // doesn't always favour the same side.
            size_t m = round % 2 == 0 ? k : (k + 1) % modes.size();
            bench::Timing t = bench.frame(modes[m].make, &drawCalls[m]);
            walls[m].push_back(t.wall);
            cpus[m].push_back(t.cpu);
        }
    }
    const bench::Timing plain{median(walls[0]), median(cpus[0])};
    // Starts past the plain run, which can never be chosen. Wall time alone decides, and on a tie
    // the earlier mode stays.
    size_t costliest = 1;
    for (size_t m = 1; m < modes.size(); ++m) {
        const bench::Timing t{median(walls[m]), median(cpus[m])};
        std::printf("  %-10s %s, %u draw calls: %.2f x plain\n", modes[m].name, bench::describe(t).c_str(),
                    drawCalls[m], t.wall / plain.wall);
        if (t.wall > median(walls[costliest])) costliest = m;
    }
    std::printf("  %-10s %s, %u draw calls\n", "plain", bench::describe(plain).c_str(), drawCalls[0]);
    const std::string what =
        std::string("costliest shader mode (") + modes[costliest].name + ") against plain sprites";
    const bench::Timing worst{median(walls[costliest]), median(cpus[costliest])};
    return bench::compare(what.c_str(), worst, plain, GOAL) ? 0 : 1;
}
