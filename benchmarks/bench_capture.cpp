// A photo of a full 1536 x 2048 device-pixel frame saved as JPEG: the framework's capture (the scene
// drawn once more into an off-screen picture, read back, held as the last screenshot with that picture
// as its texture) plus its JPEG save (encoded in bands on several threads, written through a temporary
// file and synced), against the bare read-back of the same frame from the screen
// plus tjCompress2 at the same quality and subsampling (q90, 4:2:0) with nothing written. Both in this
// one run, on Mesa's software renderer.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <malloc.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "framework/utils/ZKUtils.h"
#include "shell/headless/EglContext.h"

using namespace engine;

namespace {

constexpr int W = 1536, H = 2048;
constexpr int QUALITY = 90;

/// A plausible game frame: sky gradient, snow ground, a snowman of shaded discs, snowflakes and a
/// toolbar box, anti-aliased edges.
RefPtr<Image> gameFrame() {
    RefPtr<Image> image = Image::make(W, H, nullptr, false);
    uint8_t* p = image->getData();
    auto blend = [&](int x, int y, float r, float g, float b, float a) {
        if (x < 0 || y < 0 || x >= W || y >= H || a <= 0) return;
        uint8_t* q = p + 4 * (static_cast<size_t>(y) * W + x);
        q[0] = static_cast<uint8_t>(q[0] + (r - q[0]) * a);
        q[1] = static_cast<uint8_t>(q[1] + (g - q[1]) * a);
        q[2] = static_cast<uint8_t>(q[2] + (b - q[2]) * a);
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint8_t* q = p + 4 * (static_cast<size_t>(y) * W + x);
            float t = static_cast<float>(y) / H;
            bool snow = y > H * 0.7f + 40 * std::sin(x * 0.004f);
            q[0] = snow ? 236 : static_cast<uint8_t>(90 + 120 * t);
            q[1] = snow ? 242 : static_cast<uint8_t>(150 + 80 * t);
            q[2] = snow ? 250 : static_cast<uint8_t>(220 + 30 * t);
            q[3] = 255;
        }
    auto disc = [&](float cx, float cy, float radius, float r, float g, float b) {
        for (int y = static_cast<int>(cy - radius - 1); y <= cy + radius + 1; ++y)
            for (int x = static_cast<int>(cx - radius - 1); x <= cx + radius + 1; ++x) {
                float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
                float shade = 1 - 0.25f * (x - cx + y - cy) / (2 * radius);
                blend(x, y, r * shade, g * shade, b * shade, std::fmin(1.0f, std::fmax(0.0f, radius - d)));
            }
    };
    disc(768, 1500, 300, 250, 250, 255);
    disc(768, 1080, 220, 250, 250, 255);
    disc(768, 760, 160, 250, 250, 255);
    disc(710, 720, 18, 30, 30, 40);
    disc(826, 720, 18, 30, 30, 40);
    disc(768, 790, 22, 240, 120, 30);
    unsigned seed = 7;
    for (int i = 0; i < 2000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        float x = static_cast<float>(seed >> 16) / 65536.0f * W;
        seed = seed * 1664525u + 1013904223u;
        float y = static_cast<float>(seed >> 16) / 65536.0f * H;
        disc(x, y, 3 + static_cast<float>(seed % 5), 255, 255, 255);
    }
    for (int y = 0; y < 180; ++y)
        for (int x = 40; x < W - 40; ++x) blend(x, y + 20, 60, 90, 140, 0.8f);
    return image;
}

/// The headless frame of the device size, the design area mapped onto it at 2x, and a scene whose
/// picture covers it one texel per device pixel.
class World {
public:
    World() {
        if (!m_context.create(W, H)) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
        auto view = std::make_unique<GLView>();
        view->setFrameSize(W, H);
        view->setDesignResolutionSize(768, 1024);
        Director::getInstance().setOpenGLView(std::move(view));
        m_scene = Scene::create();
        Sprite* picture = Sprite::createWithTexture(Texture2D::createWithImage(gameFrame().get()));
        picture->setAnchorPoint(Vec2(0, 0));
        picture->setScale(0.5f);
        m_scene->addChild(picture);
        AutoreleasePool::getInstance().drain();
        m_drawer.drawFrame(m_scene.get());
        glFinish();
        char folder[] = "/dev/shm/frostbud-bench-XXXXXX";
        char fallback[] = "/tmp/frostbud-bench-XXXXXX";
        const char* made = ::mkdtemp(folder);
        if (!made) made = ::mkdtemp(fallback);
        m_folder = made ? made : ".";
    }
    ~World() {
        ZKUtils::releaseLastScreenShot();
        std::remove(photoPath().c_str());
        ::rmdir(m_folder.c_str());
    }
    Scene* scene() { return m_scene.get(); }
    std::string photoPath() const { return m_folder + "/photo.jpg"; }
    const std::string& folder() const { return m_folder; }

private:
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RefPtr<Scene> m_scene;
    std::string m_folder;
};

World& world() {
    static World* s_world = new World();
    return *s_world;
}

void BM_CaptureAndSaveJpeg(benchmark::State& state) {
    World& w = world();
    const std::string path = w.photoPath();
    for (auto _ : state) {
        if (!ZKUtils::captureScreen(w.scene(), true)) state.SkipWithError("capture failed");
        if (!ZKUtils::saveLastScreenShot(path, true, false)) state.SkipWithError("save failed");
        AutoreleasePool::getInstance().drain();
    }
}

void BM_ReadBackAndCompress(benchmark::State& state) {
    world();
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4);
    tjhandle tj = tjInitCompress();
    for (auto _ : state) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(tj, pixels.data(), W, 0, H, TJPF_RGBA, &jpeg, &size, TJSAMP_420, QUALITY, 0) != 0)
            state.SkipWithError("tjCompress2 failed");
        benchmark::DoNotOptimize(jpeg);
        tjFree(jpeg);
    }
    tjDestroy(tj);
}

