// The JSON preloader: what a layout or an atlas names, the requests' completions on the main
// thread, failing pictures and skeletons, and the skeleton cache's asynchronous addition.
#include "framework/layouts/ZKLayerJsonPreload.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "tests/support/PictureTest.h"

using namespace engine;

namespace {

using Images = std::set<std::string>;
using Skeletons = std::map<std::string, std::string>;  // JSON file → atlas file

// An atlas whose first line already names its first page, and a second page after an empty line.
const char* const TWO_PAGE_ATLAS =
    "p1.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\na\n  rotate: false\n  xy: 0, 0\n"
    "  size: 16, 16\n  orig: 16, 16\n  offset: 0, 0\n  index: -1\n\np2.png\nformat: RGBA8888\n"
    "filter: Linear,Linear\nrepeat: none\nb\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n"
    "  offset: 0, 0\n  index: -1\n";

// Both slots hang on the root bone and take their attachments from the default skin. Attachment
// `a` is a region of the atlas's first page and `b` of its second, so the skeleton needs both
// pages.
const char* const SKELETON = R"({
  "bones": [{"name": "root"}],
  "slots": [{"name": "a", "bone": "root", "attachment": "a"}, {"name": "b", "bone": "root", "attachment": "b"}],
  "skins": {"default": {"a": {"a": {}}, "b": {"b": {}}}},
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1, "angle": 10}]}}}}
})";

// The custom property is a JSON object held in a JSON string, which is why its quotes are escaped.
// The names are pasted in as they are, so they must hold no quotes or backslashes.
std::string spine(const char* name, const char* json, const char* atlas) {
    return std::string(R"({"classname": "PVSpineView", "options": {"name": ")") + name +
           R"(", "customProperty": "{\"JsonFile\": \")" + json + R"(\", \"AtlasFile\": \")" + atlas +
           R"(\"}"}})";
}

