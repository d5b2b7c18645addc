// Loading a layout of 40 pictures: the whole of ZKLayerPList::create (the property list read, 40
// sprites made, placed and given saved values, the pictures decoded together on several threads and
// made into textures) against decoding the same 40 PNG files alone with libpng's own reader. Both in
// this one run, files in the page cache; every load starts with an empty texture cache.
#include <malloc.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/BenchRatio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "shell/headless/EglContext.h"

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
        state.PauseTiming();
        w.forgetLoads();
        state.ResumeTiming();
    }
}

void BM_DecodePicturesAlone(benchmark::State& state) {
    World& w = world();
    std::vector<uint8_t> pixels;
    for (auto _ : state) {
        for (const std::string& path : w.pictures()) {
            png_image image{};
            image.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&image, path.c_str())) state.SkipWithError("libpng failed");
            image.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(image));
            if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
                state.SkipWithError("libpng failed");
            benchmark::DoNotOptimize(pixels.data());
        }
    }
}

// The texture cache's own loads of the same files, each into a texture.
void BM_TexturesAlone(benchmark::State& state) {
    World& w = world();
    TextureCache& cache = TextureCache::getInstance();
    for (auto _ : state) {
        for (const std::string& path : w.pictures())
            if (!cache.addImage(path)) state.SkipWithError("texture failed");
        state.PauseTiming();
        w.forgetLoads();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_LayoutLoad)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecodePicturesAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_TexturesAlone)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // Keeps freed memory in the process, as in a game that has been running for a while.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    world();
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double ours = reporter.time("BM_LayoutLoad");
    double decode = reporter.time("BM_DecodePicturesAlone");
    double textures = reporter.time("BM_TexturesAlone");
    if (ours <= 0 || decode <= 0 || textures <= 0) {
        std::printf("layout: missing measurements\n");
        return 1;
    }
    std::printf(
        "40-picture layout load vs decoding its pictures alone: ours %.2f ms, peer %.2f ms, ratio %.2f "
        "(goal <= 1.30) %s\n",
        ours / 1e6, decode / 1e6, ours / decode, ours / decode <= 1.3 ? "ok" : "MISSED");
    // What the layout adds to the texture cache's own loading of the same files.
    std::printf("  the same vs loading the pictures into textures alone: peer %.2f ms, ratio %.2f\n",
                textures / 1e6, ours / textures);
    return ours / decode <= 1.3 ? 0 : 1;
}
