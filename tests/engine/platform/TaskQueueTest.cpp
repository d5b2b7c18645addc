/*
 * Checks that tasks posted to a TaskQueue from several threads run on the thread that calls
 * drain(), in the order each poster queued them. It also checks that a drain leaves tasks posted
 * during it for the next one, and that empty and cleared tasks never run.
 */
#include "engine/platform/TaskQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace engine;

TEST(TaskQueue, PostsFromOtherThreadsRunOnTheDrainingThreadInOrder) {
    TaskQueue queue;
    constexpr int THREADS = 4, TASKS = 2000;
    std::vector<std::vector<int>> seen(THREADS);  // touched by the draining thread only
    const std::thread::id drainer = std::this_thread::get_id();
    // Atomic because a task run on the wrong thread would set it from there.
    std::atomic<bool> wrongThread{false};

    std::vector<std::thread> posters;
    for (int t = 0; t < THREADS; ++t) {
        posters.emplace_back([&, t] {
            // Each task copies t and i, as the loop may have moved on before it runs.
            for (int i = 0; i < TASKS; ++i)
                queue.post([&, t, i] {
                    if (std::this_thread::get_id() != drainer) wrongThread = true;
                    seen[t].push_back(i);
                });
        });
    }
    // Drain while the posters are still running, as the frame loop would.
    size_t ran = 0;
    // Continues until all 4 * 2000 = 8000 tasks have been counted.
    while (ran < size_t{THREADS} * TASKS) {
        ran += queue.drain();
        std::this_thread::yield();
    }
    for (auto& p : posters) p.join();

    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_FALSE(wrongThread);
    for (int t = 0; t < THREADS; ++t) {
        ASSERT_EQ(seen[t].size(), size_t{TASKS});
        // Order is checked within each poster; between posters it is left open.
        for (int i = 0; i < TASKS; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(TaskQueue, TasksPostedDuringADrainWaitForTheNextOne) {
    TaskQueue queue;
    std::vector<std::string> order;
    queue.post([&] {
        order.push_back("a");
        queue.post([&] { order.push_back("a-child"); });
    });
    queue.post([&] { order.push_back("b"); });

    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(queue.pendingCount(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order.back(), "a-child");

    queue.post(nullptr);  // nothing to run
    queue.post([&] { order.push_back("dropped"); });
    queue.clear();
    EXPECT_EQ(queue.drain(), 0u);
    EXPECT_EQ(order.size(), 3u);
}