// Every widget kind that names a picture, nested, with a skeleton named twice.
std::string layoutText() {
    // The absolute path, the drive path, the one-letter path and the plain Label are there to be
    // left out of the expected pictures. The second skeleton repeats `skel.json` with another
    // atlas, and the atlas named first is the one expected to stay.
    return std::string(R"({"widgetTree": {"classname": "Panel", "options": {"name": "root"}, "children": [
      {"classname": "ImageView", "options": {"name": "img", "fileNameData": {"path": "x.png"}}},
      {"classname": "Button", "options": {"name": "btn", "normalData": {"path": "y.png"},
        "pressedData": {"path": "z.png"}, "disabledData": {"path": "y_disabled.png"}}},
      {"classname": "Panel", "options": {"name": "inner"}, "children": [
        {"classname": "LabelBMFont", "options": {"name": "bm", "fileNameData": {"path": "fonts/digits.fnt"}}},
        {"classname": "ImageView", "options": {"name": "abs", "fileNameData": {"path": "/abs/pic.png"}}},
        {"classname": "ImageView", "options": {"name": "drive", "fileNameData": {"path": "C:pic.png"}}},
        {"classname": "ImageView", "options": {"name": "short", "fileNameData": {"path": "p"}}},
        {"classname": "Label", "options": {"name": "text", "fileNameData": {"path": "label.png"}}},
        )") +
           spine("s1", "skel.json", "skel.atlas") + "," + spine("s2", "skel.json", "other.atlas") + "," +
           spine("s3", "none.json", "missing.atlas") + "]}]}}";
}

/// The preloader's singleton over a picture folder with a two-page skeleton and a layout.
class ZKLayerJsonPreloadTest : public testing_host::PictureTest {
protected:
    ZKLayerJsonPreloadTest() {
        picture("p1.png", 16, 16, {10, 20, 30, 255});
        picture("p2.png", 8, 8, {40, 50, 60, 255});
        write("skel.atlas", TWO_PAGE_ATLAS);
        write("skel.json", SKELETON);
        write("layout.json", layoutText());
    }
    // The preloader and the caches outlive the test, so its requests are finished here while
    // `calls` still exists. The pool is drained before the cache is trimmed, because a skeleton
    // that is still referenced from the pool would not count as unused.
    ~ZKLayerJsonPreloadTest() override {
        settle([this] { return preload.isIdle(); });
        AutoreleasePool::getInstance().drain();
        ZKSkeletonDataCache::getInstance().removeUnusedSkeletonData();
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // request can read it.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder() + "/" + name) << text;
    }

    /// Frames, each after the worker and the texture loader have done what they were given, until
    /// `done` holds (at most `rounds`).
    bool settle(const std::function<bool()>& done, int rounds = 40) {
        // The condition is tested before each round, so a condition that already holds costs no
        // frame. Waiting first means that the frame finds finished work to hand out.
        for (int i = 0; i < rounds && !done(); ++i) {
            preload.waitForWorker();
            TextureCache::getInstance().waitForLoader();
            host.frame();
        }
        // Asked once more, so that a condition met by the very last frame still counts.
        return done();
    }

    static bool cached(const char* file) {
        return TextureCache::getInstance().textureForKey(file) != nullptr;
    }

    // These refer to singletons, so what they hold carries over from test to test unless the
    // destructor settles and trims it. `calls` collects the JSON names in the order of the
    // callbacks.
    ZKLayerJsonPreload& preload = ZKLayerJsonPreload::getInstance();
    ZKSkeletonDataCache& skeletons = ZKSkeletonDataCache::getInstance();
    std::vector<std::string> calls;
};

}  // namespace

// Runs the parser directly on text, with no request, worker or frame. The one file it can find is
// `skel.atlas`, which it needs in order to name the skeleton's pages.
TEST(ZKLayerJsonPreloadParse, LayoutsNameTheirPicturesAndSkeletons) {
    struct Case {
        const char* name;
        std::string text;
        // The expected return value tells only whether the text is JSON. A layout without a usable
        // tree still gives true and names nothing.
        bool json;
        Images images;
        Skeletons skeletons;
    };
    // The second child spells its keys in other cases, so `b.png` is found only if keys are
    // matched without regard to case.
    const std::string tree = R"("widgetTree": {"classname": "Panel", "options": {}, "children": [
        {"classname": "ImageView", "options": {"fileNameData": {"path": "a.png"}}},
        {"CLASSNAME": "Button", "OPTIONS": {"NormalData": {"path": "b.png"}}}]})";
    // Sheet pictures are taken relative to the layout's folder: `ui/s.png` in `lay/out.json`
    // becomes `lay/ui/s.png`. Pictures named by widgets get no such prefix, and they are left out
    // when sheets are in use.
    for (const Case& c : std::vector<Case>{
             {"every kind",
              layoutText(),
              true,
              // The skeleton's pages are found too; the atlas file that does not exist names nothing.
              {"fonts/digits.png", "x.png", "y.png", "y_disabled.png", "z.png", "p1.png", "p2.png"},
              {{"skel.json", "skel.atlas"}}},
             {"keys in any case", "{" + tree + "}", true, {"a.png", "b.png"}, {}},
             {"sheets: the sheets' pictures only",
              R"({"textures": ["ui/s.plist"], "texturesPng": ["ui/s.png"], )" + tree + "}",
              true,
              {"lay/ui/s.png"},
              {}},
             {"sheet lists of different lengths are no sheets",
              R"({"textures": ["s.plist", "t.plist"], "texturesPng": ["s.png"], )" + tree + "}",
              true,
              {"a.png", "b.png"},
              {}},
             {"no tree", R"({"textures": []})", true, {}, {}},
             {"a tree of the wrong kind", R"({"widgetTree": [1, 2]})", true, {}, {}},
             {"not JSON", "{\"widgetTree\": {", false, {}, {}},
             {"a spine view without its files",
              R"({"widgetTree": )" + spine("s", "skel.json", "") + "}",
              true,
              {},
              {}},
         }) {
        SCOPED_TRACE(c.name);
        testing_host::TempFolder temp("frostbud-preload-parse");
        std::ofstream(temp.path() + "/skel.atlas") << TWO_PAGE_ATLAS;
        // The search paths are global. They are saved here and put back straight after the parse,
        // so that neither the next case nor another test looks in this temporary folder.
        std::vector<std::string> roots = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({temp.path()});
        PreloadJsonResourceInfo info(new PreloadInfo());
        // No file of this name is written. The parser gets the text itself and needs the name for
        // the folder `lay/`.
        EXPECT_EQ(ZKLayerJsonPreload::parseJsonText(c.text, "lay/out.json", info), c.json);
        FileUtils::getInstance().setSearchPaths(roots);
        EXPECT_EQ(info.images, c.images);
        Skeletons found;
        // Reduces each entry to its atlas file, so that the comparison with the table covers names
        // alone.
        for (const auto& [json, skeleton] : info.skeletons) found[json] = skeleton.atlasFile;
        EXPECT_EQ(found, c.skeletons);
    }
}

