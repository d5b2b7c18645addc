// How many blended, linearly filtered sprites fit in a 16.7 ms frame on Mesa's software renderer:
// the engine's sprites (scene graph, batcher, headless EGL context) against the bare GLES 2 floor (the
// same quads written into one buffer and sent in one draw call with the same blend, in the same
// context) and, beside it, SDL2's own renderer (batching on, linear filtering, offscreen window). All
// draw the same premultiplied picture into a 768 x 1024 target, move every sprite each frame on the
// CPU and finish the frame before the clock stops. All are measured in this one run; the goal is ours
// against the floor.
#include <GLES2/gl2.h>
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "benchmarks/BareGl.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int W = 768, H = 1024;
constexpr double BUDGET_MS = 1000.0 / 60;
constexpr int WARMUP = 3, FRAMES = 15;
constexpr int ROUNDS = 3;
constexpr double FLOOR_GOAL = 0.95;

/// A deterministic generator, so that both renderers get the same sprites.
struct Random {
    unsigned state = 2024;
    float next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

struct Mover {
    float x, y, vx, vy;
};

std::vector<Mover> makeMovers(size_t n, int size) {
    Random r;
    std::vector<Mover> movers(n);
    for (Mover& m : movers) {
        m.x = r.next() * (W - size);
        m.y = r.next() * (H - size);
        m.vx = (r.next() - 0.5f) * 4;
        m.vy = (r.next() - 0.5f) * 4;
    }
    return movers;
}

void step(Mover& m, int size) {
    m.x += m.vx;
    m.y += m.vy;
    if (m.x < 0 || m.x > W - size) m.vx = -m.vx;
    if (m.y < 0 || m.y > H - size) m.vy = -m.vy;
}

/// A soft disc with a gradient, straight alpha.
RefPtr<Image> picture(int size) {
    RefPtr<Image> image = Image::make(size, size, nullptr, false);
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            float a = std::clamp(r - d, 0.0f, 1.0f) * 0.85f;
            image->setPixel(x, y,
                            Color4B(uint8_t(255 * x / size), uint8_t(255 * y / size), 200, uint8_t(255 * a)));
        }
    return image;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

/// Median frame time (ms) of a renderer drawing n sprites.
using FrameTimer = std::function<double(size_t n)>;

/// The sprite count whose median frame takes the budget, interpolated between measured counts.
double countInBudget(const FrameTimer& frameMs) {
    size_t lo = 0, hi = 256;
    double tLo = 0, tHi = frameMs(hi);
    while (tHi < BUDGET_MS && hi < (1u << 20)) {
        lo = hi;
        tLo = tHi;
        hi *= 2;
        tHi = frameMs(hi);
    }
    for (int i = 0; i < 7 && hi - lo > 8; ++i) {
        size_t mid = (lo + hi) / 2;
        double t = frameMs(mid);
        if (t < BUDGET_MS) {
            lo = mid;
            tLo = t;
        } else {
            hi = mid;
            tHi = t;
        }
    }
    if (tHi <= tLo) return static_cast<double>(lo);
    return static_cast<double>(lo) + (BUDGET_MS - tLo) / (tHi - tLo) * static_cast<double>(hi - lo);
}

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// The median CPU time of the whole process (the driver's threads too) per frame in the last
/// timeFrames.
double g_lastCpuMs = 0;

template <class Frame>
double timeFrames(Frame frame) {
    std::vector<double> times, cpu;
    for (int i = 0; i < WARMUP + FRAMES; ++i) {
        auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMs();
        frame();
        const double cpuEnd = processCpuMs();
        auto end = std::chrono::steady_clock::now();
        if (i >= WARMUP) {
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            cpu.push_back(cpuEnd - cpuStart);
        }
    }
    g_lastCpuMs = median(cpu);
    return median(times);
}

// ---- ours: sprites in a scene, drawn by the frame drawer the director uses

class Ours {
public:
    bool open() {
        if (!m_context.create(W, H)) return false;
        auto view = std::make_unique<GLView>();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(W, H);
        Director::getInstance().setOpenGLView(std::move(view));
        return true;
    }

