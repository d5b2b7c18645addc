/*
 * Checks that a skeleton loaded by name is read once, shared by every node made from it, and
 * dropped from the cache when nothing outside holds it. The cache is one instance for the whole
 * process, so the fixture purges it after each test to keep entries from reaching the next. The
 * last test adds the same names from several threads at once.
 */
#include "framework/nodes/ZKSkeletonDataCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "ZKSkeletonTest.h"

using namespace engine;

namespace {

class ZKSkeletonDataCacheTest : public ZKSkeletonTest {
protected:
    ~ZKSkeletonDataCacheTest() override {
        // Drained before the purge, because pooled nodes still hold their data and would keep the
        // entries in the cache.
        AutoreleasePool::getInstance().drain();
        cache.removeUnusedSkeletonData();
    }
    ZKSkeletonDataCache& cache = ZKSkeletonDataCache::getInstance();
};

}  // namespace

TEST_F(ZKSkeletonDataCacheTest, OneSharedEntryPerFileReadOnce) {
    ZKSkeletonData* first = cache.addSkeletonData("bird.json", "bird.atlas");
    ASSERT_NE(first, nullptr);
    std::remove((folder() + "/bird.json").c_str());  // a second read would fail now
    EXPECT_EQ(cache.addSkeletonData("bird.json", "bird.atlas"), first);
    EXPECT_EQ(cache.getSkeletonData("bird.json"), first);
    EXPECT_EQ(cache.getSkeletonData("./bird.json"), nullptr);  // names as given
    // No other.json was written to the folder, so loading fails and yields null.
    EXPECT_EQ(cache.addSkeletonData("other.json", "bird.atlas"), nullptr);

    ZKSkeletonAnimation* a = ZKSkeletonAnimation::createWithData(first);
    ZKSkeletonAnimation* b = ZKSkeletonAnimation::createWithData(first);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getSkeletonData(), b->getSkeletonData());
    EXPECT_FALSE(a->isOwnsSkeletonData());
    EXPECT_EQ(a->getZKSkeletonData(), first);
}

TEST_F(ZKSkeletonDataCacheTest, UnusedEntriesGoAndHeldOnesStay) {
    ZKSkeletonData* data = cache.addSkeletonData("bird.json", "bird.atlas");
    ASSERT_NE(data, nullptr);
    {
        // The RefPtr keeps the node, and through it the data, alive across the drain.
        RefPtr<ZKSkeletonAnimation> node = ZKSkeletonAnimation::createWithData(data);
        AutoreleasePool::getInstance().drain();
        cache.removeUnusedSkeletonData();
        EXPECT_EQ(cache.getSkeletonData("bird.json"), data);  // the node holds it
        EXPECT_EQ(node->getZKSkeletonData(), data);
    }
    AutoreleasePool::getInstance().drain();
    cache.removeUnusedSkeletonData();
    EXPECT_EQ(cache.getSkeletonData("bird.json"), nullptr);
}

TEST_F(ZKSkeletonDataCacheTest, ConcurrentAdditionsOfOneNameStoreOneEntry) {
    RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::loadFile("bird.atlas");
    RefPtr<SkeletonData> data = SkeletonJson::loadFile("bird.json", atlas.get(), 1);
    ASSERT_TRUE(data);
    EXPECT_TRUE(cache.addSkeletonData("held.json", data.get(), atlas.get()));
    EXPECT_FALSE(cache.addSkeletonData("held.json", data.get(), atlas.get()));

    // Eight threads each try the same 50 names, 400 additions in all. One per name may return
    // true, so the count must end at 50.
    std::atomic<int> stored{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 50; ++i) {
                const std::string name = "race" + std::to_string(i) + ".json";
                if (cache.addSkeletonData(name.c_str(), data.get(), atlas.get())) ++stored;
                EXPECT_NE(cache.getSkeletonData(name.c_str()), nullptr);
            }
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(stored.load(), 50);
    // The local data and atlas are still held here, yet the entries go: holding those inner
    // objects does not keep an entry.
    cache.removeUnusedSkeletonData();
    EXPECT_EQ(cache.getSkeletonData("race0.json"), nullptr);
}
