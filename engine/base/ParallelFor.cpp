/*
 * Hands out loop indices to several threads through one shared atomic counter, so uneven calls
 * balance themselves and each index is taken once.
 */
#include "engine/base/ParallelFor.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace engine {

size_t coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

void parallelFor(size_t count, size_t threads, const std::function<void(size_t)>& body) {
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < count;) body(i);
    };
    // With count 3, threads 8 and 4 cores this gives 3: two workers besides the caller.
    threads = std::min({count, threads, coreCount()});
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;  // the threads already running share what is left
        }
    }
    work();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace engine
