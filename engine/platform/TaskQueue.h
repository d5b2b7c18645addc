#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

/// Work handed to the GL thread. Any thread may post; the GL thread drains once a frame.
class TaskQueue {
public:
    using Task = std::function<void()>;

    /// The GL thread's queue, drained by the main loop.
    static TaskQueue& getInstance();

    void post(Task task);
    /// Runs, in posting order, every task posted before the drain began; tasks posted while it
    /// runs wait for the next drain. Returns how many ran. GL thread only.
    size_t drain();
    size_t pendingCount() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<Task> m_tasks;
};

}  // namespace engine
