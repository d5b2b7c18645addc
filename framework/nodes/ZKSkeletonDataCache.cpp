/*
 * Keeps one shared skeleton per JSON file name in a map, so that a name already stored is answered
 * without reading the files again. The blocking path looks the name up, loads without the lock,
 * then takes the lock again to store. The asynchronous path hands the work to the JSON preloader
 * and only adds the atlas name to the call-back. Entries stay until removeUnusedSkeletonData finds
 * that nothing else holds them.
 */
#include "framework/nodes/ZKSkeletonDataCache.h"

#include "engine/skeleton/SkeletonJson.h"
#include "framework/layouts/ZKLayerJsonPreload.h"

using namespace engine;

ZKSkeletonDataCache& ZKSkeletonDataCache::getInstance() {
    // Lives to the process end: nodes may still hold entries while statics go down.
    static ZKSkeletonDataCache* cache = new ZKSkeletonDataCache();
    return *cache;
}

ZKSkeletonData* ZKSkeletonDataCache::getSkeletonData(const char* name) {
    if (!name) return nullptr;
    std::lock_guard<std::mutex> hold(m_mutex);
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

bool ZKSkeletonDataCache::addSkeletonData(const char* name, SkeletonData* skeletonData,
                                          SkeletonAtlas* atlas) {
    if (!name || !skeletonData) return false;
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_entries.count(name)) return false;
    m_entries[name] = RefPtr<ZKSkeletonData>::adopt(new ZKSkeletonData(skeletonData, atlas));
    return true;
}

ZKSkeletonData* ZKSkeletonDataCache::addSkeletonData(const char* jsonFile, const char* atlasFile) {
    if (!jsonFile || !atlasFile) return nullptr;
    // getSkeletonData locks and unlocks by itself, so it has to be called before the lock below is
    // taken: one thread cannot take a std::mutex twice.
    if (ZKSkeletonData* stored = getSkeletonData(jsonFile)) return stored;
    RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::loadFile(atlasFile);
    if (!atlas) return nullptr;
    RefPtr<SkeletonData> data = SkeletonJson::loadFile(jsonFile, atlas.get(), 1);
    if (!data) return nullptr;
    std::lock_guard<std::mutex> hold(m_mutex);
    RefPtr<ZKSkeletonData>& entry = m_entries[jsonFile];
    // Another thread may have stored the same file meanwhile: what was loaded here goes.
    if (!entry) entry = RefPtr<ZKSkeletonData>::adopt(new ZKSkeletonData(data.get(), atlas.get()));
    return entry.get();
}

void ZKSkeletonDataCache::addSkeletonDataAsync(const char* jsonFile, const char* atlasFile, void* userData,
                                               ZKSkeletonDataAsyncCallback callback) {
    // With a null file name the call-back never comes.
    if (!jsonFile || !atlasFile) return;
    // Copied, since the caller's pointer need not live until the call-back runs.
    std::string atlas = atlasFile;
    ZKLayerJsonPreload::getInstance().asyncPreloadSpine(
        jsonFile, atlasFile, userData,
        [atlas, callback = std::move(callback)](const std::string& json, void* data) {
            if (callback) callback(json, atlas, data);
        });
}

void ZKSkeletonDataCache::removeUnusedSkeletonData() {
    std::lock_guard<std::mutex> hold(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // A count of 1 is the map's own reference. A pointer got from getSkeletonData adds none,
        // so its holder must retain it before this runs.
        if (it->second->getReferenceCount() == 1) {
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
}

size_t ZKSkeletonDataCache::getCount() {
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_entries.size();
}
