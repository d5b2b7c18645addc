/*
 * Fills the texture and skeleton caches for a layout or a single skeleton ahead of use. A request
 * goes to one worker thread, which reads the file and collects picture paths and skeleton names; a
 * main-thread timer then takes the result and has the pictures loaded. If skeletons remain to be
 * parsed, their atlases are made on the main thread and the same result goes through the worker a
 * second time. The timer then stores the skeletons and runs the callback. Two queues, each under
 * its own mutex, are the path between the threads, and one result at a time is in its picture
 * stage.
 */
#include "framework/layouts/ZKLayerJsonPreload.h"

#include <cjson/cJSON.h>

#include <memory>
#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonJson.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

const char* const TAG = "ZKUtils";

struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

// Keys are matched without regard to case, as the layout loader does.
const char* stringItem(const cJSON* object, const char* key) {
    // A null object, or one that is no object, simply gives null, so lookups can be chained. The
    // returned text belongs to the tree and dies with it.
    const cJSON* item = cJSON_GetObjectItem(object, key);
    return cJSON_IsString(item) ? item->valuestring : nullptr;
}

// The "path" of a resource option such as "fileNameData".
const char* resourcePath(const cJSON* options, const char* key) {
    return stringItem(cJSON_GetObjectItem(options, key), "path");
}

// False means the file does not exist. An existing file gives true whatever its text, even an
// empty one.
bool readFile(const std::string& path, std::string& text) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) return false;
    text = files.getStringFromFile(path);
    return true;
}

void addSkeleton(PreloadJsonResourceInfo& info, const std::string& jsonFile, const std::string& atlasFile,
                 std::string atlasText) {
    // The first naming of a skeleton decides its atlas.
    if (info.skeletons.count(jsonFile)) return;
    PreloadSkeleton& skeleton = info.skeletons[jsonFile];
    skeleton.atlasFile = atlasFile;
    // Kept so that makeAtlases can build the atlas later on the main thread without reading the
    // file again.
    skeleton.atlasText = std::move(atlasText);
}

void parseJsonNode(const cJSON* widget, const std::string& layoutFile, PreloadJsonResourceInfo& info,
                   bool sheetMode, int depth);

constexpr int MAX_DEPTH = 256;  // deeper trees are cut: a hostile file must not exhaust the stack

void parseJsonNode(const cJSON* widget, const std::string& layoutFile, PreloadJsonResourceInfo& info,
                   bool sheetMode, int depth) {
    // The root has depth 0, so depths 0 to 256 are visited and anything below is ignored with its
    // subtree.
    if (!cJSON_IsObject(widget) || depth > MAX_DEPTH) return;
    const char* classname = stringItem(widget, "classname");
    const cJSON* options = cJSON_GetObjectItem(widget, "options");
    const std::string type = classname ? classname : "";
    if (cJSON_IsObject(options)) {
        // With sprite sheets the widgets name frames, not files, and the sheets' own pictures are
        // already in the list. Skeletons are collected in both modes.
        if (!sheetMode) {
            if (type == "ImageView") {
                if (const char* path = resourcePath(options, "fileNameData")) info.addImage(path);
            } else if (type == "LabelBMFont") {
                if (const char* path = resourcePath(options, "fileNameData")) {
                    std::string picture = path;
                    // The font's picture is taken to lie beside it under the same name:
                    // "fonts/num.fnt" gives "fonts/num.png".
                    const size_t fnt = picture.rfind(".fnt");
                    if (fnt != std::string::npos) picture.replace(fnt, 4, ".png");
                    info.addImage(picture);
                }
            } else if (type == "Button") {
                for (const char* key : {"normalData", "pressedData", "disabledData"})
                    if (const char* path = resourcePath(options, key)) info.addImage(path);
            }
        }
        if (type == "PVSpineView") {
            if (const char* custom = stringItem(options, "customProperty")) {
                // The property is itself JSON inside a string. Both names below point into this
                // second tree, so it must live until addSkeleton has copied them. Text that does
                // not parse gives null names and the widget adds nothing.
                JsonPtr property(cJSON_Parse(custom));
                const char* jsonFile = stringItem(property.get(), "JsonFile");
                const char* atlasFile = stringItem(property.get(), "AtlasFile");
                if (jsonFile && atlasFile && !info.skeletons.count(jsonFile)) {
                    std::string atlasText;
                    // With an unreadable atlas the skeleton is not recorded at all, so doCallback
                    // does not count it as failed, and a later widget may still name it with
                    // another atlas.
                    if (readFile(atlasFile, atlasText)) {
                        ZKLayerJsonPreload::parseAtlasText(atlasText, atlasFile, info);
                        addSkeleton(info, jsonFile, atlasFile, std::move(atlasText));
                    }
                }
            }
        }
    }
    const cJSON* children = cJSON_GetObjectItem(widget, "children");
    if (!cJSON_IsArray(children)) return;
    for (const cJSON* child = children->child; child; child = child->next)
        parseJsonNode(child, layoutFile, info, sheetMode, depth + 1);
}

}  // namespace

