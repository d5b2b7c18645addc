/*
 * Checks that parallelFor calls its body once per index and keeps to the thread limit, using
 * atomic counters and a locked set of thread ids.
 */
#include "engine/base/ParallelFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

using namespace engine;

TEST(ParallelFor, EveryIndexRunsExactlyOnce) {
    for (size_t count : {0u, 1u, 7u, 1000u}) {
        for (size_t threads : {1u, 3u, 64u}) {
            // Atomic because the body may run on several threads at once; 64 threads for 0, 1 or 7
            // indices covers more threads than work.
            std::vector<std::atomic<int>> runs(count);
            parallelFor(count, threads, [&](size_t i) { runs[i].fetch_add(1); });
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(runs[i].load(), 1) << count << " " << threads << " " << i;
        }
    }
}

TEST(ParallelFor, NeverMoreThreadsThanAskedAndOneMeansTheCaller) {
    std::mutex mutex;
    std::set<std::thread::id> seen;
    auto record = [&](size_t) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
    };
    parallelFor(200, 1, record);
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
    seen.clear();
    parallelFor(200, 2, record);
    // An upper bound only, since one thread may get through all 200 indices before the other
    // starts.
    EXPECT_LE(seen.size(), 2u);
    EXPECT_GE(coreCount(), 1u);
}
