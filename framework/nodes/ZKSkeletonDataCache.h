#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>

#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKSkeletonData.h"

/// Called on the main thread with the JSON file, the atlas file and the user data.
using ZKSkeletonDataAsyncCallback =
    std::function<void(const std::string& jsonFile, const std::string& atlasFile, void* userData)>;

/// Loaded skeletons by the name of their JSON file, shared by the nodes made from them. Every
/// access to the map holds one mutex; loading happens outside it, and an addition that finds the
/// name taken meanwhile keeps the stored entry.
class ZKSkeletonDataCache {
public:
    static ZKSkeletonDataCache& getInstance();

    /// The caller takes no reference.
    ZKSkeletonData* getSkeletonData(const char* name);
    /// False, with nothing taken, when the name is present.
    bool addSkeletonData(const char* name, engine::SkeletonData* skeletonData, engine::SkeletonAtlas* atlas);
    /// The stored entry, or the two files read at scale 1 and stored; null when either is bad.
    ZKSkeletonData* addSkeletonData(const char* jsonFile, const char* atlasFile);
    /// Reads the two files on the JSON preloader's worker (pictures loaded first) and calls back on
    /// the main thread, the entry then in the cache (unless a file was bad). Main thread only.
    void addSkeletonDataAsync(const char* jsonFile, const char* atlasFile, void* userData,
                              ZKSkeletonDataAsyncCallback callback);
    /// Drops the entries that only the cache holds. Main thread only: nodes change the counts there.
    void removeUnusedSkeletonData();
    size_t getCount();

private:
    ZKSkeletonDataCache() = default;

    std::mutex m_mutex;
    std::map<std::string, engine::RefPtr<ZKSkeletonData>> m_entries;
};