// In the CRLF case a line holding only a carriage return counts as empty and the return is cut
// from the page names. Runs of empty lines and the empty end add no nameless page, and `r`, which
// follows a page directly, is a region.
TEST(ZKLayerJsonPreloadParse, AtlasPagesAreTheLinesAfterEmptyOnes) {
    struct Case {
        const char* name;
        const char* text;
        Images images;
    };
    for (const Case& c : std::vector<Case>{
             {"leading empty line", "\npage.png\nformat: RGBA8888\nr\n  xy: 0, 0\n", {"atlas/page.png"}},
             {"page on the first line", TWO_PAGE_ATLAS, {"atlas/p1.png", "atlas/p2.png"}},
             {"CRLF and blank runs",
              "\r\n\r\none.png\r\nr\r\n\r\n\r\ntwo.png\r\n\r\n",
              {"atlas/one.png", "atlas/two.png"}},
             {"empty", "", {}},
         }) {
        SCOPED_TRACE(c.name);
        PreloadJsonResourceInfo info(new PreloadInfo());
        ZKLayerJsonPreload::parseAtlasText(c.text, "atlas/a.atlas", info);
        EXPECT_EQ(info.images, c.images);
    }
}

TEST_F(ZKLayerJsonPreloadTest, LayoutCompletesWithItsPicturesAndSkeletonsLoaded) {
    // Only the address matters: the callback must be handed the very pointer that was given with
    // the request.
    int token = 7;
    // The checks sit inside the callback because everything has to be loaded by the time it runs,
    // not merely some frames later.
    preload.asyncPreload("layout.json", &token, [&](const std::string& json, void* data) {
        calls.push_back(json);
        EXPECT_EQ(data, &token);
        for (const char* file : {"x.png", "y.png", "z.png", "y_disabled.png", "p1.png", "p2.png"})
            EXPECT_TRUE(cached(file)) << file;
        ZKSkeletonData* entry = skeletons.getSkeletonData("skel.json");
        ASSERT_NE(entry, nullptr);
        const auto& pages = entry->getAtlas()->getPages();
        ASSERT_EQ(pages.size(), 2u);
        // Comparing pointers shows that the skeleton's pages use the textures in the cache and not
        // second copies.
        EXPECT_EQ(pages[0].texture.get(), TextureCache::getInstance().textureForKey("p1.png"));
        EXPECT_EQ(pages[1].texture.get(), TextureCache::getInstance().textureForKey("p2.png"));
    });
    // No frame has run since the request, so it must still be counted and its callback cannot have
    // come yet.
    EXPECT_EQ(preload.getPendingCount(), 1);
    EXPECT_FALSE(preload.isIdle());
    ASSERT_TRUE(settle([&] { return !calls.empty(); }));
    EXPECT_EQ(calls, std::vector<std::string>{"layout.json"});
    EXPECT_TRUE(preload.isIdle());
    EXPECT_FALSE(cached("/abs/pic.png"));
    // The missing picture (fonts/digits.png) and the skeleton without files are reported together.
    EXPECT_EQ(host.countLog("could not be loaded"), 1u);
    // Further frames must not deliver the same completion a second time.
    host.frames(3);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ZKLayerJsonPreloadTest, LayoutWhosePicturesAllFailStillCompletes) {
    // The root is itself a picture widget, so both the root's picture and its child's are tried,
    // and neither file exists.
    write("broken.json",
          R"({"widgetTree": {"classname": "ImageView", "options": {"fileNameData": {"path": "gone1.png"}},
        "children": [{"classname": "Button", "options": {"normalData": {"path": "gone2.png"}}}]}})");
    // All three are requested before any frame runs: one with missing pictures, one whose file is
    // missing, and a good one behind them.
    for (const char* file : {"broken.json", "missing.json", "layout.json"})
        preload.asyncPreload(file, nullptr, [&](const std::string& json, void*) { calls.push_back(json); });
    ASSERT_TRUE(settle([&] { return calls.size() == 3; }));
    // In request order; the one after the failures is not held up by them.
    EXPECT_EQ(calls, (std::vector<std::string>{"broken.json", "missing.json", "layout.json"}));
    EXPECT_EQ(host.countLog("cannot read missing.json"), 1u);
    EXPECT_TRUE(cached("x.png"));
}

TEST_F(ZKLayerJsonPreloadTest, EmptyLayoutCallsBackTheFrameAfterItsResultIsTaken) {
    write("empty.json", R"({"widgetTree": {"classname": "Panel", "options": {}}})");
    // The callback cannot know the frame number, so it only changes -1 to 0, and the loop replaces
    // that 0 with the number in the same round.
    int takenAt = -1, calledAt = -1;
    preload.asyncPreload("empty.json", nullptr, [&](const std::string&, void*) { calledAt = 0; });
    // The worker is done before the first frame, so the loop measures the main thread's steps and
    // not the speed of reading.
    preload.waitForWorker();
    for (int frame = 1; frame < 10 && calledAt < 0; ++frame) {
        host.frame();
        // A pending count of zero marks the frame that took the result. If that is frame 1,
        // `calledAt` is still -1 after it, and frame 2 sets it to 2, which is `takenAt + 1`.
        if (takenAt < 0 && preload.getPendingCount() == 0) takenAt = frame;
        if (calledAt == 0) calledAt = frame;
    }
    ASSERT_GT(takenAt, 0);
    EXPECT_EQ(calledAt, takenAt + 1);
}

