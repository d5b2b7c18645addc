#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

struct PreloadJsonResourceInfo;

/// Called on the main thread with the request's JSON file and user data.
using PreloadCallback = std::function<void(const std::string& jsonFile, void* userData)>;

/// One request: a layout (no atlas file) or a skeleton, or the second phase of a request whose
/// pictures are loaded.
struct PreloadInfo {
    std::string jsonFile;
    std::string atlasFile;
    void* userData = nullptr;  // not owned
    PreloadCallback callback;
    PreloadJsonResourceInfo* resource = nullptr;  // the findings a second phase continues
};

/// A skeleton a request needs, from the atlas text the worker read to the parsed skeleton.
struct PreloadSkeleton {
    std::string atlasFile;
    std::string atlasText;                        // read on the worker
    engine::RefPtr<engine::SkeletonAtlas> atlas;  // made on the main thread once its pages are loaded
    engine::RefPtr<engine::SkeletonData> data;    // parsed on the worker against that atlas
    bool cached = false;                          // in the skeleton data cache already: nothing to do
};

/// What one request needs. Owns its request.
struct PreloadJsonResourceInfo {
    explicit PreloadJsonResourceInfo(PreloadInfo* info) : request(info) {}
    ~PreloadJsonResourceInfo() { delete request; }
    PreloadJsonResourceInfo(const PreloadJsonResourceInfo&) = delete;
    PreloadJsonResourceInfo& operator=(const PreloadJsonResourceInfo&) = delete;

    /// Absolute paths ("/x", "C:…") and one-character names are never preloaded.
    void addImage(const std::string& path);

    PreloadInfo* request;
    std::set<std::string> images;
    std::map<std::string, PreloadSkeleton> skeletons;  // by skeleton JSON file
    bool done = false;
    std::vector<engine::RefPtr<engine::Texture2D>> textures;  // the loaded pictures, held until the end
    size_t failedImages = 0;
};

/// Loads ahead of need what a JSON layout or a skeleton asks for, without stalling the frames: a
/// worker thread reads the layout, atlas and skeleton files and finds the pictures; the pictures
/// are loaded by the texture cache's asynchronous loads; the skeletons go into the skeleton data
/// cache; then the requester is called back on the main thread, one request at a time in request
/// order.
///
/// The worker only reads and parses files. Textures, atlases (whose pages hold textures), the
/// texture cache, the slot-texture registry and the skeleton data cache are touched on the main
/// thread, so nothing the frame loop owns is shared with the worker.
class ZKLayerJsonPreload : public engine::Ref {
public:
    /// Made on the first call, on the main thread; it and its worker live to the process end.
    static ZKLayerJsonPreload& getInstance();

    // ---- Requests (main thread)
    void asyncPreload(const char* jsonFile, void* userData, PreloadCallback callback);
    void asyncPreloadSpine(const char* jsonFile, const char* atlasFile, void* userData,
                           PreloadCallback callback);
    /// Takes the request.
    void asyncPreload(PreloadInfo* info);

    /// Requests made whose result the main thread has not taken yet.
    int getPendingCount() const { return m_pending; }
    /// False while a request is in hand: queued, on the worker, loading pictures or about to call back.
    bool isIdle() const;
    /// Blocks until the worker has finished every request given to it so far. For tests.
    void waitForWorker();

    // ---- What a layout or an atlas names (also used by the worker)
    /// Adds the pictures and skeletons of a layout text; false when it is not JSON.
    static bool parseJsonText(const std::string& text, const std::string& layoutFile,
                              PreloadJsonResourceInfo& info);
    /// Adds the page pictures of an atlas text: the first line and every non-empty line after an
    /// empty line, in the atlas file's folder.
    static void parseAtlasText(const std::string& text, const std::string& atlasFile,
                               PreloadJsonResourceInfo& info);

private:
    ZKLayerJsonPreload();
    ~ZKLayerJsonPreload() override;

    // Worker
    void parseJsonThreadRun();
    void parseJson(PreloadJsonResourceInfo& info);
    void parseSpineJson(PreloadJsonResourceInfo& info);
    static bool parseAtlasFile(const std::string& atlasFile, const std::string& jsonFile,
                               PreloadJsonResourceInfo& info);
    static void parseSkeletons(PreloadJsonResourceInfo& info);

    // Main thread
    void onCheckPreloadTimer(float dt);
    void onAsyncLoadImageCallback(engine::Texture2D* texture);
    void onAsyncLoadImageAllCompleted(float dt);
    /// Makes the atlases of the batch's skeletons from their loaded pages; true when any was made.
    static bool makeAtlases(PreloadJsonResourceInfo& info);
    static void storeSkeletons(PreloadJsonResourceInfo& info);
    void doCallback(PreloadJsonResourceInfo* info);

    mutable std::mutex m_requestMutex;  // the requests and the worker's state
    std::condition_variable m_wake;
    std::condition_variable m_workerIdle;
    std::deque<PreloadInfo*> m_requests;
    bool m_working = false;

    mutable std::mutex m_resultMutex;  // the results
    std::deque<PreloadJsonResourceInfo*> m_results;

    // Main thread only
    int m_pending = 0;
    bool m_busy = false;
    PreloadJsonResourceInfo* m_current = nullptr;
    size_t m_loaded = 0;
};
