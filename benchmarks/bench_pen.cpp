// A pen stamping 10,000 points of a curve into a render texture, against the renderer drawing the
// same 10,000 quads (same picture, size, blend and places) into it directly: what the pen adds on top
// of the quads themselves (its stamp sprite's transform and state, the per-call bracket). Each
// iteration opens the render texture, draws, closes it and waits for the GPU (glFinish). Goal: at
// most 1.2 times the direct quads.
#include <GLES2/gl2.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "benchmarks/BenchRatio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/drawing/ZKPen.h"
#include "framework/utils/ZKUtils.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int SIDE = 1024, BRUSH = 32;
constexpr size_t POINTS = 10000;
// Farther than any two neighbouring points of the curve, so each drawLine call of a point stamps it
// exactly once, at the point itself (a stroke's first step always stamps its end point).
constexpr int DRAW_STEP = 4;

struct Fixture {
    shell::EglContext context;
    std::string folder;
    RefPtr<RenderTexture> target;
    RefPtr<ZKPen> pen;
    RefPtr<Sprite> plain;  // the peer's quads take picture and blend from a plain sprite of the brush
    std::vector<Vec2> curve;

    bool open() {
        if (!context.create(SIDE, SIDE)) return false;
        auto view = std::make_unique<GLView>();
        view->setFrameSize(SIDE, SIDE);
        view->setDesignResolutionSize(SIDE, SIDE);
        Director::getInstance().setOpenGLView(std::move(view));
        ZKUtils::setGLThread();
        std::string pattern = (std::filesystem::temp_directory_path() / "frostbud-bench-pen-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) return false;
        folder = pattern;
        // A soft round brush, straight alpha as the pen pictures are.
        RefPtr<Image> brush = Image::make(BRUSH, BRUSH, nullptr, false);
        const float r = BRUSH / 2.0f;
        for (int y = 0; y < BRUSH; ++y)
            for (int x = 0; x < BRUSH; ++x) {
                const float a = std::fmax(0.0f, 1.0f - std::hypot(x + 0.5f - r, y + 0.5f - r) / r);
                brush->setPixel(x, y, Color4B(40, 90, 200, uint8_t(255 * a)));
            }
        if (!brush->save(folder + "/brush.png")) return false;
        FileUtils::getInstance().setSearchPaths({folder});
        target = RenderTexture::create(SIDE, SIDE);
        pen = ZKPen::create("brush.png");
        if (!target || !pen) return false;
        pen->setDrawStep(DRAW_STEP);
        plain = Sprite::createWithTexture(TextureCache::getInstance().addImage("brush.png"));
        if (!plain || !plain->getTexture()) return false;
        // A rose curve through the whole picture, 10,001 points about 2.6 points apart.
        for (size_t i = 0; i <= POINTS; ++i) {
            const double t = 2 * M_PI * double(i) / double(POINTS);
            const double rho = 460 * std::cos(3 * t);
            curve.emplace_back(float(SIDE / 2 + rho * std::cos(t)), float(SIDE / 2 + rho * std::sin(t)));
        }
        for (size_t i = 1; i < curve.size(); ++i)
            if (curve[i].distance(curve[i - 1]) >= DRAW_STEP) return false;
        AutoreleasePool::getInstance().drain();
        return true;
    }
    ~Fixture() {
        pen = nullptr;
        plain = nullptr;
        target = nullptr;
        AutoreleasePool::getInstance().drain();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

Fixture* g_fixture = nullptr;

void penStamps(Fixture& f) {
    f.target->beginWithClear(0, 0, 0, 0);
    for (size_t i = 1; i < f.curve.size(); ++i) f.pen->drawLine(f.curve[i - 1], f.curve[i]);
    f.target->end();
    glFinish();
}

void directQuads(Fixture& f) {
    Renderer& renderer = Renderer::getInstance();
    Texture2D* texture = f.plain->getTexture();
    const BlendFunc blend = f.plain->getBlendFunc();
    const Quad local = f.plain->getQuad();
    const Vec2 half(BRUSH / 2.0f, BRUSH / 2.0f);
    f.target->beginWithClear(0, 0, 0, 0);
    for (size_t i = 1; i < f.curve.size(); ++i) {
        Quad q = local;
        const Vec2 origin = f.curve[i] - half;
        q.bl.position = q.bl.position + origin;
        q.br.position = q.br.position + origin;
        q.tl.position = q.tl.position + origin;
        q.tr.position = q.tr.position + origin;
        renderer.drawQuad(q, texture, blend);
    }
    f.target->end();
    glFinish();
}

/// Both ways must leave the same picture, or they did not do the same work. Pixels may differ by a
/// step of rounding where the pen's transform places a corner a hair apart.
bool samePictures(Fixture& f) {
    penStamps(f);
    RefPtr<Image> ours = f.target->readImage();
    directQuads(f);
    RefPtr<Image> peer = f.target->readImage();
    if (!ours || !peer) return false;
    size_t differing = 0, painted = 0;
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const Color4B a = ours->getPixel(x, y), b = peer->getPixel(x, y);
            if (b.a) ++painted;
            if (std::abs(int(a.a) - int(b.a)) > 2 || std::abs(int(a.b) - int(b.b)) > 2) ++differing;
        }
    std::printf("same picture check: %zu of %zu painted pixels differ\n", differing, painted);
    return painted > 0 && differing * 1000 <= painted;
}

void BM_PenStamps(benchmark::State& state) {
    for (auto _ : state) penStamps(*g_fixture);
    state.SetItemsProcessed(int64_t(state.iterations() * POINTS));
}

void BM_DirectQuads(benchmark::State& state) {
    for (auto _ : state) directQuads(*g_fixture);
    state.SetItemsProcessed(int64_t(state.iterations() * POINTS));
}

BENCHMARK(BM_PenStamps)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_DirectQuads)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    Fixture fixture;
    if (!fixture.open()) {
        std::fprintf(stderr, "bench_pen: no GL context or brush\n");
        return 1;
    }
    g_fixture = &fixture;
    if (!samePictures(fixture)) {
        std::fprintf(stderr, "bench_pen: the pen and the direct quads drew different pictures\n");
        return 1;
    }
    std::printf("%zu stamps of a %d x %d brush into a %d x %d render texture, on %s\n", POINTS, BRUSH, BRUSH,
                SIDE, SIDE, shell::EglContext::rendererName().c_str());
    const int status = bench::runAndCompare(argc, argv, "pen stamps against the same quads drawn directly",
                                            "BM_PenStamps", "BM_DirectQuads", 1.2);
    g_fixture = nullptr;
    return status;
}
