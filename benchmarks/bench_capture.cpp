// A photo of a full 1536 x 2048 device-pixel frame saved as JPEG: the framework's capture (the scene
// drawn once more into an off-screen picture, read back, held as the last screenshot with that picture
// as its texture) plus its JPEG save (encoded in bands on several threads, written through a temporary
// file and synced), against the same work done bare: the same picture drawn into a framebuffer with
// one GLES 2 draw call, read back, encoded by tjCompress2 at the same quality and subsampling (q90,
// 4:2:0) in the same bands on the same number of threads, written and synced. Both in this one run, on
// Mesa's software renderer; CPU time is the whole process's.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/uio.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "benchmarks/BareGl.h"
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
#include "shell/common/EglContext.h"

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
        m_picture = picture->getTexture();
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
    GLuint pictureTexture() const { return m_picture->getName(); }
    std::string photoPath() const { return m_folder + "/photo.jpg"; }
    const std::string& folder() const { return m_folder; }

private:
    shell::EglContext m_context;
    GLFrameDrawer m_drawer;
    RefPtr<Scene> m_scene;
    RefPtr<Texture2D> m_picture;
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

/// Bands of whole 16-row block rows, as many as the save's encoder cuts a picture of this height into:
/// one a thread, at most 16, none under 8 block rows.
std::vector<std::pair<int, int>> bands(int height) {
    const int blockRows = (height + 15) / 16;
    const int threads = std::min(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())), 16);
    const int count = std::max(1, std::min(threads, blockRows / 8));
    const int rowsPerBand = (blockRows + count - 1) / count;
    std::vector<std::pair<int, int>> out;
    for (int top = 0; top < height; top += rowsPerBand * 16)
        out.emplace_back(top, std::min(rowsPerBand * 16, height - top));
    return out;
}

// The same work without the framework: the picture drawn again into a framebuffer made once, read
// back, encoded by tjCompress2 in the same bands on the same number of threads, the bands written to
// a file and synced.
void BM_SameWorkPeer(benchmark::State& state) {
    World& w = world();
    GLint screen = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    GLuint target = bench::BareQuads::texture(W, H, nullptr), framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
    bench::BareQuads quads;
    if (!quads.init()) state.SkipWithError("no bare GL program");
    quads.setPixelView(W, H);
    // The picture's first row lands in the framebuffer's first row: read back, it is upright.
    std::vector<bench::BareVertex> corners;
    bench::BareQuads::addQuad(corners, 0, 0, W, H);
    const std::vector<std::pair<int, int>> parts = bands(H);
    std::vector<uint8_t> pixels(static_cast<size_t>(W) * H * 4);
    std::vector<unsigned char*> jpeg(parts.size(), nullptr);
    std::vector<unsigned long> sizes(parts.size(), 0);
    const std::string path = w.photoPath();
    for (auto _ : state) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        quads.draw(corners, w.pictureTexture(), true);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::atomic<bool> failed{false};
        auto encode = [&](size_t first, size_t step) {
            for (size_t i = first; i < parts.size(); i += step) {
                tjhandle tj = tjInitCompress();
                const uint8_t* rows = pixels.data() + static_cast<size_t>(parts[i].first) * W * 4;
                if (!tj || tjCompress2(tj, rows, W, 0, parts[i].second, TJPF_RGBA, &jpeg[i], &sizes[i],
                                       TJSAMP_420, QUALITY, 0) != 0)
                    failed = true;
                if (tj) tjDestroy(tj);
            }
        };
        std::vector<std::thread> threads;
        for (size_t t = 1; t < parts.size(); ++t) threads.emplace_back(encode, t, parts.size());
        encode(0, parts.size());
        for (std::thread& t : threads) t.join();
        std::vector<iovec> pieces;
        for (size_t i = 0; i < parts.size(); ++i) pieces.push_back({jpeg[i], sizes[i]});
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (failed || fd < 0 || ::writev(fd, pieces.data(), static_cast<int>(pieces.size())) <= 0 ||
            ::fsync(fd) != 0)
            state.SkipWithError("the peer's photo was not written");
        if (fd >= 0) ::close(fd);
        for (unsigned char*& j : jpeg) {
            tjFree(j);
            j = nullptr;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screen));
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &target);
    Renderer::getInstance().getStateCache().invalidate();
    state.counters["bands"] = static_cast<double>(parts.size());
}

BENCHMARK(BM_CaptureAndSaveJpeg)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_SameWorkPeer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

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
    char what[160];
    std::snprintf(what, sizeof what,
                  "capture + JPEG save of a 1536 x 2048 frame vs the same work bare (redraw, read-back, %zu "
                  "bands, write, sync)",
                  bands(H).size());
    return bench::compare(what, reporter.timing("BM_CaptureAndSaveJpeg"), reporter.timing("BM_SameWorkPeer"),
                          1.1)
               ? 0
               : 1;
}