// The same drawing into a framebuffer made once, read back and compressed, without the framework.
void BM_DrawReadBackAndCompress(benchmark::State& state) {
    World& w = world();
    GLuint texture = 0, depthStencil = 0, framebuffer = 0;
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, W, H);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
    glBindTexture(GL_TEXTURE_2D, 0);
    Renderer::getInstance().getStateCache().invalidate();
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4);
    tjhandle tj = tjInitCompress();
    GLFrameDrawer drawer;
    drawer.setClearColor(Color4F(0, 0, 0, 0));
    for (auto _ : state) {
        drawer.drawFrame(w.scene());
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(tj, pixels.data(), W, 0, H, TJPF_RGBA, &jpeg, &size, TJSAMP_420, QUALITY, 0) != 0)
            state.SkipWithError("tjCompress2 failed");
        benchmark::DoNotOptimize(jpeg);
        tjFree(jpeg);
    }
    tjDestroy(tj);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &depthStencil);
    glDeleteTextures(1, &texture);
}

BENCHMARK(BM_CaptureAndSaveJpeg)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadBackAndCompress)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawReadBackAndCompress)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Keeps freed memory in the process, as in a game that has been running for a while; otherwise
    // every capture pays for faulting in fresh pages for its off-screen picture.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::printf("photo written to %s\n", world().folder().c_str());
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.time("BM_CaptureAndSaveJpeg");
    double bare = reporter.time("BM_ReadBackAndCompress");
    double drawn = reporter.time("BM_DrawReadBackAndCompress");
    if (ours <= 0 || bare <= 0 || drawn <= 0) {
        std::printf("capture: missing measurements\n");
        return 1;
    }
    // The capture has to draw its node again; the second line counts that drawing on both sides.
    std::printf(
        "capture + JPEG save of a 1536 x 2048 frame vs its bare read-back + tjCompress2: ours %.1f ms, "
        "peer %.1f ms, ratio %.2f (goal <= 1.25) %s\n",
        ours / 1e6, bare / 1e6, ours / bare, ours / bare <= 1.25 ? "ok" : "MISSED");
    std::printf(
        "  the same vs drawing the frame off-screen + read-back + tjCompress2: peer %.1f ms, ratio %.2f\n",
        drawn / 1e6, ours / drawn);
    return ours / bare <= 1.25 ? 0 : 1;
}