    double frameMs(size_t n, int size) {
        m_context.makeCurrent();
        RefPtr<Texture2D> texture = Texture2D::createWithImage(picture(size).get());
        texture->setAntiAliasTexParameters();
        RefPtr<Scene> scene = Scene::create();
        std::vector<Sprite*> sprites;
        std::vector<Mover> movers = makeMovers(n, size);
        for (size_t i = 0; i < n; ++i) {
            Sprite* s = Sprite::createWithTexture(texture.get());
            s->setAnchorPoint(Vec2(0, 0));
            scene->addChild(s);
            sprites.push_back(s);
        }
        AutoreleasePool::getInstance().drain();
        double ms = timeFrames([&] {
            for (size_t i = 0; i < n; ++i) {
                step(movers[i], size);
                sprites[i]->setPosition(Vec2(movers[i].x, movers[i].y));
            }
            m_drawer.drawFrame(scene.get());
            glFinish();
        });
        m_lastDrawCalls = m_drawer.getLastDrawCalls();
        return ms;
    }
    unsigned lastDrawCalls() const { return m_lastDrawCalls; }
    void makeCurrent() { m_context.makeCurrent(); }
    std::vector<uint8_t> readFrame() { return m_context.readPixels(true); }
    /// The frame after drawing the sprites, top row first.
    std::vector<uint8_t> snapshot(size_t n, int size) {
        frameMs(n, size);
        return m_context.readPixels(true);
    }

private:
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    unsigned m_lastDrawCalls = 0;
};

// ---- the floor: the same quads in one buffer and one draw call, in ours' context

class Bare {
public:
    explicit Bare(Ours& ours) : m_ours(ours) {}

    bool open() {
        m_ours.makeCurrent();
        bool ok = m_quads.init();
        Renderer::getInstance().getStateCache().invalidate();
        return ok;
    }
    double frameMs(size_t n, int size) { return draw(n, size, nullptr); }
    std::vector<uint8_t> snapshot(size_t n, int size) {
        std::vector<uint8_t> pixels;
        draw(n, size, &pixels);
        return pixels;
    }

private:
    double draw(size_t n, int size, std::vector<uint8_t>* out) {
        m_ours.makeCurrent();
        RefPtr<Image> image = picture(size)->clone();
        image->premultiply();
        GLuint texture = bench::BareQuads::texture(size, size, image->getData());
        m_quads.setPixelView(W, H);
        std::vector<Mover> movers = makeMovers(n, size);
        std::vector<bench::BareVertex> corners;
        corners.reserve(n * 4);
        const auto side = float(size);
        double ms = timeFrames([&] {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            corners.clear();
            for (Mover& m : movers) {
                step(m, size);
                // The picture's first row at the top, as a sprite shows it.
                bench::BareQuads::addQuad(corners, m.x, m.y, m.x + side, m.y + side, 0, 1, 1, 0);
            }
            m_quads.draw(corners, texture, true);
            glFinish();
        });
        if (out) *out = m_ours.readFrame();
        glDeleteTextures(1, &texture);
        Renderer::getInstance().getStateCache().invalidate();
        return ms;
    }

    Ours& m_ours;
    bench::BareQuads m_quads;
};

// ---- SDL2's renderer on an offscreen window, into a target texture of the same size

class Sdl {
public:
    ~Sdl() {
        if (m_target) SDL_DestroyTexture(m_target);
        if (m_renderer) SDL_DestroyRenderer(m_renderer);
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool open() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
        m_started = true;
        m_window = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
        if (!m_window) return fail("SDL_CreateWindow");
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!m_renderer) return fail("SDL_CreateRenderer");
        m_target = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, W, H);
        if (!m_target) return fail("SDL_CreateTexture(target)");
        SDL_RendererInfo info;
        SDL_GetRendererInfo(m_renderer, &info);
        m_name = info.name;
        m_glContext = SDL_GL_GetCurrentContext();
        return true;
    }
    const char* name() const { return m_name; }
    /// SDL skips making its context current when it believes it still is: after another context was
    /// made current it has to be told it is not.
    void activate() { SDL_GL_MakeCurrent(m_window, m_glContext); }
    void deactivate() { SDL_GL_MakeCurrent(m_window, nullptr); }

    double frameMs(size_t n, int size) { return draw(n, size, nullptr); }
    /// The target after drawing the sprites, top row first.
    std::vector<uint8_t> snapshot(size_t n, int size) {
        std::vector<uint8_t> pixels(size_t(W) * H * 4);
        draw(n, size, &pixels);
        return pixels;
    }

private:
    double draw(size_t n, int size, std::vector<uint8_t>* out) {
        RefPtr<Image> image = picture(size)->clone();
        image->premultiply();
        SDL_Texture* texture =
            SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
        SDL_UpdateTexture(texture, nullptr, image->getData(), size * 4);
        SDL_SetTextureBlendMode(
            texture, SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                                SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD));
        std::vector<Mover> movers = makeMovers(n, size);
        uint32_t pixel = 0;
        SDL_Rect one{0, 0, 1, 1};
        double ms = timeFrames([&] {
            SDL_SetRenderTarget(m_renderer, m_target);
            SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
            SDL_RenderClear(m_renderer);
            for (Mover& m : movers) {
                step(m, size);
                // SDL counts y from the top; placed as ours are on screen, both frames match pixel for pixel.
                SDL_FRect dst{m.x, float(H - size) - m.y, float(size), float(size)};
                SDL_RenderCopyF(m_renderer, texture, nullptr, &dst);
            }
            SDL_RenderReadPixels(m_renderer, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
        });
        if (out) SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, out->data(), W * 4);
        SDL_DestroyTexture(texture);
        return ms;
    }

    bool fail(const char* what) {
        std::printf("SDL2: %s failed: %s\n", what, SDL_GetError());
        return false;
    }
    bool m_started = false;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_target = nullptr;
    const char* m_name = "";
    SDL_GLContext m_glContext = nullptr;
};