// ---- findings

void PreloadJsonResourceInfo::addImage(const std::string& path) {
    // Only relative paths are taken: "ui/a.png" passes, "/ui/a.png" and "C:/ui/a.png" do not. The
    // length test comes first because path[1] is read after it.
    if (path.size() <= 1 || path[0] == '/' || path[1] == ':') return;
    images.insert(path);
}

// ---- the preloader

ZKLayerJsonPreload& ZKLayerJsonPreload::getInstance() {
    // Never destroyed: the detached worker waits on its queue to the process end.
    static ZKLayerJsonPreload* s_instance = new ZKLayerJsonPreload();
    return *s_instance;
}

// The members are initialised before this body runs, so the worker can use the queues and mutexes
// at once.
ZKLayerJsonPreload::ZKLayerJsonPreload() {
    std::thread(&ZKLayerJsonPreload::parseJsonThreadRun, this).detach();
}

ZKLayerJsonPreload::~ZKLayerJsonPreload() = default;

void ZKLayerJsonPreload::asyncPreload(const char* jsonFile, void* userData, PreloadCallback callback) {
    auto* info = new PreloadInfo();
    info->jsonFile = jsonFile ? jsonFile : "";
    info->userData = userData;
    info->callback = std::move(callback);
    asyncPreload(info);
}

void ZKLayerJsonPreload::asyncPreloadSpine(const char* jsonFile, const char* atlasFile, void* userData,
                                           PreloadCallback callback) {
    auto* info = new PreloadInfo();
    info->jsonFile = jsonFile ? jsonFile : "";
    // An empty atlas name is what marks a layout request, so a null or empty one here makes the
    // worker read jsonFile as a layout.
    info->atlasFile = atlasFile ? atlasFile : "";
    info->userData = userData;
    info->callback = std::move(callback);
    asyncPreload(info);
}

// Takes ownership of the request. Called on the main thread, for new requests and for the second
// pass of a result, since it changes m_pending and the scheduler without a lock.
void ZKLayerJsonPreload::asyncPreload(PreloadInfo* info) {
    if (!info) return;
    {
        std::lock_guard<std::mutex> hold(m_requestMutex);
        m_requests.push_back(info);
    }
    m_wake.notify_one();
    // Counts the requests whose result the timer has not yet taken; a layout with skeletons to
    // parse is counted once for each of its two passes.
    ++m_pending;
    // Scheduled whenever it is not, so that a director that dropped its timers does not strand requests.
    Scheduler* scheduler = Director::getInstance().getScheduler();
    auto timer = scheduleFn(&ZKLayerJsonPreload::onCheckPreloadTimer);
    if (!scheduler->isScheduled(timer, this)) scheduler->schedule(timer, this, 0, false);
}

// While pictures load, m_pending may already be 0, and m_busy alone shows that work is left.
bool ZKLayerJsonPreload::isIdle() const {
    if (m_pending > 0 || m_busy) return false;
    std::lock_guard<std::mutex> hold(m_requestMutex);
    return m_requests.empty() && !m_working;
}

// Returns once the queue is empty and the last result has been handed over. Picture loading,
// second passes and callbacks still need the main loop to run, so this alone does not finish a
// preload.
void ZKLayerJsonPreload::waitForWorker() {
    std::unique_lock<std::mutex> hold(m_requestMutex);
    m_workerIdle.wait(hold, [this] { return m_requests.empty() && !m_working; });
}

// ---- worker

void ZKLayerJsonPreload::parseJsonThreadRun() {
    for (;;) {
        PreloadInfo* request = nullptr;
        {
            std::unique_lock<std::mutex> hold(m_requestMutex);
            // The condition covers both a wake-up without cause and a request queued before the
            // wait began.
            m_wake.wait(hold, [this] { return !m_requests.empty(); });
            request = m_requests.front();
            m_requests.pop_front();
            // Set under the same lock as the pop, so that no one can see an empty queue and an
            // idle worker while this request is in hand.
            m_working = true;
        }
        PreloadJsonResourceInfo* result = nullptr;
        // A request that carries a resource is the second pass: only its skeletons are parsed, and
        // `done` tells the timer to finish it. The carrier is deleted here; the result keeps the
        // original request for the callback.
        if (request->resource) {
            result = request->resource;
            parseSkeletons(*result);
            result->done = true;
            delete request;
        } else {
            result = new PreloadJsonResourceInfo(request);
            if (request->atlasFile.empty()) {
                parseJson(*result);
            } else {
                parseSpineJson(*result);
            }
        }
        {
            // The result is queued before m_working is cleared, so whoever waitForWorker releases
            // finds it there. The two mutexes are never held together, which rules out a deadlock
            // between them.
            std::lock_guard<std::mutex> hold(m_resultMutex);
            m_results.push_back(result);
        }
        {
            std::lock_guard<std::mutex> hold(m_requestMutex);
            m_working = false;
        }
        m_workerIdle.notify_all();
    }
}

