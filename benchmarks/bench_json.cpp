// Loading a JSON layout of 200 widgets (8 panels, each with 20 pictures, 3 buttons and a label, and
// an animation of every panel): two figures in one run.
//  - The parse: the file read and parsed by cJSON, as ZKLayerJson does (ZKLayerJsonDocument), against
//    the same file read the same way and parsed into RapidJSON's DOM (goal: at most 3 times).
//  - The whole of ZKLayerJson::create (parse, 200 nodes made, placed and given their options, the
//    pictures decoded together on several threads and made into textures, the animations built)
//    against decoding the layout's 60 pictures alone with libpng and premultiplying them on as many
//    threads as the texture cache uses, then uploading them (goal: at most 1.3 times).
// Files in the page cache, uploads finished (glFinish) inside each side's time; every load starts
// with an empty texture cache. CPU time is the whole process's.
#include <GLES2/gl2.h>
#include <cjson/cJSON.h>
#include <malloc.h>
#include <rapidjson/document.h>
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
#include "framework/layouts/ZKLayerJson.h"
#include "framework/layouts/ZKLayerJsonDocument.h"
#include "shell/common/EglContext.h"

using namespace engine;

namespace {

constexpr int PANELS = 8;
constexpr int IMAGES_PER_PANEL = 20;
constexpr int BUTTONS_PER_PANEL = 3;
constexpr int WIDGETS = PANELS * (1 + IMAGES_PER_PANEL + BUTTONS_PER_PANEL + 1);
constexpr int PICTURES = 60;

std::string number(int value) { return std::to_string(value); }

/// The layout as the editor writes it: every option spelled out, indented.
std::string layoutText() {
    std::string panels, tracks;
    int picture = 0;
    for (int p = 0; p < PANELS; ++p) {
        std::string children;
        auto add = [&children](const std::string& widget) {
            children += (children.empty() ? "" : ",\n") + widget;
        };
        for (int i = 0; i < IMAGES_PER_PANEL; ++i, ++picture) {
            add(R"(        {"classname": "ImageView", "children": [], "options": {"classname": "ImageView", "name": "image)" +
                number(p) + "_" + number(i) + R"(", "fileNameData": {"path": "pictures/item)" +
                number(picture % PICTURES) + R"(.png", "plistFile": "", "resourceType": 0}, "x": )" +
                number(i * 30 % 300 - 150) + R"(, "y": )" + number(i * 17 % 200 - 100) +
                R"(, "scaleX": 0.75, "scaleY": 0.75, "anchorPointX": 0.5, "anchorPointY": 0.5, "rotation": )" +
                number(i % 7) + R"(, "ZOrder": 0, "tag": )" + number(100 + i) +
                R"(, "visible": true, "flipX": false, "flipY": false, "ignoreSize": true, "width": 0, "height": 0, "colorR": 255, "colorG": 255, "colorB": 255, "opacity": 255, "touchAble": false}})");
        }
        for (int b = 0; b < BUTTONS_PER_PANEL; ++b, ++picture) {
            add(R"(        {"classname": "Button", "children": [], "options": {"classname": "Button", "name": "button)" +
                number(p) + "_" + number(b) + R"(", "normalData": {"path": "pictures/item)" +
                number(picture % PICTURES) +
                R"(.png", "resourceType": 0}, "pressedData": {"path": "pictures/item)" +
                number((picture + 1) % PICTURES) + R"(.png", "resourceType": 0}, "x": )" +
                number(b * 90 - 90) +
                R"(, "y": -180, "anchorPointX": 0.5, "anchorPointY": 0.5, "ZOrder": 2, "tag": )" +
                number(200 + b) +
                R"(, "visible": true, "ignoreSize": true, "opacity": 255, "colorR": 255, "colorG": 255, "colorB": 255}})");
        }
        add(R"(        {"classname": "Label", "children": [], "options": {"classname": "Label", "name": "label)" +
            number(p) + R"(", "text": "Page )" + number(p + 1) +
            R"(", "fontName": "Arial", "fontSize": 24, "hAlignment": 1, "vAlignment": 1, "x": 0, "y": 180, "colorR": 40, "colorG": 40, "colorB": 90, "opacity": 255}})");
        panels +=
            (panels.empty() ? "" : ",\n") +
            std::string(R"(    {"classname": "Panel", "options": {"classname": "Panel", "name": "panel)") +
            number(p) + R"(", "width": 360, "height": 400, "x": )" + number(p % 2 * 384 - 192) +
            R"(, "y": )" + number(p / 2 * 256 - 384) +
            R"(, "anchorPointX": 0.5, "anchorPointY": 0.5, "clipAble": false, "bgColorOpacity": 0, "ZOrder": 1},
     "children": [
)" + children +
            "\n     ]}";
        tracks += (tracks.empty() ? "" : ",\n") + std::string(R"(      {"name": "panel)") + number(p) +
                  R"(", "ActionTag": )" + number(50 + p) + R"(, "actionframelist": [
        {"frameid": 0, "positionx": )" +
                  number(p % 2 * 384 - 192) + R"(, "positiony": -1200, "opacity": 0, "tweenType": 0},
        {"frameid": 12, "positionx": )" +
                  number(p % 2 * 384 - 192) + R"(, "positiony": )" + number(p / 2 * 256 - 384) +
                  R"(, "opacity": 255, "tweenType": 26}]})";
    }
    return R"({"version": "1.2.0.0", "designWidth": 768, "designHeight": 1024, "textures": [], "texturesPng": [],
  "widgetTree": {"classname": "Panel", "options": {"classname": "Panel", "name": "root", "width": 768, "height": 1024,
                 "anchorPointX": 0, "anchorPointY": 0},
  "children": [
)" + panels +
           R"(
  ]},
  "animation": {"classname": null, "name": "AnimationManager", "actionlist": [
    {"name": "enter", "loop": false, "unittime": 0.05, "actionnodelist": [
)" + tracks +
           R"(
    ]}]}}
)";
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
            (std::filesystem::temp_directory_path() / "frostbud-bench-json-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::exit(1);
        m_folder = pattern;
        std::filesystem::create_directories(m_folder + "/pictures");
        for (int i = 0; i < PICTURES; ++i) {
            std::string name = m_folder + "/pictures/item" + number(i) + ".png";
            if (!bench::writePicture(name, i + 1)) std::exit(1);
            m_pictures.push_back(name);
        }
        m_text = layoutText();
        std::ofstream(m_folder + "/layout.json", std::ios::binary) << m_text;
        FileUtils::getInstance().setSearchPaths({m_folder});
    }
    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    const std::vector<std::string>& pictures() const { return m_pictures; }
    std::string layout() const { return m_folder + "/layout.json"; }
    size_t layoutBytes() const { return m_text.size(); }

    /// Everything a load made, forgotten so that the next one starts over.
    void forgetLoads() {
        AutoreleasePool::getInstance().drain();
        TextureCache::getInstance().removeUnusedTextures();
    }