/// Two frames that must show the same picture, or the counts compare nothing.
bool samePicture(const char* what, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size()) return false;
    size_t lit = 0, differ = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        int d = 0;
        for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
        if (a[i] | a[i + 1] | a[i + 2]) ++lit;
        if (d > 24) ++differ;
    }
    std::printf("check: %s drew the same 300 sprites: %zu lit pixels, %zu differ\n", what, lit, differ);
    return lit > 100000 && differ * 100 < lit;
}

bool sameSprites(Sdl& sdl, Ours& ours, Bare& bare) {
    // Each frame moves the sprites once more: all run their warm-up and timed frames, so all end equal.
    sdl.activate();
    std::vector<uint8_t> a = sdl.snapshot(300, 64);
    sdl.deactivate();
    std::vector<uint8_t> b = ours.snapshot(300, 64);
    std::vector<uint8_t> c = bare.snapshot(300, 64);
    return samePicture("SDL2 and ours", a, b) && samePicture("the bare floor and ours", c, b);
}

}  // namespace

int main() {
    const int sizes[2] = {64, 16};
    Sdl sdl;
    if (!sdl.open()) return 1;
    sdl.deactivate();
    Ours ours;
    if (!ours.open()) return 1;
    Bare bare(ours);
    if (!bare.open()) return 1;
    if (!sameSprites(sdl, ours, bare)) return 1;
    std::printf(
        "engine sprites against a bare GLES 2 loop (one buffer, one draw call) and SDL2's renderer \"%s\" "
        "(batching on, linear filtering), %d x %d, on %s\n",
        sdl.name(), W, H, shell::EglContext::rendererName().c_str());
    // The machine's load drifts: the three take turns, and each count is the median of its rounds.
    std::vector<double> sdlCounts[2], ourCounts[2], bareCounts[2];
    for (int round = 0; round < ROUNDS; ++round) {
        for (int k = 0; k < 2; ++k) {
            // Ours and the floor swap places every round: neither always follows the other.
            if (round % 2 == 0)
                bareCounts[k].push_back(countInBudget([&](size_t n) { return bare.frameMs(n, sizes[k]); }));
            ourCounts[k].push_back(countInBudget([&](size_t n) { return ours.frameMs(n, sizes[k]); }));
            if (round % 2 == 1)
                bareCounts[k].push_back(countInBudget([&](size_t n) { return bare.frameMs(n, sizes[k]); }));
            sdl.activate();
            sdlCounts[k].push_back(countInBudget([&](size_t n) { return sdl.frameMs(n, sizes[k]); }));
            sdl.deactivate();
            std::printf("  round %d, %2d x %-2d: bare %.0f, ours %.0f (%u draw calls), SDL2 %.0f\n",
                        round + 1, sizes[k], sizes[k], bareCounts[k].back(), ourCounts[k].back(),
                        ours.lastDrawCalls(), sdlCounts[k].back());
        }
    }
    int status = 0;
    for (int k = 0; k < 2; ++k) {
        const double mine = median(ourCounts[k]), floor = median(bareCounts[k]), sdl2 = median(sdlCounts[k]);
        const double ratio = floor > 0 ? mine / floor : 0;
        const bool ok = ratio >= FLOOR_GOAL;
        if (!ok) status = 1;
        std::printf(
            "sprites %dx%d in 16.7 ms: ours %.0f, bare GLES 2 floor %.0f, ratio %.2f (goal >= %.2f) %s; SDL2 "
            "%.0f "
            "(ours / SDL2 %.2f)\n",
            sizes[k], sizes[k], mine, floor, ratio, FLOOR_GOAL, ok ? "ok" : "MISSED", sdl2,
            sdl2 > 0 ? mine / sdl2 : 0);
        // Wall and CPU time of one frame of the floor's count, for each.
        const auto n = static_cast<size_t>(floor);
        const double bareMs = bare.frameMs(n, sizes[k]), bareCpu = g_lastCpuMs;
        const double ourMs = ours.frameMs(n, sizes[k]), ourCpu = g_lastCpuMs;
        sdl.activate();
        const double sdlMs = sdl.frameMs(n, sizes[k]), sdlCpu = g_lastCpuMs;
        sdl.deactivate();
        std::printf(
            "  a frame of %zu: ours %.2f ms wall, %.2f ms CPU; bare %.2f ms wall, %.2f ms CPU; SDL2 %.2f ms "
            "wall, %.2f ms CPU\n",
            n, ourMs, ourCpu, bareMs, bareCpu, sdlMs, sdlCpu);
    }
    Director::getInstance().reset();
    return status;
}