TEST_F(ZKLayerJsonPreloadTest, SkeletonRequestLoadsBothPagesThenTheSkeleton) {
    ZKSkeletonData* inCallback = nullptr;
    bool pagesFirst = false;
    // The state is noted inside the callback and checked later, so textures that arrive after it
    // could not make the test pass.
    preload.asyncPreloadSpine("skel.json", "skel.atlas", nullptr, [&](const std::string& json, void*) {
        calls.push_back(json);
        inCallback = skeletons.getSkeletonData("skel.json");
        pagesFirst = cached("p1.png") && cached("p2.png");
    });
    ASSERT_TRUE(settle([&] { return !calls.empty(); }));
    EXPECT_TRUE(pagesFirst);
    ASSERT_NE(inCallback, nullptr);
    // Slot `b` belongs to the second page, and finding it shows that the skeleton's JSON was
    // really read.
    EXPECT_NE(inCallback->getSkeletonData()->findSlotIndex("b"), -1);
}

namespace {
// The loader under test could be called from any thread, so the list is guarded. The inner block
// gives the lock back before the texture is loaded.
std::mutex s_loaderMutex;
std::vector<std::thread::id> s_loaderThreads;
Texture2D* recordingLoader(const std::string& path) {
    {
        std::lock_guard<std::mutex> hold(s_loaderMutex);
        s_loaderThreads.push_back(std::this_thread::get_id());
    }
    return TextureCache::getInstance().addImage(path);
}
}  // namespace

TEST_F(ZKLayerJsonPreloadTest, PageTexturesAreTakenOnTheMainThreadOnly) {
    s_loaderThreads.clear();
    // The loader is a global setting, and the setter returns the former one so that it can be put
    // back.
    AtlasTextureLoader previous = SkeletonAtlas::setTextureLoader(recordingLoader);
    preload.asyncPreloadSpine("skel.json", "skel.atlas", nullptr,
                              [&](const std::string& json, void*) { calls.push_back(json); });
    // The result is kept in a variable because a failing ASSERT leaves the test at once, and the
    // recording loader would then stay installed for later tests.
    const bool done = settle([&] { return !calls.empty(); });
    SkeletonAtlas::setTextureLoader(previous);
    ASSERT_TRUE(done);
    // One call for each page of the atlas. Without this count, a loader that was never called
    // would pass the loop below.
    ASSERT_EQ(s_loaderThreads.size(), 2u);
    for (std::thread::id id : s_loaderThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ZKLayerJsonPreloadTest, AsyncSkeletonAdditionCallsBackWithBothFiles) {
    struct Case {
        const char* json;
        const char* atlas;
        bool stored;
    };
    // The text breaks off inside the array, so the file can be read but not parsed.
    write("bad.json", "{\"bones\": [");
    int token = 0;
    for (const Case& c : std::vector<Case>{{"skel.json", "skel.atlas", true},
                                           {"skel.json", "skel.atlas", true},  // already there
                                           {"bad.json", "skel.atlas", false},
                                           {"skel2.json", "missing.atlas", false}}) {
        SCOPED_TRACE(c.json);
        // Null in the rounds that start without an entry. In the second round it is the first
        // round's entry, which the repeated addition must keep and not replace.
        ZKSkeletonData* before = skeletons.getSkeletonData(c.json);
        std::vector<std::string> got;
        bool storedInCallback = false;
        skeletons.addSkeletonDataAsync(c.json, c.atlas, &token,
                                       [&](const std::string& json, const std::string& atlas, void* data) {
                                           got = {json, atlas};
                                           EXPECT_EQ(data, &token);
                                           storedInCallback = skeletons.getSkeletonData(c.json) != nullptr;
                                       });
        // The callback writes to this round's locals, so the round waits for it before going on.
        // It has to come for failures as well as for successes.
        ASSERT_TRUE(settle([&] { return !got.empty(); }));
        EXPECT_EQ(got, (std::vector<std::string>{c.json, c.atlas}));
        EXPECT_EQ(storedInCallback, c.stored);
        if (before) {
            EXPECT_EQ(skeletons.getSkeletonData(c.json), before);
        }
    }
}