// A file that cannot be read or parsed leaves the result empty, but it still travels on, so the
// callback is run all the same.
void ZKLayerJsonPreload::parseJson(PreloadJsonResourceInfo& info) {
    const std::string& file = info.request->jsonFile;
    std::string text;
    if (!readFile(file, text)) {
        log::debug(TAG, "%s: %s", "parseJson", ("cannot read " + file).c_str());
        return;
    }
    if (!parseJsonText(text, file, info))
        log::debug(TAG, "%s: %s", "parseJson", ("not JSON: " + file).c_str());
}

bool ZKLayerJsonPreload::parseJsonText(const std::string& text, const std::string& layoutFile,
                                       PreloadJsonResourceInfo& info) {
    JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()));
    if (!root) return false;
    const cJSON* sheets = cJSON_GetObjectItem(root.get(), "textures");
    const cJSON* sheetPictures = cJSON_GetObjectItem(root.get(), "texturesPng");
    bool sheetMode = false;
    if (cJSON_IsArray(sheets) && cJSON_IsArray(sheetPictures)) {
        const int count = cJSON_GetArraySize(sheetPictures);
        // Sheets count only when both lists have the same, non-zero length: 2 and 2 load the two
        // sheet pictures, 2 and 1 fall back to the pictures the widgets name.
        if (count > 0 && count == cJSON_GetArraySize(sheets)) {
            sheetMode = true;
            const std::string folder = ZKUtils::getFilePath(layoutFile);
            for (const cJSON* item = sheetPictures->child; item; item = item->next)
                if (cJSON_IsString(item)) info.addImage(folder + item->valuestring);
        }
    }
    parseJsonNode(cJSON_GetObjectItem(root.get(), "widgetTree"), layoutFile, info, sheetMode, 0);
    return true;
}

void ZKLayerJsonPreload::parseSpineJson(PreloadJsonResourceInfo& info) {
    parseAtlasFile(info.request->atlasFile, info.request->jsonFile, info);
}

bool ZKLayerJsonPreload::parseAtlasFile(const std::string& atlasFile, const std::string& jsonFile,
                                        PreloadJsonResourceInfo& info) {
    std::string text;
    if (!readFile(atlasFile, text)) {
        log::debug(TAG, "%s: %s", "parseAtlasFile", ("cannot read " + atlasFile).c_str());
        return false;
    }
    parseAtlasText(text, atlasFile, info);
    addSkeleton(info, jsonFile, atlasFile, std::move(text));
    return true;
}

// A page name is the first line after an empty one. With the folder "spine/", the lines "a.png",
// "size: 64,64", "", "b.png" give "spine/a.png" and "spine/b.png"; the size line is passed over.
void ZKLayerJsonPreload::parseAtlasText(const std::string& text, const std::string& atlasFile,
                                        PreloadJsonResourceInfo& info) {
    const std::string folder = ZKUtils::getFilePath(atlasFile);
    // The start of the text counts as an empty line: an atlas may name its first page at once.
    bool afterEmpty = true;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Without this, a blank line ending in CR LF would not look empty and the page after it
        // would be missed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) {
            afterEmpty = true;
        } else {
            if (afterEmpty) info.addImage(folder + line);
            afterEmpty = false;
        }
        start = end + 1;
    }
}

// An entry without an atlas is passed over: it was cached already or its atlas could not be made.
void ZKLayerJsonPreload::parseSkeletons(PreloadJsonResourceInfo& info) {
    for (auto& [jsonFile, skeleton] : info.skeletons) {
        // Reading only: the atlas was made on the main thread and is held there until the result is back.
        if (skeleton.atlas) skeleton.data = SkeletonJson::loadFile(jsonFile, skeleton.atlas.get(), 1);
    }
}

// ---- main thread

