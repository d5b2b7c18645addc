/*
 * Collects callables under a mutex and runs them in batches on the draining thread.
 */
#include "engine/platform/TaskQueue.h"

#include <utility>

namespace engine {

TaskQueue& TaskQueue::getInstance() {
    static TaskQueue instance;
    return instance;
}

void TaskQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
}

size_t TaskQueue::drain() {
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Taking the whole batch lets tasks run unlocked, so a task may itself call post().
        tasks.swap(m_tasks);
    }
    for (auto& task : tasks) task();
    return tasks.size();
}

size_t TaskQueue::pendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

void TaskQueue::clear() {
    // Declared before the lock, so the tasks are destroyed after it is released and their
    // destructors may use the queue.
    std::vector<Task> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    dropped.swap(m_tasks);
}

}  // namespace engine
