// Loading a layout of 40 pictures: the whole of ZKLayerPList::create (the property list read, 40
// sprites made, placed and given saved values, the pictures decoded together on several threads and
// made into textures) against the same pictures decoded by libpng's own reader and premultiplied on as
// many threads as the texture cache uses, then uploaded as textures. Both in this one run, files in the
// page cache, each side's uploads finished (glFinish) inside its time; every load starts with an empty
// texture cache. CPU time is the whole process's.
#include <GLES2/gl2.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/BenchRatio.h"
#include "benchmarks/PicturePeer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int PICTURES = 40;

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
        bench::writePicture(m_folder + "/base/none.png", 0);
        std::string entries;
        for (int i = 0; i < PICTURES; ++i) {
            std::string name = "pictures/item" + std::to_string(i) + ".png";
            if (!bench::writePicture(m_folder + "/" + name, i + 1)) std::exit(1);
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

// The same pictures decoded by libpng's own reader and premultiplied on as many threads, one file at a
// time to each, then uploaded as linearly filtered textures on the calling thread.
void BM_DecodeAndUploadPeer(benchmark::State& state) {
    bench::decodeAndUploadPictures(state, world().pictures());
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
                  bench::decodeThreads(PICTURES));
    return bench::compare(what, reporter.timing("BM_LayoutLoad"), reporter.timing("BM_DecodeAndUploadPeer"),
                          1.2)
               ? 0
               : 1;
}