void ZKLayerJsonPreload::onCheckPreloadTimer(float) {
    // m_current and m_loaded serve a single result, so the others, finished ones included, wait in
    // the queue until its pictures are done.
    if (m_busy) return;
    PreloadJsonResourceInfo* result = nullptr;
    {
        std::lock_guard<std::mutex> hold(m_resultMutex);
        if (m_results.empty()) return;
        result = m_results.front();
        m_results.pop_front();
    }
    if (result->done) {
        // Stored first, so that the callback already finds the skeletons in the cache.
        storeSkeletons(*result);
        doCallback(result);
    } else {
        // This state must be set before the first picture is asked for, because the answers are
        // counted against it.
        m_busy = true;
        m_loaded = 0;
        m_current = result;
        if (result->images.empty()) {
            // No picture will answer, so this call stands in for one: m_loaded becomes 1, which
            // reaches the size of 0 and schedules the completion.
            onAsyncLoadImageCallback(nullptr);
        } else {
            for (const std::string& path : result->images)
                TextureCache::getInstance().addImageAsync(
                    path, [this](Texture2D* texture) { onAsyncLoadImageCallback(texture); });
        }
    }
    // Lowered after the callback, so a preload started from it keeps the timer running. A second
    // pass schedules the timer again through asyncPreload.
    if (--m_pending <= 0) {
        m_pending = 0;
        Director::getInstance().getScheduler()->unschedule(
            scheduleFn(&ZKLayerJsonPreload::onCheckPreloadTimer), this);
    }
}

void ZKLayerJsonPreload::onAsyncLoadImageCallback(Texture2D* texture) {
    if (!m_current) return;
    ++m_loaded;
    // A picture that failed still counts: the texture cache always answers, with null on failure.
    if (texture) {
        // Held until the result is deleted, so the pictures stay alive while the atlases are made
        // and the skeletons parsed.
        m_current->textures.emplace_back(texture);
    } else if (!m_current->images.empty()) {
        ++m_current->failedImages;
    }
    // A per-frame update, unlike a timer, runs on the very next frame.
    if (m_loaded >= m_current->images.size())
        Director::getInstance().getScheduler()->scheduleUpdate(
            scheduleFn(&ZKLayerJsonPreload::onAsyncLoadImageAllCompleted), this, 0, false);
}

void ZKLayerJsonPreload::onAsyncLoadImageAllCompleted(float) {
    // The update is wanted once per result; left scheduled, it would run again on the next frame.
    Director::getInstance().getScheduler()->unscheduleUpdate(this);
    PreloadJsonResourceInfo* current = m_current;
    // Cleared before the steps below, since the callback may start another preload and the timer
    // must be free to take the next result.
    m_busy = false;
    m_current = nullptr;
    if (!current) return;
    if (makeAtlases(*current)) {
        auto* next = new PreloadInfo();
        next->resource = current;
        asyncPreload(next);
    } else {
        doCallback(current);
    }
}

bool ZKLayerJsonPreload::makeAtlases(PreloadJsonResourceInfo& info) {
    bool any = false;
    ZKSkeletonDataCache& cache = ZKSkeletonDataCache::getInstance();
    for (auto& [jsonFile, skeleton] : info.skeletons) {
        // The flag keeps doCallback from counting a skeleton that was skipped because it is
        // already in the cache.
        skeleton.cached = cache.getSkeletonData(jsonFile.c_str()) != nullptr;
        if (skeleton.cached) continue;
        // The pages were just loaded: the atlas finds them in the texture cache (or the slot textures).
        skeleton.atlas =
            SkeletonAtlas::createWithText(skeleton.atlasText, ZKUtils::getFilePath(skeleton.atlasFile));
        any = any || skeleton.atlas;
    }
    return any;
}

void ZKLayerJsonPreload::storeSkeletons(PreloadJsonResourceInfo& info) {
    ZKSkeletonDataCache& cache = ZKSkeletonDataCache::getInstance();
    for (auto& [jsonFile, skeleton] : info.skeletons) {
        // A name stored meanwhile keeps its entry; what was parsed here goes.
        if (skeleton.data) cache.addSkeletonData(jsonFile.c_str(), skeleton.data.get(), skeleton.atlas.get());
    }
}

// Takes ownership: the result, with the pictures it holds, is deleted on return, after the
// callback.
void ZKLayerJsonPreload::doCallback(PreloadJsonResourceInfo* info) {
    std::unique_ptr<PreloadJsonResourceInfo> owned(info);
    const PreloadInfo* request = info->request;
    size_t failed = info->failedImages;
    // Each skeleton with neither data nor a cache entry adds one: 1 failed picture and 3
    // skeletons, one cached, one parsed and one without data, make 2.
    for (const auto& entry : info->skeletons) failed += !entry.second.data && !entry.second.cached;
    if (failed)
        log::debug(TAG, "%s: %s %d", "doCallback",
                   (request->jsonFile + ": pictures and skeletons that could not be loaded").c_str(),
                   int(failed));
    // The batch's pictures are still held here, so the callback finds them in the texture cache.
    if (request->callback) request->callback(request->jsonFile, request->userData);
}