private:
    shell::EglContext m_context;
    std::string m_folder;
    std::string m_text;
    std::vector<std::string> m_pictures;
};

World& world() {
    static World* s_world = new World();
    return *s_world;
}

// The loader's reading: the file read whole and parsed by cJSON into the loader's arena, let go of.
void BM_JsonParse(benchmark::State& state) {
    const std::string file = world().layout();
    for (auto _ : state) {
        ZKLayerJsonDocument document(file);
        if (!document.getRoot()) state.SkipWithError("cJSON failed");
        benchmark::DoNotOptimize(document.getRoot());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().layoutBytes()));
}

// The same file read the same way and parsed into RapidJSON's DOM (its default allocator), freed
// again.
void BM_RapidJsonParsePeer(benchmark::State& state) {
    const std::string file = world().layout();
    for (auto _ : state) {
        std::string text;
        if (!FileUtils::getInstance().readFile(file, text)) state.SkipWithError("cannot read");
        rapidjson::Document document;
        document.Parse(text.data(), text.size());
        if (document.HasParseError() || !document.IsObject()) state.SkipWithError("RapidJSON failed");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * world().layoutBytes()));
}

void BM_JsonLayoutLoad(benchmark::State& state) {
    World& w = world();
    const std::string file = w.layout();
    for (auto _ : state) {
        ZKLayerJson* layout = ZKLayerJson::create(file.c_str());
        if (!layout || layout->getSubNodeCount() != WIDGETS || layout->getAnimationCount() != 1)
            state.SkipWithError("layout failed");
        benchmark::DoNotOptimize(layout);
        glFinish();
        state.PauseTiming();
        w.forgetLoads();
        state.ResumeTiming();
    }
}

// The layout's pictures decoded by libpng's own reader and premultiplied on as many threads, one file
// at a time to each, then uploaded as linearly filtered textures on the calling thread.
void BM_DecodePicturesPeer(benchmark::State& state) {
    bench::decodeAndUploadPictures(state, world().pictures());
}

BENCHMARK(BM_JsonParse)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_RapidJsonParsePeer)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_JsonLayoutLoad)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK(BM_DecodePicturesPeer)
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
    // Repetitions of ours and of the peers taken in turns, so that a busy moment of a shared machine
    // falls on both.
    std::vector<char*> args(argv, argv + argc);
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    char what[200];
    std::snprintf(what, sizeof what, "parsing the %d-widget layout (%zu KB): cJSON vs RapidJSON's DOM",
                  WIDGETS, world().layoutBytes() / 1024);
    const bool parse =
        bench::compare(what, reporter.timing("BM_JsonParse"), reporter.timing("BM_RapidJsonParsePeer"), 3.0);
    std::snprintf(
        what, sizeof what,
        "%d-widget layout load vs decoding + uploading its %d pictures bare on the same %zu threads", WIDGETS,
        PICTURES, bench::decodeThreads(PICTURES));
    const bool load = bench::compare(what, reporter.timing("BM_JsonLayoutLoad"),
                                     reporter.timing("BM_DecodePicturesPeer"), 1.3);
    return parse && load ? 0 : 1;
}
