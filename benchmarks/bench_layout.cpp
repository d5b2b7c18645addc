// Loading a layout of 40 pictures: the whole of ZKLayerPList::create (the property list read, 40
// sprites made, placed and given saved values, the pictures decoded together on several threads and
// made into textures) against the same pictures decoded by libpng's own reader and premultiplied on as
// many threads as the texture cache uses, then uploaded as textures. Both in this one run, files in the
// page cache, each side's uploads finished (glFinish) inside its time; every load starts with an empty
// texture cache. CPU time is the whole process's.
#include <GLES2/gl2.h>
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int PICTURES = 40;

/// A soft shaded blob with an outline on a transparent ground, like the game's pictures; sizes from
/// 96 to 300 pixels.
bool writePicture(const std::string& path, int index) {
    int w = 96 + (index * 53) % 205, h = 96 + (index * 31) % 205;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    float cx = w / 2.0f, cy = h / 2.0f, r = std::fmin(cx, cy) - 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &pixels[4 * (static_cast<size_t>(y) * w + x)];
            float d = std::hypot((x + 0.5f - cx) / cx * r, (y + 0.5f - cy) / cy * r);
            float inside = std::fmin(1.0f, std::fmax(0.0f, r - d));
            float shade = 0.75f + 0.25f * (1 - (x + y) / static_cast<float>(w + h));
            bool outline = d > r - 4;
            p[0] = static_cast<uint8_t>(outline ? 40 : (120 + index * 3 % 100) * shade);
            p[1] = static_cast<uint8_t>(outline ? 50 : (180 - index * 2 % 80) * shade);
            p[2] = static_cast<uint8_t>(outline ? 80 : 235 * shade);
            p[3] = static_cast<uint8_t>(255 * inside);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

class World {
public:
    World() {
        if (!m_context.create(64, 64)) {
            std::fprintf(stderr, "no headless GL context\n");
            std::exit(1);
        }
        auto view = std::make_unique<GLView>();
        view->setFrameSize(768, 1024);
        view->setDesignResolutionSize(768, 1024);
        Director::getInstance().setOpenGLView(std::move(view));

        std::string pattern =
            (std::filesystem::temp_directory_path() / "frostbud-bench-layout-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::exit(1);
        m_folder = pattern;
        std::filesystem::create_directories(m_folder + "/base");
        std::filesystem::create_directories(m_folder + "/pictures");
        writePicture(m_folder + "/base/none.png", 0);
        std::string entries;
        for (int i = 0; i < PICTURES; ++i) {
            std::string name = "pictures/item" + std::to_string(i) + ".png";
            if (!writePicture(m_folder + "/" + name, i + 1)) std::exit(1);
            m_pictures.push_back(m_folder + "/" + name);
            entries += "<key>item" + std::to_string(i) + "</key><dict><key>filename</key><string>" + name +
                       "</string><key>position</key><string>{" + std::to_string(20 + i * 17 % 700) + ", " +
                       std::to_string(40 + i * 23 % 900) +
                       "}</string><key>scale</key><real>0.75</real>"
                       "<key>anchorPoint</key><string>{0.5,0}</string><key>rotation</key><integer>" +
                       std::to_string(i % 7) + "</integer><key>index</key><integer>" + std::to_string(i) +
                       "</integer></dict>\n";
        }
        std::ofstream(m_folder + "/layout.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
               "<key>subSprite</key><dict>\n"
            << entries
            << "</dict>\n<key>rects</key><dict><key>rect_head</key><dict><key>position</key>"
               "<string>{100,200}</string><key>size</key><string>{50,60}</string></dict></dict>\n"
               "</dict>\n</plist>\n";
        FileUtils::getInstance().setSearchPaths({m_folder});
        // The placeholder stays cached, as in the game.
        m_placeholder = TextureCache::getInstance().addImage("base/none.png");
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::vector<std::string>& pictures() const { return m_pictures; }
    std::string layout() const { return m_folder + "/layout.plist"; }

    /// Everything a load made, forgotten so that the next one starts over.
    void forgetLoads() {
        AutoreleasePool::getInstance().drain();
        TextureCache::getInstance().removeUnusedTextures();
    }

private:
    shell::EglContext m_context;
    RefPtr<Texture2D> m_placeholder;
    std::string m_folder;
    std::vector<std::string> m_pictures;
};

World& world() {
    static World* s_world = new World();
    return *s_world;
}

void BM_LayoutLoad(benchmark::State& state) {
    World& w = world();
    const std::string file = w.layout();
    for (auto _ : state) {
        ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
        if (!layout || layout->getSubNodeCount() != PICTURES) state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(layout);
        glFinish();
        state.PauseTiming();
        w.forgetLoads();
        state.ResumeTiming();
    }
}

/// The threads the texture cache decodes a batch of files on: one a file, as many as the cores, at
/// most 8.
size_t decodeThreads(size_t files) {
    return std::min<size_t>({files, std::max(1u, std::thread::hardware_concurrency()), 8});
}

// The same pictures decoded by libpng's own reader and premultiplied on as many threads, one file at a
// time to each, then uploaded as linearly filtered textures on the calling thread.
void BM_DecodeAndUploadPeer(benchmark::State& state) {
    World& w = world();
    const std::vector<std::string>& paths = w.pictures();
    std::vector<std::vector<uint8_t>> pixels(paths.size());
    std::vector<std::pair<int, int>> sizes(paths.size());
    std::vector<GLuint> textures(paths.size(), 0);
    const size_t threads = decodeThreads(paths.size());
    for (auto _ : state) {
        std::atomic<size_t> next{0};
        std::atomic<bool> failed{false};
        auto decode = [&] {
            for (size_t i; (i = next.fetch_add(1)) < paths.size();) {
                png_image image{};
                image.version = PNG_IMAGE_VERSION;
                if (!png_image_begin_read_from_file(&image, paths[i].c_str())) {
                    failed = true;
                    continue;
                }
                image.format = PNG_FORMAT_RGBA;
                pixels[i].resize(PNG_IMAGE_SIZE(image));
                if (!png_image_finish_read(&image, nullptr, pixels[i].data(), 0, nullptr)) failed = true;
                sizes[i] = {static_cast<int>(image.width), static_cast<int>(image.height)};
                uint8_t* p = pixels[i].data();
                for (size_t k = 0; k < pixels[i].size(); k += 4) {
                    const unsigned a = p[k + 3];
                    if (a == 255) continue;
                    for (size_t c = 0; c < 3; ++c)
                        p[k + c] = static_cast<uint8_t>((p[k + c] * a + 127) / 255);
                }
            }
        };
        std::vector<std::thread> workers;
        for (size_t t = 1; t < threads; ++t) workers.emplace_back(decode);
        decode();
        for (std::thread& worker : workers) worker.join();
        if (failed) state.SkipWithError("libpng failed");
        for (size_t i = 0; i < paths.size(); ++i)
            textures[i] = bench::BareQuads::texture(sizes[i].first, sizes[i].second, pixels[i].data());
        glFinish();
        state.PauseTiming();
        glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
        state.ResumeTiming();
    }
    Renderer::getInstance().getStateCache().invalidate();
    state.counters["threads"] = static_cast<double>(threads);
}

BENCHMARK(BM_LayoutLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DecodeAndUploadPeer)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

int main(int argc, char** argv) {
    // Keeps freed memory in the process, as in a game that has been running for a while.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    world();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char what[160];
    std::snprintf(what, sizeof what,
                  "40-picture layout load vs decoding + uploading its pictures bare on the same %zu threads",
                  decodeThreads(PICTURES));
    return bench::compare(what, reporter.timing("BM_LayoutLoad"), reporter.timing("BM_DecodeAndUploadPeer"),
                          1.2)
               ? 0
               : 1;
}
