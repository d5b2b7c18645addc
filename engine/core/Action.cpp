#include "engine/core/Action.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

namespace action_memory {
namespace {
constexpr size_t GRAIN = 8;
constexpr size_t LARGEST = 512;  // larger blocks come from the general heap
constexpr size_t FIRST_CHUNK = 64 * 1024;
// A chunk the size of a large page: many actions are read every frame, and on small pages
// their addresses alone would fill the processor's translation cache.
constexpr size_t LARGEST_CHUNK = 2 * 1024 * 1024;

struct Pool {
    std::mutex mutex;
    void* freed[LARGEST / GRAIN + 1] = {};  // a list of free blocks of each size, linked through them
    char* next = nullptr;
    char* end = nullptr;
    size_t chunk = FIRST_CHUNK;  // the next chunk's size: doubles up to LARGEST_CHUNK
};

char* newChunk(size_t size) {
    if (size < LARGEST_CHUNK) return static_cast<char*>(::operator new(size));
    void* chunk = std::aligned_alloc(LARGEST_CHUNK, size);
    if (!chunk) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(chunk, size, MADV_HUGEPAGE);
#endif
    return static_cast<char*>(chunk);
}

// Never destroyed: actions may be released during static destruction.
Pool& pool() {
    static Pool* p = new Pool();
    return *p;
}

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer watches blocks of the general heap only.
constexpr bool POOLED = false;
#else
constexpr bool POOLED = true;
#endif
}  // namespace

void* allocate(size_t size) {
    if (!POOLED || size > LARGEST) return ::operator new(size);
    const size_t grains = (std::max(size, sizeof(void*)) + GRAIN - 1) / GRAIN;
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (void* block = p.freed[grains]) {
        p.freed[grains] = *static_cast<void**>(block);
        return block;
    }
    if (p.next == nullptr || static_cast<size_t>(p.end - p.next) < grains * GRAIN) {
        p.next = newChunk(p.chunk);
        p.end = p.next + p.chunk;
        p.chunk = std::min(p.chunk * 2, LARGEST_CHUNK);
    }
    void* block = p.next;
    p.next += grains * GRAIN;
    return block;
}

void release(void* block, size_t size) {
    if (!block) return;
    if (!POOLED || size > LARGEST) {
        ::operator delete(block);
        return;
    }
    const size_t grains = (std::max(size, sizeof(void*)) + GRAIN - 1) / GRAIN;
    Pool& p = pool();
    std::lock_guard<std::mutex> lock(p.mutex);
    *static_cast<void**>(block) = p.freed[grains];
    p.freed[grains] = block;
}
}  // namespace action_memory

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
}

void Action::stop() { m_target = nullptr; }

void Action::update(float) {}

ActionInterval::ActionInterval(float duration) { m_duration = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

bool FiniteTimeAction::advanceChildren(float) { return true; }

void ActionInterval::step(float dt) {
    m_elapsed = m_firstTick ? 0 : m_elapsed + dt;
    m_firstTick = false;
    m_done = advance(m_elapsed);
}

void ActionInstant::step(float) {
    m_done = true;
    update(1);
}

}  // namespace engine
